// What the save tests share: a game folder of their own, the stand-in parts
// plugged into the save file, reports and program ends caught (in Japanese,
// so that messages read as their keys), a fixed seed for the keys.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/replay.h"
#include "data/basic_info.h"
#include "data/data_services.h"
#include "save/save_file.h"
#include "save/save_manager.h"
#include "tests/support/program_folder.h"
#include "tests/support/save_file_writer.h"
#include "tests/support/temp_dir.h"

namespace zark::test {

struct SaveEvent {
  std::string line1, line2, line3;
  int endCode = -1;  // a program end instead of a report
};
inline std::vector<SaveEvent> gSaveEvents;

inline constexpr const char* kSaveGameTitle = "Save Test Game";

class SaveTest : public testing::Test {
 protected:
  void SetUp() override {
    gSaveEvents.clear();
    DataServices services;
    services.endProgram = [](int code) { gSaveEvents.push_back({"", "", "", code}); };
    SetDataServices(services);
    SetErrorReportHandler([](std::string a, std::string b, std::string c, bool) {
      gSaveEvents.push_back({a, b, c});
    });
    SetLocationTextHandler([] { return std::string("@location"); });
    gLanguage = kLanguageJapanese;
    gBasicInfo.texts[kTextGameTitle] = kSaveGameTitle;
    gFakeLiveGame = FakeLiveGame{};
    InstallFakeSaveParts();
    gSaveManager = SaveManager{};
    SetSaveFileSeedForTests(1234);
    SetSaveFileKeysForTests(std::nullopt);
    unsetenv("ZARK_FREE_DISK_SPACE");
    gReplayPlaying = 0;
    gTestPlay = 0;
    gSceneNumber = 1;
    gStopInterpreters = 0;
  }
  void TearDown() override {
    SetDataServices({});
    SetErrorReportHandler(nullptr);
    SetLocationTextHandler(nullptr);
    SetSaveStateServices({});
    SetSaveFileSeedForTests(std::nullopt);
    SetSaveFileKeysForTests(std::nullopt);
    unsetenv("ZARK_FREE_DISK_SPACE");
    gSaveManager = SaveManager{};
    gLanguage = kLanguageEnglish;
    gReplayPlaying = 0;
    gSceneNumber = 1;
    gStopInterpreters = 0;
  }

  std::string Folder() const { return dir_.Text(); }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(dir_.Path() / relative);
  }
  std::string Read(const std::string& relative) const { return dir_.Read(relative); }
  void Put(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    dir_.Write(relative, std::string(bytes.begin(), bytes.end()));
  }
  // A save file of the live game's parts in the writer's hand.
  static std::vector<std::uint8_t> FileOf(const FakeVariables& variables, const FakeNote& note,
                                          SaveFileSpec spec = {}) {
    spec.parts = WriteFakeParts(variables, note, spec.version);
    return WriteSaveFileBytes(spec);
  }
  // The files in the folder (and below), by relative name.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path())) {
      if (entry.is_regular_file()) {
        names.push_back(std::filesystem::relative(entry.path(), dir_.Path()).generic_string());
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
  ScopedProgramFolder folder_{dir_.Text()};
  ScopedCurrentDir current_{dir_.Path()};
};

}  // namespace zark::test
