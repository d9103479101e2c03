// What the database tests share: reports and program ends caught instead of
// shown, and a game folder whose data folder holds databases written by our
// own writer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/paths.h"
#include "common/text_encoding.h"
#include "data/data_services.h"
#include "data/database.h"
#include "data/database_services.h"
#include "tests/support/database_writer.h"
#include "tests/support/temp_dir.h"

namespace zark::test {

struct CaughtReport {
  std::string line1;
  std::string line2;
  std::string line3;
};

inline std::vector<CaughtReport> gCaughtReports;
inline std::vector<int> gCaughtEnds;

// Catches the data services, in Japanese so that messages read as their keys,
// with "@location" as the running event's location.
class DatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    gCaughtReports.clear();
    gCaughtEnds.clear();
    DataServices services;
    services.endProgram = [](int code) { gCaughtEnds.push_back(code); };
    SetDataServices(services);
    SetErrorReportHandler([](std::string a, std::string b, std::string c, bool) {
      gCaughtReports.push_back({a, b, c});
    });
    SetLocationTextHandler([] { return std::string("@location"); });
    gLanguage = kLanguageJapanese;
    gCharacterSet = 1;
    gDatabaseAccessError = 0;
  }
  void TearDown() override {
    SetDataServices({});
    SetDatabaseServices({});
    SetErrorReportHandler(nullptr);
    SetLocationTextHandler(nullptr);
    gLanguage = kLanguageEnglish;
    gCharacterSet = 1;
    gDatabaseAccessError = 0;
    gDataFolder = "Data/";
  }

  // Runs `action` and gives the reports it made.
  template <class Action>
  std::vector<CaughtReport> Reports(Action action) {
    gCaughtReports.clear();
    action();
    return gCaughtReports;
  }
};

}  // namespace zark::test
