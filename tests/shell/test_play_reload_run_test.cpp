// Test play's data reload (F11) over sound lists the author changed while the
// game ran: the game's own event copies a second system database over the
// first, then forces the key, so that both sides run in the real player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/map_settings_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/sound_list_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

namespace zark::test::test_play_reload_run {

constexpr std::int32_t kVariable0 = 2000000;
constexpr int kKeyF11 = 0x57;
constexpr int kCapturedPerFrame = 800;

// The system database with map 0 playing music 0 (`music`) and the effect
// list `effects`; ten entries a type otherwise, normal variables 0-9 among
// them.
void WriteSystemDatabase(const TempDir& game, const std::string& baseName, const std::string& music,
                         const std::vector<SoundListEntry>& effects) {
  DatabaseContents system = MakeDatabase(24, 3, 10);
  MapSettingsEntry mapZero;
  mapZero.file = "MapData/Map000.mps";
  mapZero.music = 0;
  system.types[0] = MakeMapSettingsType({mapZero});
  system.types[1] = MakeSoundListType({{music, 0, 0, 0}});
  system.types[3] = MakeSoundListType(effects);
  WriteDatabaseFiles(game, "", baseName, system);
}

std::string Tone(int channel, float level, int seconds) {
  return EncodeWavFloat(2, 48000, 48000 * seconds, [channel, level](int frame, int c) {
    return c != channel ? 0.f : ((frame / 54) % 2 == 0 ? level : -level);
  });
}

float Loudest(const std::vector<std::pair<float, float>>& captured, int fromFrame, int toFrame,
              bool right) {
  float loudest = 0;
  const std::size_t end =
      std::min(captured.size(), static_cast<std::size_t>(toFrame * kCapturedPerFrame));
  for (std::size_t i = static_cast<std::size_t>(fromFrame * kCapturedPerFrame); i < end; ++i) {
    loudest = std::max(loudest, std::fabs(right ? captured[i].second : captured[i].first));
  }
  return loudest;
}

// The author points music 0 at another file and adds effect 1, then presses
// F11: the map's music plays the new file, and the new effect is heard.
TEST(TestPlayReloadRunTest, ReloadedSoundListsPlayWhatTheyNowName) {
  TempDir game;
  WriteLeastGame(game);
  game.Write("Game.ini",
             "[DEFAULT]\r\nStart=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=3\r\n"
             "FrameSkip=0\r\n");
  WriteSystemDatabase(game, "BasicData/SysDataBase", "BGM/loud.wav", {{"SE/first.wav"}});
  WriteSystemDatabase(game, "BasicData/Edited", "BGM/quiet.wav",
                      {{"SE/first.wav"}, {"SE/added.wav"}});
  game.Write("Data/BGM/loud.wav", Tone(0, 0.5f, 8));
  game.Write("Data/BGM/quiet.wav", Tone(0, 0.1f, 8));
  game.Write("Data/SE/first.wav", Tone(1, 0.1f, 1));
  game.Write("Data/SE/added.wav", Tone(1, 0.5f, 1));
  // The first run copies the edited database in and forces F11; the run
  // after the reload plays effect 1.
  const std::int32_t runs = kVariable0 + 3;
  WriteAutoRunCommonEvent(
      game,
      {MakeCommand(121, {runs, 1, 0, 4 | 8 | (1 << 8)}), MakeCommand(111, {1, runs, 1, 2}),
       MakeCommand(401, {1}), MakeCommand(180, {30}, {}, 1),
       MakeCommand(1000, {2}, {"Data/BasicData/Edited.dat", "Data/BasicData/SysDataBase.dat"}, 1),
       MakeCommand(1000, {2},
                   {"Data/BasicData/Edited.project", "Data/BasicData/SysDataBase.project"}, 1),
       MakeCommand(125, {1 << 28, 100 + kKeyF11}, {}, 1), MakeCommand(180, {100000}, {}, 1),
       MakeCommand(499), MakeCommand(180, {30}), MakeCommand(140, {0x20 | (1 << 8), 0, 0}),
       MakeCommand(180, {100000})});
  const std::string capture = game.Text() + "capture.wav";
  const PlayerRunResult run =
      RunPlayerProcess(game.Path(), {"Test_Of_Main"},
                       {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=120", "ZARK_AUDIO_CAPTURE=" + capture});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(game.Read("Game_ErrorLog.txt"), "");
  EXPECT_TRUE(game.Read("Data/BasicData/SysDataBase.dat") ==
              game.Read("Data/BasicData/Edited.dat"));
  const auto captured = CapturedFrames(game.Read("capture.wav"));
  ASSERT_GE(captured.size(), 110u * kCapturedPerFrame);
  EXPECT_GT(Loudest(captured, 10, 28, false), 0.3f) << "the music as it was";
  EXPECT_LT(Loudest(captured, 50, 110, false), 0.2f) << "the music after the reload";
  EXPECT_GT(Loudest(captured, 50, 110, false), 0.05f) << "the music after the reload";
  EXPECT_GT(Loudest(captured, 70, 110, true), 0.3f) << "the added effect";
}

}  // namespace zark::test::test_play_reload_run
