// Test play's data reload (F11), and a load, over sound lists the author
// changed while the game ran: the game's own event copies a second system
// database over the first, then forces the key or loads the save it made
// before, so that both sides run in the real player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/images/graphs.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/map_settings_writer.h"
#include "tests/support/map_writer.h"
#include "tests/support/midi_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/sound_list_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"
#include "tests/support/wav_writer.h"

namespace zark::test::test_play_reload_run {

constexpr std::int32_t kVariable0 = 2000000;
constexpr int kKeyF11 = 0x57;
constexpr int kCapturedPerFrame = 800;

// The sound lists as the author has them before and after the edit.
struct SoundLists {
  std::vector<SoundListEntry> music;
  std::vector<SoundListEntry> effects;
};

// The system database with map 0 playing `mapMusic` (-2 keeps what plays);
// ten entries a type otherwise, normal variables 0-9 among them.
void WriteSystemDatabase(const TempDir& game, const std::string& baseName, int mapMusic,
                         const SoundLists& lists) {
  DatabaseContents system = MakeDatabase(24, 3, 10);
  MapSettingsEntry mapZero;
  mapZero.file = "MapData/Map000.mps";
  mapZero.music = mapMusic;
  system.types[0] = MakeMapSettingsType({mapZero});
  system.types[1] = MakeSoundListType(lists.music);
  system.types[3] = MakeSoundListType(lists.effects);
  WriteDatabaseFiles(game, "", baseName, system);
}

// A square wave on one channel only.
std::string Tone(int channel, float level, int seconds) {
  return EncodeWavFloat(2, 48000, 48000 * seconds, [channel, level](int frame, int c) {
    return c != channel ? 0.f : ((frame / 54) % 2 == 0 ? level : -level);
  });
}

// How the game takes the edited data in.
enum class Reload { kF11, kLoad };

// A game whose event runs `first`, copies the edited system database in and
// forces F11 (or saves before the copy and loads after it); after the reload
// it runs `after`. Loud and quiet music play on the left channel, effects on
// the right.
void WriteReloadGame(const TempDir& game, int mapMusic, const SoundLists& lists,
                     const SoundLists& edited, std::vector<EventCommand> first,
                     std::vector<EventCommand> after, Reload reload = Reload::kF11) {
  WriteLeastGame(game);
  game.Write("Game.ini",
             "[DEFAULT]\r\nStart=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=3\r\n"
             "FrameSkip=0\r\n");
  WriteSystemDatabase(game, "BasicData/SysDataBase", mapMusic, lists);
  WriteSystemDatabase(game, "BasicData/Edited", mapMusic, edited);
  game.Write("Data/BGM/loud.wav", Tone(0, 0.5f, 8));
  game.Write("Data/BGM/quiet.wav", Tone(0, 0.1f, 8));
  game.Write("Data/SE/first.wav", Tone(1, 0.1f, 1));
  game.Write("Data/SE/added.wav", Tone(1, 0.5f, 1));
  const std::int32_t runs = kVariable0 + 3;
  std::vector<EventCommand> commands = {MakeCommand(121, {runs, 1, 0, 4 | 8 | (1 << 8)}),
                                        MakeCommand(111, {1, runs, 1, 2}), MakeCommand(401, {1})};
  first.push_back(MakeCommand(180, {30}));
  if (reload == Reload::kLoad) first.push_back(MakeCommand(220, {0, 1}));
  for (const char* extension : {".dat", ".project"}) {
    first.push_back(MakeCommand(1000, {2},
                                {std::string("Data/BasicData/Edited") + extension,
                                 std::string("Data/BasicData/SysDataBase") + extension}));
  }
  first.push_back(reload == Reload::kLoad ? MakeCommand(220, {1, 1})
                                          : MakeCommand(125, {1 << 28, 100 + kKeyF11}));
  first.push_back(MakeCommand(180, {100000}));
  for (EventCommand& command : first) {
    command.indent = 1;
    commands.push_back(std::move(command));
  }
  commands.push_back(MakeCommand(499));
  commands.insert(commands.end(), after.begin(), after.end());
  commands.push_back(MakeCommand(180, {100000}));
  WriteAutoRunCommonEvent(game, commands);
}

// The captured sound of `frames` frames of the game in test play.
std::vector<std::pair<float, float>> RunInTestPlay(const TempDir& game, int frames) {
  const std::string capture = game.Text() + "capture.wav";
  const PlayerRunResult run =
      RunPlayerProcess(game.Path(), {"Test_Of_Main"},
                       {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(frames),
                        "ZARK_AUDIO_CAPTURE=" + capture});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(game.Read("Game_ErrorLog.txt"), "");
  EXPECT_TRUE(game.Read("Data/BasicData/SysDataBase.dat") ==
              game.Read("Data/BasicData/Edited.dat"));
  std::vector<std::pair<float, float>> captured = CapturedFrames(game.Read("capture.wav"));
  EXPECT_GE(captured.size(), static_cast<std::size_t>(frames - 10) * kCapturedPerFrame);
  return captured;
}

// The author points music 0 at another file and adds effect 1, then presses
// F11 or loads a save: the map's music plays the new file, and the new effect
// is heard.
TEST(TestPlayReloadRunTest, ReloadedSoundListsPlayWhatTheyNowName) {
  for (const Reload reload : {Reload::kF11, Reload::kLoad}) {
    SCOPED_TRACE(reload == Reload::kLoad ? "load" : "F11");
    TempDir game;
    WriteReloadGame(game, 0, {{{"BGM/loud.wav"}}, {{"SE/first.wav"}}},
                    {{{"BGM/quiet.wav"}}, {{"SE/first.wav"}, {"SE/added.wav"}}}, {},
                    {MakeCommand(180, {30}), MakeCommand(140, {0x20 | (1 << 8), 0, 0})}, reload);
    const auto captured = RunInTestPlay(game, 120);
    EXPECT_GT(Loudest(captured, 10, 28, false), 0.3f) << "the music as it was";
    EXPECT_LT(Loudest(captured, 50, 110, false), 0.2f) << "the music after the reload";
    EXPECT_GT(Loudest(captured, 50, 110, false), 0.05f) << "the music after the reload";
    EXPECT_GT(Loudest(captured, 70, 110, true), 0.3f) << "the added effect";
  }
}

// Music played by its file name sits in a spare entry past the list; the
// list grows under it, and the music plays on, not the entry now there.
TEST(TestPlayReloadRunTest, MusicPlayedByNamePlaysOnWhenTheListGrows) {
  TempDir game;
  const SoundLists lists = {{{"BGM/quiet.wav"}}, {{"SE/first.wav"}}};
  const SoundLists grown = {{{"BGM/quiet.wav"}, {"BGM/quiet.wav"}, {"BGM/quiet.wav"}},
                            {{"SE/first.wav"}}};
  WriteReloadGame(game, -2, lists, grown,
                  {MakeCommand(140, {0 | (2 << 24), 0, 0}, {"BGM/loud.wav"})}, {});
  const auto captured = RunInTestPlay(game, 120);
  EXPECT_GT(Loudest(captured, 10, 28, false), 0.3f) << "before the reload";
  EXPECT_GT(Loudest(captured, 60, 110, false), 0.3f) << "after the reload";
}

// MIDI music that the edit turns into a WAV stops at the reload: MIDI sounds
// on both channels, the WAV on the left only.
TEST(TestPlayReloadRunTest, MidiMusicTurnedIntoAWavStops) {
  if (!std::filesystem::exists("/usr/share/sounds/sf2/TimGM6mb.sf2")) {
    GTEST_SKIP() << "no General MIDI sound font";
  }
  TempDir game;
  WriteReloadGame(game, 0, {{{"BGM/song.mid"}}, {{"SE/first.wav"}}},
                  {{{"BGM/quiet.wav"}}, {{"SE/first.wav"}}}, {}, {});
  GameDatContents dat = DefaultGameDatContents();
  dat.options[3] = 1;  // MIDI through the player
  game.Write("Data/BasicData/Game.dat", AsText(WriteGameDat(dat)));
  std::vector<MidiNote> notes;
  for (int tick = 0; tick < 9600; tick += 240) {
    notes.push_back(MidiNote{tick, 0, 60 + (tick / 240) % 12, 120, 240});
  }
  game.Write("Data/BGM/song.mid", EncodeMidiFile(480, 500000, notes));
  const auto captured = RunInTestPlay(game, 200);
  EXPECT_GT(Loudest(captured, 10, 28, true), 0.05f) << "the MIDI music before";
  EXPECT_LT(Loudest(captured, 100, 190, true), 0.01f) << "the MIDI music after the reload";
  EXPECT_GT(Loudest(captured, 100, 190, false), 0.05f) << "the WAV after the reload";
}

// The game's own event forces F11 in the frame whose pictures' update, after
// the interpreters, reports the delayed show of a missing file: the report
// takes the key, and the map's events are made again. The frame ends before
// its sprites, still those of the events the reload released, are read; the
// auto-run event starts afresh (and forces the key again) and counts its runs.
TEST(TestPlayReloadRunTest, F11TakenByAPicturesReportReloadsUnderTheMapsSprites) {
  TempDir game;
  WriteLeastGameWithVariables(game);
  constexpr int kNoKeep = 6579300;
  const std::int32_t runs = kVariable0 + 1;
  WriteAutoRunCommonEvent(
      game, {MakeCommand(121, {runs, 1, 0, 4 | 8 | (1 << 8)}), MakeCommand(180, {3}),
             MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 100, 100, 100, 0, 0, kNoKeep, 2},
                         {"Picture/none.png"}),
             MakeCommand(180, {2}), MakeCommand(125, {1 << 28, 100 + kKeyF11}),
             MakeCommand(180, {100000})});
  MapFileContents map;
  map.map.header.width = 20;
  map.map.header.height = 15;
  ResizeMapLayers(map.map);
  MapEvent shown;
  shown.id = 0;
  shown.x = shown.y = 2;
  shown.pages = {MakePage("CharaChip/shown.png", kTriggerConfirmKey, {MakeCommand(180, {1})})};
  shown.pageCount = 1;
  map.map.events = {shown};
  game.Write("Data/MapData/Map000.mps", AsText(WriteMapFile(map)));
  ASSERT_TRUE(WriteSolidPng(game.Path() / "Data/CharaChip/shown.png", 96, 128, 0xFF00FF00));
  const PlayerRunResult run =
      RunPlayerProcess(game.Path(), {"Test_Of_Main"},
                       {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=40", "ZARK_STATE_FRAMES=30",
                        "ZARK_STATE_DIR=" + game.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(game.Read("Game_ErrorLog.txt").find("none.png"), std::string::npos);
  EXPECT_GE(StateVariable(game.Read("state-30.json"), 1), 2);
}

// A map of 20 × 15 tiles with `events`, as the file `name` of `game`.
void WriteMap(const TempDir& game, const std::string& name, std::vector<MapEvent> events) {
  MapFileContents map;
  map.map.header.width = 20;
  map.map.header.height = 15;
  ResizeMapLayers(map.map);
  map.map.events = std::move(events);
  game.Write("Data/MapData/" + name, AsText(WriteMapFile(map)));
}

// How many pixels of the screenshot `file` are pure green.
int GreenPixels(const std::filesystem::path& file) {
  const int shot = LoadGraphFromFile(file.string());
  if (shot == -1) return -1;
  int green = 0;
  for (int y = 0; y < 480; y += 2) {
    for (int x = 0; x < 640; x += 2) green += (PixelColour(shot, x, y) & 0xFFFFFF) == 0x00FF00;
  }
  (void)ReleaseLibraryHandle(shot);
  return green;
}

// The game loads a save after the author added an event whose page condition
// reads a variable id no variable has: the report comes in the frame's
// restore pass, and F11 there makes the map's events again. They take their
// pages' looks, as every reload gives them, and the green event is seen.
TEST(TestPlayReloadRunTest, F11InTheRestorePassAfterALoadGivesTheEventsTheirLooks) {
  TempDir game;
  WriteLeastGameWithVariables(game);
  MapEvent shown;
  shown.id = 0;
  shown.x = shown.y = 8;
  shown.pages = {MakePage("CharaChip/shown.png", kTriggerConfirmKey, {MakeCommand(180, {1})})};
  shown.pageCount = 1;
  WriteMap(game, "Map000.mps", {shown});
  MapEvent reporting;
  reporting.id = 1;
  reporting.x = reporting.y = 1;
  reporting.pages = {MakePage("", kTriggerConfirmKey, {})};
  reporting.pages[0].condition.compareBytes[0] = 0x21;  // in use: equal to 0
  reporting.pages[0].condition.variables[0] = 1500000;
  reporting.pageCount = 1;
  WriteMap(game, "Added.mps", {shown, reporting});
  ASSERT_TRUE(WriteSolidPng(game.Path() / "Data/CharaChip/shown.png", 96, 128, 0xFF00FF00));
  // Once only: the load brings back the count of 1.
  const std::int32_t runs = kVariable0 + 1;
  WriteAutoRunCommonEvent(
      game, {MakeCommand(121, {runs, 1, 0, 4 | 8 | (1 << 8)}), MakeCommand(111, {1, runs, 1, 2}),
             MakeCommand(401, {1}), MakeCommand(180, {3}, {}, 1), MakeCommand(220, {0, 1}, {}, 1),
             MakeCommand(1000, {2}, {"Data/MapData/Added.mps", "Data/MapData/Map000.mps"}, 1),
             MakeCommand(220, {1, 1}, {}, 1), MakeCommand(499), MakeCommand(180, {100000})});
  // From frame 2: the start's loading screen is a wait of its own.
  game.Write("input.txt", "2 wait 87 down\n20 wait 87 up\n");
  const PlayerRunResult run = RunPlayerProcess(
      game.Path(), {"Test_Of_Main"},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=90", "ZARK_NO_PACING=1", "ZARK_SCREENSHOT_FRAMES=40",
       "ZARK_SCREENSHOT_DIR=" + game.Text(), "ZARK_INPUT_SCRIPT=" + game.Text() + "input.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(game.Read("Game_ErrorLog.txt").find("1500000"), std::string::npos);
  EXPECT_GT(GreenPixels(game.Path() / "frame-40.png"), 0);
}

}  // namespace zark::test::test_play_reload_run
