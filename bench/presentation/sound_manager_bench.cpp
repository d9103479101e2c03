// A tagged sound effect of a loaded entry, from the request up to its voice's
// start (the request and the frame update that starts it).
#include <benchmark/benchmark.h>

#include <optional>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/paths.h"
#include "common/settings_file.h"
#include "data/database_loading.h"
#include "platform/sound/sounds.h"
#include "presentation/game_system_state.h"
#include "presentation/sound_manager.h"
#include "tests/support/database_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

namespace {

using namespace zark::test;

// Builds a sounds type of four fields, one text field and three number fields named by their
// codes, with a single entry holding the numbers 80, 120 and 0 and the given file name as its
// text.
DatabaseTypeContents SoundList(const std::string& file) {
  DatabaseTypeContents type;
  type.name = "sounds";
  type.fieldCodes = {2000, 1000, 1001, 1002};
  type.fieldNames = {"file", "volume", "speed", "start"};
  type.defaults = {0, 0, 0, 0};
  type.settingBytes.assign(4, 1);
  type.settingTexts.assign(4, "");
  type.optionTexts.assign(4, {""});
  type.optionValues.assign(4, {0});
  type.entries.push_back({{80, 120, 0}, {file}});
  type.dataNames.push_back(file);
  return type;
}

void BM_PlayTaggedSoundEffectToItsStart(benchmark::State& state) {
  TempDir dir;
  ScopedCurrentDir cwd(dir.Path());
  DatabaseContents system;
  // The system database carries a map type ahead of three sound lists, one each for the BGM, BGS
  // and SE folders; only the SE file is then written to disk.
  system.types.push_back(MakeDatabaseType("maps", 2, 1));
  for (const char* file : {"BGM/a.wav", "BGS/a.wav", "SE/a.wav"})
    system.types.push_back(SoundList(file));
  WriteDatabaseFiles(dir, "", "BasicData/SysDataBase", system);
  WriteDatabaseFiles(dir, "", "BasicData/DataBase", MakeDatabase(1, 2, 1));
  WriteDatabaseFiles(dir, "", "BasicData/CDataBase", MakeDatabase(1, 2, 1));
  dir.Write("Data/SE/a.wav", EncodeWavFloat(2, 44100, 22050, [](int, int) { return 0.1f; }));
  gDataFolder = "Data/";
  gGameDataPath = "Data/";
  gSoundSetting = 3;
  LoadAllDatabases(false);
  gAppState = AppState{};
  ResetSystemSoundCounts(gAppState.byNameSoundBase, gAppState.byNameSoundCounter);
  gGameSystem = GameSystemState{};
  RestoreSoundManager(SoundManager{});
  gSoundManager.PrepareSlots();
  (void)LoadSystemSound(kSoundSe, 0);
  // One request and one fade update must leave exactly one effect whose voice plays; otherwise the
  // run is skipped rather than timing a request that starts nothing.
  PlaySound(kSoundSe, 0, 0, 0, 7);
  UpdateSoundFades();
  if (gSoundManager.playingSe.size() != 1 ||
      IsSoundPlaying(gSoundManager.playingSe[0].handle) != 1) {
    state.SkipWithError("the sound effect does not start");
    return;
  }
  // Stops the tag-7 effect so the timed loop begins with none playing.
  StopSe(7);
  int count = 0;
  for (auto _ : state) {
    PlaySound(kSoundSe, 0, 0, 0, 7);
    UpdateSoundFades();
    // Every 64th pass stops the tag-7 effects with the timer paused, keeping the stop's cost out
    // of the measure and at most 64 timed requests between stops.
    if (++count % 64 == 0) {
      state.PauseTiming();
      StopSe(7);
      state.ResumeTiming();
    }
  }
  StopSe(-1);
  FreeSounds(1);
  gGameDataPath.clear();
}
BENCHMARK(BM_PlayTaggedSoundEffectToItsStart)->Unit(benchmark::kMicrosecond);

}  // namespace
