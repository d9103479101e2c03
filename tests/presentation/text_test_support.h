// What the text tests share: reports caught instead of shown, fake variables
// and pictures behind the compiler's services, and helpers for code bytes.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "presentation/text_compiler.h"

namespace zark::test {

struct TextReport {
  std::string line1;
  std::string line2;
  std::string line3;
};

inline std::vector<TextReport> gTextReports;
inline std::map<int, int> gFakeVariables;
inline std::map<int, std::string> gFakeStrings;
inline std::vector<int> gFakeMapOverrides;

// Japanese messages (so reports read as their keys), "@here" as the
// location, and fake services over the two maps above.
class TextTest : public testing::Test {
 protected:
  void SetUp() override {
    gTextReports.clear();
    gFakeVariables.clear();
    gFakeStrings.clear();
    gFakeMapOverrides.clear();
    SetErrorReportHandler([](std::string a, std::string b, std::string c, bool) {
      gTextReports.push_back({a, b, c});
    });
    SetLocationTextHandler([] { return std::string("@here"); });
    gLanguage = kLanguageJapanese;
    TextCompilerServices services;
    services.readVariable = [](int id) {
      const auto found = gFakeVariables.find(id);
      return found != gFakeVariables.end() ? found->second : 0;
    };
    services.readStringVariable = [](int id) {
      const auto found = gFakeStrings.find(id);
      return found != gFakeStrings.end() ? found->second : std::string("<<ERROR>>");
    };
    services.assignVariable = [](int id, int value) { gFakeVariables[id] = value; };
    services.setMapOverride = [](int map) { gFakeMapOverrides.push_back(map); };
    services.pictureText = [](int number) {
      return number == 7 ? std::string("picture seven") : std::string("<<NotFound>>");
    };
    SetTextCompilerServices(services);
    gScreenWidth = 640;
    gTestPlay = 0;
  }
  void TearDown() override {
    ClearTextCompilerServices();
    SetErrorReportHandler(nullptr);
    SetLocationTextHandler(nullptr);
    gLanguage = kLanguageEnglish;
    gTestPlay = 0;
  }
};

// Full-mode compile without wrap or leading number, for map event 3, common
// event 4 and map 5.
inline std::string Compile(std::string text, bool valuesOnly = false) {
  return CompileMessageText(3, 4, 5, valuesOnly ? 1 : 0, 0, nullptr, nullptr, 0, std::move(text));
}

// Bytes written as hexadecimal pairs ("01 06 02").
inline std::string Bytes(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return out;
}

}  // namespace zark::test
