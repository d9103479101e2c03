// A game folder for the sound manager's tests: the three databases (the
// system database's sound lists with their ten spare entries) and WAV files
// written by our own writer, with reports caught.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/paths.h"
#include "common/settings_file.h"
#include "data/basic_info.h"
#include "data/database.h"
#include "data/database_loading.h"
#include "platform/sound/sounds.h"
#include "presentation/game_system_state.h"
#include "presentation/sound_manager.h"
#include "tests/support/database_writer.h"
#include "tests/support/midi_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

namespace zark::test {

// Each report caught by SetUp's handler is stored as "title|message". SetUp empties the list after
// installing the handler.
inline std::vector<std::string> gSoundReports;

// One row of a sound list. The three ints are stored in the row in the order volume, speed, start.
struct SoundEntry {
  std::string file;
  int volume = 0;
  int speed = 0;
  int start = 0;
};

// Builds a four-field sound list type. Each row holds its ints {volume, speed, start} and its one
// string, the file, which also serves as the row's data name.
inline DatabaseTypeContents SoundListType(const std::vector<SoundEntry>& entries) {
  DatabaseTypeContents type;
  type.name = "sounds";
  type.fieldCodes = {2000, 1000, 1001, 1002};
  type.fieldNames = {"file", "volume", "speed", "start"};
  type.defaults = {0, 0, 0, 0};
  type.settingBytes.assign(4, 1);
  type.settingTexts.assign(4, "");
  type.optionTexts.assign(4, {""});
  type.optionValues.assign(4, {0});
  for (const SoundEntry& e : entries) {
    type.entries.push_back({{e.volume, e.speed, e.start}, {e.file}});
    type.dataNames.push_back(e.file);
  }
  return type;
}

// BGM 0 a (6 s), 1 b at 50 %, 2 missing, 3 empty, 4 a MIDI file, 5 tagged
// (its bytes carry LOOPSTART=4800), 6 tagged with start value 500, 7 a at
// 150 % speed; BGS 0 rain at 1 %, 1 wind; SE 0 hit (0.1 s), 1 long (1 s),
// 2 missing, 3 hit at 50 %.
class SoundManagerTest : public testing::Test {
 protected:
  // The tests call SetUp again inside their loops. emplace drops the earlier directory scope
  // first, and the sound state is torn down and rebuilt below, so every case starts afresh.
  void SetUp() override {
    cwd_.emplace(dir_.Path());
    DatabaseContents system;
    // The system types in order: maps, then the music, background and effect lists; tests read
    // effect rows as type 3.
    system.types.push_back(MakeDatabaseType("maps", 2, 1));
    system.types.push_back(SoundListType({{"BGM/a.wav", 0, 0, 0},
                                          {"BGM/b.wav", 50, 0, 0},
                                          {"BGM/missing.wav", 80, 0, 0},
                                          {"", 0, 0, 0},
                                          {"BGM/song.mid", 0, 0, 0},
                                          {"BGM/tagged.wav", 0, 0, 0},
                                          {"BGM/tagged.wav", 0, 0, 500},
                                          {"BGM/a.wav", 0, 150, 0}}));
    system.types.push_back(SoundListType({{"BGS/rain.wav", 1, 0, 0}, {"BGS/wind.wav", 0, 0, 0}}));
    system.types.push_back(SoundListType({{"SE/hit.wav", 0, 0, 0},
                                          {"SE/long.wav", 0, 0, 0},
                                          {"SE/missing.wav", 0, 0, 0},
                                          {"SE/hit.wav", 50, 0, 0}}));
    WriteDatabaseFiles(dir_, "", "BasicData/SysDataBase", system);
    WriteDatabaseFiles(dir_, "", "BasicData/DataBase", MakeDatabase(1, 2, 1));
    WriteDatabaseFiles(dir_, "", "BasicData/CDataBase", MakeDatabase(1, 2, 1));
    // Every sample of every file is a constant 0.25, so loudness depends only on volume and fades.
    const auto level = [](int, int) { return 0.25f; };
    // 48000 samples per second times 6 gives 6 seconds.
    dir_.Write("Data/BGM/a.wav", EncodeWavFloat(1, 48000, 48000 * 6, level));
    dir_.Write("Data/BGM/b.wav", EncodeWavFloat(1, 48000, 48000 * 2, level));
    // A chunk that readers skip carries the tag within the first bytes.
    std::string tagged = EncodeWavFloat(1, 48000, 48000, level);
    // Inserts a 24-byte chunk just after the 12-byte RIFF header: an 8-byte header declaring 16
    // bytes, then the 16-byte tag text.
    tagged.insert(12, std::string("JUNK\x10\0\0\0LOOPSTART=4800\0\0", 24));
    // Raises the RIFF size at byte 4 by the 24 inserted bytes.
    tagged[4] = static_cast<char>(tagged[4] + 24);
    dir_.Write("Data/BGM/tagged.wav", tagged);
    dir_.Write("Data/BGM/song.mid",
               EncodeMidiFile(480, 500000,
                              {MidiNote{0, 0, 60, 110, 1920}, MidiNote{0, 0, 64, 110, 1920}}));
    dir_.Write("Data/BGS/rain.wav", EncodeWavFloat(1, 48000, 48000, level));
    dir_.Write("Data/BGS/wind.wav", EncodeWavFloat(1, 48000, 48000, level));
    dir_.Write("Data/SE/hit.wav", EncodeWavFloat(1, 48000, 4800, level));
    dir_.Write("Data/SE/long.wav", EncodeWavFloat(1, 48000, 48000, level));
    // other.wav (at 44100 Hz) and c.wav are in no list; they are reached only by name.
    dir_.Write("Data/SE/other.wav", EncodeWavFloat(1, 44100, 4410, level));
    dir_.Write("Data/BGM/c.wav", EncodeWavFloat(1, 48000, 48000, level));

    SetErrorReportHandler([](std::string a, std::string b, std::string, bool) {
      gSoundReports.push_back(a + "|" + b);
    });
    gSoundReports.clear();
    // Japanese is chosen so reports match the expected texts. Setting 3 enables both music and
    // effects.
    gLanguage = kLanguageJapanese;
    gDataFolder = "Data/";
    gGameDataPath = "Data/";
    gSoundSetting = 3;
    gMidiEnabled = 1;
    gFramePeriod = 1;
    // The basic info is saved here and restored in TearDown. Data version 300 selects the
    // version-300 MIDI volume curve in the tests.
    savedBasicInfo_ = gBasicInfo;
    gBasicInfo.values[kValueDataVersion] = 300;
    // The databases must be loaded before ResetSystemSoundCounts, which sets the spare-entry bases
    // from the loaded lists.
    LoadAllDatabases(false);
    gAppState = AppState{};
    ResetSystemSoundCounts(gAppState.byNameSoundBase, gAppState.byNameSoundCounter);
    gGameSystem = GameSystemState{};
    (void)DeleteAllSounds(0);
    RestoreSoundManager(SoundManager{});
    gSoundManager.PrepareSlots();
  }
  // Runs in reverse of SetUp. The working directory is restored before dir_ is destroyed.
  void TearDown() override {
    (void)DeleteAllSounds(0);
    RestoreSoundManager(SoundManager{});
    SetErrorReportHandler(nullptr);
    gLanguage = kLanguageEnglish;
    gGameDataPath.clear();
    gBasicInfo = savedBasicInfo_;
    cwd_.reset();
  }

  // One UpdateSoundFades call stands for one game frame.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) UpdateSoundFades();
  }
  // Uses find, not operator[], so looking up an id adds no entry; it returns 0 when nothing is
  // loaded.
  static int Loaded(int channel, int id) {
    const auto& loaded = gSoundManager.loadedSounds[static_cast<std::size_t>(channel)];
    const auto it = loaded.find(id);
    return it == loaded.end() ? 0 : it->second;
  }

  // dir_ is declared before cwd_, so it outlives the directory change that points into it.
  TempDir dir_;
  std::optional<ScopedCurrentDir> cwd_;
  BasicInfo savedBasicInfo_;
};

}  // namespace zark::test
