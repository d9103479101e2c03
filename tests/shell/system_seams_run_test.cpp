// The whole player carrying what events set to the parts that obey it: a
// map event placed through its position variables blocks where it now
// stands, a registered chip image is drawn, the events read the choice
// cursor and the play time's milliseconds as the frame loop keeps them,
// names one database takes from another are there in every start, the
// game's shadow option draws shadows, and a second transition waits for the
// first. And what a load puts in place: no
// sway of the game left before it, and the saved music request kept when its
// sound cannot be played again.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/archive_keys.h"
#include "platform/images/graphs.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/archive_writer.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/inspect_run.h"
#include "tests/support/least_game.h"
#include "tests/support/map_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/sound_list_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"
#include "tests/support/wav_writer.h"

namespace zark::test::system_seams_run {

constexpr std::int32_t kVariable0 = 2000000;
constexpr std::int32_t kSystemValue = 9000000;
// Map event e's field f: 9100000 + e * 10 + f (0 x, 1 y, in tiles).
constexpr std::int32_t kMapEventFields = 9100000;
// Both operands literal; or operand A a variable copied as it is.
constexpr std::int32_t kAssignLiterals = 4 | 8;
constexpr std::int32_t kCopyVariable = 8;
constexpr int kKeyRight = 0xCD;
constexpr int kKeyDown = 0xD0;
constexpr int kKeyEnter = 0x1C;

EventCommand Set(std::int32_t target, std::int32_t value, std::uint8_t indent = 0) {
  return MakeCommand(121, {target, value, 0, kAssignLiterals}, {}, indent);
}

EventCommand Copy(std::int32_t target, std::int32_t source, std::uint8_t indent = 0) {
  return MakeCommand(121, {target, source, 0, kCopyVariable}, {}, indent);
}

EventCommand Wait(int frames, std::uint8_t indent = 0) {
  return MakeCommand(180, {frames}, {}, indent);
}

// A loop that runs `body` once a frame.
std::vector<EventCommand> EveryFrame(std::vector<EventCommand> body) {
  std::vector<EventCommand> loop = {MakeCommand(170)};
  for (EventCommand& command : body) {
    command.indent = 1;
    loop.push_back(command);
  }
  loop.push_back(Wait(1, 1));
  loop.push_back(MakeCommand(498));
  return loop;
}

// The least game with ten normal variables, an auto-run common event and,
// when given, a parallel one; both run while normal variable 9 is 0.
void WriteGame(const TempDir& game, const std::vector<EventCommand>& autoRun,
               const std::vector<EventCommand>& parallel = {}) {
  WriteLeastGame(game);
  DatabaseContents system = LeastSystemDatabase(24);
  system.types[14] = MakeDatabaseType("normal variables", 10, 10);
  WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);
  CommonEventFileContents contents;
  const auto add = [&](const std::vector<EventCommand>& commands, int trigger) {
    contents.events.push_back(CommonEventWhile(static_cast<int>(contents.events.size()), "event",
                                               commands, static_cast<std::uint8_t>(trigger),
                                               kVariable0 + 9, 0));
  };
  add(autoRun, 1);
  if (!parallel.empty()) add(parallel, 3);
  game.Write("Data/BasicData/CommonEvent.dat", AsText(WriteCommonEventFile(contents)));
}

// Runs the game unpaced for `frames` frames with the input script, writing
// the state after each of `stateFrames` and screenshots after `shotFrames`
// ("N,M,...").
PlayerRunResult RunGame(const TempDir& game, const TempDir& out, int frames,
                        const std::vector<int>& stateFrames, const std::string& input = "",
                        const std::string& shotFrames = "") {
  out.Write("input.txt", input);
  std::string list;
  for (const int frame : stateFrames) list += (list.empty() ? "" : ",") + std::to_string(frame);
  std::vector<std::string> env = {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(frames),
                                  "ZARK_STATE_FRAMES=" + list, "ZARK_STATE_DIR=" + out.Text(),
                                  "ZARK_INPUT_SCRIPT=" + (out.Path() / "input.txt").string()};
  if (!shotFrames.empty()) {
    env.push_back("ZARK_SCREENSHOT_FRAMES=" + shotFrames);
    env.push_back("ZARK_SCREENSHOT_DIR=" + out.Text());
  }
  return RunPlayerProcess(game.Path(), {}, env);
}

std::string State(const TempDir& out, int frame) {
  return out.Read("state-" + std::to_string(frame) + ".json");
}

// The player's x in half tiles.
int PlayerX(const std::string& state) {
  const std::size_t at = state.find("\"player\":{\"x\":");
  return at == std::string::npos ? -1 : std::stoi(state.substr(at + 14));
}

// A map of 20 x 15 empty cells whose event 1, of the one page given, stands
// at tile (x, y).
void WriteMap(const TempDir& game, EventPage page, int x, int y) {
  MapFileContents map;
  map.map.header.width = 20;
  map.map.header.height = 15;
  ResizeMapLayers(map.map);
  page.commands.push_back(MakeCommand(0));
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  MapEvent event;
  event.id = 1;
  event.x = x;
  event.y = y;
  event.pages = {page};
  event.pageCount = 1;
  map.map.events = {event};
  game.Write("Data/MapData/Map000.mps", AsText(WriteMapFile(map)));
}

// Event 1 at (10, 10), a solid figure the player cannot walk through.
void WriteMapWithBlocker(const TempDir& game) {
  EventPage page;
  page.graphic.graphicFile = "blocker.png";
  page.condition.triggerKind = kTriggerConfirmKey;
  page.route.options = 0;  // it stands still, unanimated
  WriteMap(game, page, 10, 10);
  WriteSolidPng(game.Path() / "Data/blocker.png", 96, 128, 0xFF00FF00u);
}

// Event 1, moved next to the player (at tile 0, 1) through its position
// variables, stops the player walking right as it would had it always stood
// there.
TEST(SystemSeamsRunTest, AnEventPlacedThroughItsPositionVariablesBlocks) {
  TempDir game;
  TempDir out;
  WriteGame(game, {Wait(5), Set(kMapEventFields + 10 + 0, 1), Set(kMapEventFields + 10 + 1, 1),
                   Set(kVariable0 + 9, 1)});
  WriteMapWithBlocker(game);
  const PlayerRunResult run =
      RunGame(game, out, 60, {8, 60}, "10 " + std::to_string(kKeyRight) + " down\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string before = State(out, 8);
  ASSERT_EQ(PlayerX(before), 0) << before;
  ASSERT_NE(before.find("\"id\":1,\"x\":2,\"y\":2"), std::string::npos) << before;
  EXPECT_EQ(PlayerX(State(out, 60)), 0) << State(out, 60);
}

class SystemSeamsScreenTest : public PlatformTest {};

// A chip image registered by the system command is drawn once chips are
// drawn from images: a map whose every cell is chip 32 shows the image.
TEST_F(SystemSeamsScreenTest, ARegisteredChipImageIsDrawn) {
  TempDir game;
  TempDir out;
  WriteGame(game, {Wait(5), MakeCommand(10001, {20}, {"chip.png=>32,0,0/1,1"}),
                   Set(kSystemValue + 121, 1), Wait(100000)});
  MapFileContents map;
  map.map.header.width = 20;
  map.map.header.height = 15;
  map.map.layers.assign(3, MapLayer(20, 15, 0));
  game.Write("Data/MapData/Map000.mps", AsText(WriteMapFile(map)));
  WriteSolidPng(game.Path() / "Data/chip.png", 32, 32, 0xFFFF0000u);
  const PlayerRunResult run = RunGame(game, out, 30, {}, "", "30");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const int frame = LoadGraphFromFile((out.Path() / "frame-30.png").string());
  ASSERT_NE(frame, -1);
  for (const auto& [x, y] : {std::pair{5, 5}, {320, 240}, {630, 470}}) {
    EXPECT_EQ(PixelColour(frame, x, y) & 0xFFFFFFu, 0xFF0000u) << x << "," << y;
  }
}

// The game's shadow option (option byte 5) draws the shadow graphic that
// system-database type 9 names under the player; byte 13 has no say.
TEST_F(SystemSeamsScreenTest, TheShadowOptionDrawsShadows) {
  constexpr int kShadowOption = 5;
  constexpr int kUnusedOption = 13;
  constexpr int kPlayerGraphic = 7;
  constexpr std::uint32_t kShadow = 0xFF00FFu;
  const struct {
    int shadowOption, unusedOption;
    bool drawn;
  } cases[] = {{1, 0, true}, {0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shadowOption);
    TempDir game;
    TempDir out;
    WriteGame(game, {Wait(100000)});
    GameDatContents info = DefaultGameDatContents();
    info.options[kShadowOption] = static_cast<std::int8_t>(c.shadowOption);
    info.options[kUnusedOption] = static_cast<std::int8_t>(c.unusedOption);
    info.texts[kPlayerGraphic] = "CharaChip/hero.png";
    game.Write("Data/BasicData/Game.dat", AsText(WriteGameDat(info)));
    DatabaseContents system = LeastSystemDatabase(24);
    system.types[14] = MakeDatabaseType("normal variables", 10, 10);
    system.types[9].entries[0].texts = {"Shadow/s.png"};
    // The player starts at tile (9, 8) of map 0.
    system.types[7].fieldCodes = {1000, 1001, 1002};
    system.types[7].entries = {DatabaseEntryContents{{0, 9, 8}, {}}};
    WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);
    // A figure of 32 x 32 cells over a shadow of one colour twice as wide.
    WriteSolidPng(game.Path() / "Data/CharaChip/hero.png", 192, 128, 0x0000FFu);
    WriteSolidPng(game.Path() / "Data/Shadow/s.png", 384, 128, kShadow);
    const PlayerRunResult run = RunGame(game, out, 10, {}, "", "10");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const int frame = LoadGraphFromFile((out.Path() / "frame-10.png").string());
    ASSERT_NE(frame, -1);
    int shadow = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) shadow += (PixelColour(frame, x, y) & 0xFFFFFFu) == kShadow;
    }
    EXPECT_EQ(shadow > 0, c.drawn) << shadow << " shadow pixels";
  }
}

// A parallel event copies the choice cursor (system value 20) into
// variable 1 every frame while the choice is up, moved once and decided;
// the event the choice released reads the line taken into variable 4 as it
// goes on.
TEST(SystemSeamsRunTest, EventsReadTheChoiceCursorWhileTheChoiceIsUpAndTheLineTaken) {
  TempDir game;
  TempDir out;
  std::vector<EventCommand> choose = {MakeCommand(102, {3}, {"one", "two", "three"})};
  for (int c = 0; c < 3; ++c) {
    choose.push_back(MakeCommand(401, {c + 2}));
    choose.push_back(Set(kVariable0 + 3, c + 1, 1));
    choose.push_back(MakeCommand(0, {}, {}, 1));
  }
  choose.push_back(MakeCommand(499));
  choose.push_back(Copy(kVariable0 + 4, kSystemValue + 20));
  choose.push_back(Wait(100000));
  WriteGame(game, choose, EveryFrame({Copy(kVariable0 + 1, kSystemValue + 20)}));
  const PlayerRunResult run = RunGame(
      game, out, 60, {2, 20, 35, 50},
      "25 " + std::to_string(kKeyDown) + " down\n26 " + std::to_string(kKeyDown) + " up\n40 " +
          std::to_string(kKeyEnter) + " down\n41 " + std::to_string(kKeyEnter) + " up\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<std::pair<int, std::vector<int>>> expected = {
      {2, {-1, 0, 0}},   // not yet open
      {20, {0, 0, 0}},   // open on the first line
      {35, {1, 0, 0}},   // moved down
      {50, {-1, 2, 1}},  // closed, the second line taken
  };
  for (const auto& [frame, values] : expected) {
    const std::string state = State(out, frame);
    EXPECT_EQ(zark::test::StateVariable(state, 1), values[0]) << frame << ": " << state;
    EXPECT_EQ(zark::test::StateVariable(state, 3), values[1]) << frame << ": " << state;
    EXPECT_EQ(zark::test::StateVariable(state, 4), values[2]) << frame << ": " << state;
  }
}

// The milliseconds of the play time (system value 30) count the part of
// the current second gone by: below a second, never the cap of 1999.
// A fresh game shows the mouse pointer, as its system value 74 says; a game
// that turns the option off hides it over the window.
TEST(SystemSeamsRunTest, TheMousePointerShowsAsTheGamesOptionSays) {
  TempDir game;
  TempDir out;
  WriteGame(game, {Copy(kVariable0, kSystemValue + 74), Wait(5), Set(kSystemValue + 74, 0),
                   Copy(kVariable0 + 1, kSystemValue + 74), Wait(1000)});
  const PlayerRunResult run = RunGame(game, out, 12, {3, 10});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string fresh = State(out, 3);
  EXPECT_NE(fresh.find("\"cursorShown\":1"), std::string::npos) << fresh;
  EXPECT_NE(fresh.find("\"variables\":[1,"), std::string::npos) << fresh;
  const std::string off = State(out, 10);
  EXPECT_NE(off.find("\"cursorShown\":0"), std::string::npos) << off;
  EXPECT_NE(off.find("\"variables\":[1,0,"), std::string::npos) << off;
}

TEST(SystemSeamsRunTest, ThePlayTimeMillisecondsCountWithinTheSecond) {
  TempDir game;
  TempDir out;
  WriteGame(game, EveryFrame({Copy(kVariable0 + 1, kSystemValue + 30)}));
  std::vector<int> frames;
  for (int frame = 5; frame <= 40; frame += 5) frames.push_back(frame);
  const PlayerRunResult run = RunGame(game, out, 40, frames);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  for (const int frame : frames) {
    const int milliseconds = zark::test::StateVariable(State(out, frame), 1);
    EXPECT_GE(milliseconds, 0) << frame;
    EXPECT_LT(milliseconds, 1000) << frame;
  }
}

// A sway started after the save is gone once the save is loaded in the same
// run: once the view has settled after the load, the frames are all the same
// picture.
TEST_F(SystemSeamsScreenTest, ALoadLeavesNoSwayOfTheGameBeforeIt) {
  TempDir game;
  TempDir out;
  // A horizontal sway, strength and speed 3, for 10000 frames.
  const EventCommand sway = MakeCommand(280, {3 | (3 << 4) | (1 << 8), 10000});
  WriteGame(game, {Wait(3), Set(kVariable0 + 9, 1), MakeCommand(220, {0, 1}), sway, Wait(20),
                   MakeCommand(220, {1, 1}), Wait(100000)});
  WriteMapWithBlocker(game);
  const PlayerRunResult run = RunGame(game, out, 60, {}, "", "20,50,51,52,53,54");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto shot = [&](int frame) {
    return LoadGraphFromFile((out.Path() / ("frame-" + std::to_string(frame) + ".png")).string());
  };
  // Pixels that differ between two pictures, every fourth in each direction.
  const auto differing = [](int a, int b) {
    int count = 0;
    for (int x = 0; x < 640; x += 4) {
      for (int y = 0; y < 480; y += 4) count += PixelColour(a, x, y) != PixelColour(b, x, y);
    }
    return count;
  };
  const int settled = shot(50);
  ASSERT_NE(settled, -1);
  EXPECT_GT(differing(shot(20), settled), 0) << "the sway moved the picture before the load";
  for (int frame = 51; frame <= 54; ++frame) EXPECT_EQ(differing(shot(frame), settled), 0) << frame;
}

// Music entry 0 plays and is saved; its file then goes. The next run loads
// the save, cannot play the music again, and saves once more: that save still
// asks for entry 0, as the first did, not for a mark of the player's own.
TEST(SystemSeamsRunTest, AMusicRequestThatCannotBePlayedAfterALoadIsKept) {
  TempDir game;
  TempDir out;
  WriteLeastGame(game);
  DatabaseContents system = LeastSystemDatabase(24);
  system.types[14] = MakeDatabaseType("normal variables", 10, 10);
  system.types[1] = MakeSoundListType({{"BGM/tune.wav", 0, 0, 0}});
  WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);
  game.Write("Data/BGM/tune.wav", EncodeWavFloat(2, 48000, 48000, [](int, int) { return 0.25f; }));
  // Auto-run events by normal variable 9: 0 plays, saves to slot 1 and moves
  // on to 1; in the second run 0 loads slot 1 (whose 9 is 1); 1 saves to slot
  // 2.
  const auto write = [&](const std::vector<EventCommand>& first) {
    CommonEventFileContents contents;
    const std::vector<std::vector<EventCommand>> lists = {
        first, {Set(kVariable0 + 9, 2), Wait(2), MakeCommand(220, {0, 2}), Wait(100000)}};
    for (int stage = 0; stage < 2; ++stage) {
      contents.events.push_back(CommonEventWhile(stage, "stage", lists[stage], kCommonEventAutoRun,
                                                 kVariable0 + 9, stage));
    }
    game.Write("Data/BasicData/CommonEvent.dat", AsText(WriteCommonEventFile(contents)));
  };
  write({MakeCommand(140, {0, 0, 0}), Wait(2), Set(kVariable0 + 9, 1), MakeCommand(220, {0, 1}),
         Wait(100000)});
  ASSERT_EQ(RunGame(game, out, 10, {}).exitCode, 0);
  write({MakeCommand(220, {1, 1}), Wait(100000)});
  std::filesystem::remove(game.Path() / "Data/BGM/tune.wav");
  std::filesystem::remove(game.Path() / "Save/SaveData02.sav");
  const PlayerRunResult run = RunPlayerProcess(
      game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=15", "ZARK_CONFIRM_ERROR_REPORTS=1"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  for (const char* slot : {"SaveData01.sav", "SaveData02.sav"}) {
    const ToolRun dump =
        RunInspect(out, "dump '" + (game.Path() / "Save" / slot).string() + "' --json");
    ASSERT_EQ(dump.exitCode, 0) << slot << ": " << dump.err;
    EXPECT_NE(dump.out.find("\"RequestedBgmId\":0,"), std::string::npos) << slot;
  }
}

// A type whose data names come from system type 20 (mode 10000 + 20) reads
// them across the databases in every start: a game started plainly, in test
// play, and after a return to the title, which makes the databases afresh.
TEST(SystemSeamsRunTest, DataNamesTakenFromAnotherDatabaseAreReadInEveryStart) {
  constexpr std::int32_t kString = 3000000;
  constexpr std::int32_t kRead = 1 << 12;
  const auto readName = [](std::int32_t database, std::int32_t target) {
    return MakeCommand(250, {0, 1, -3, (database << 8) | kRead, target}, {"", "", "", ""});
  };
  const auto append = [](std::int32_t source) {
    return MakeCommand(122, {kString + 3, (1 << 8) | 1, source});
  };
  const std::vector<EventCommand> commands = {
      readName(0, kString + 1),  // the variable database's type 0
      readName(2, kString + 2),  // the user database's
      append(kString + 1),      MakeCommand(122, {kString + 3, 1 << 8, 0}, {"|"}),
      append(kString + 2),      MakeCommand(122, {kString + 3, 6 << 8, 0}, {"names.txt"}),
      Set(kVariable0 + 9, 1),
  };
  const struct {
    const char* start;
    std::vector<std::string> arguments;
    std::string restart;
  } cases[] = {
      {"plain", {}, ""},
      {"test play", {"Test_Of_Main"}, ""},
      {"after the title", {}, "ZARK_TITLE_RESTART_AFTER_FRAMES=10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    TempDir game, out;
    WriteGame(game, commands);
    DatabaseContents system = LeastSystemDatabase(24);
    system.types[14] = MakeDatabaseType("normal variables", 10, 10);
    system.types[20] = MakeDatabaseType("names", 1, 2);
    system.types[20].dataNames = {"Alpha", "Beta"};
    WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);
    DatabaseContents other = MakeDatabase(1, 2, 2);
    other.types[0].dataNameMode = 10020;
    WriteDatabaseFiles(game, "", "BasicData/DataBase", other);
    WriteDatabaseFiles(game, "", "BasicData/CDataBase", other);
    std::vector<std::string> env = {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=40"};
    if (!c.restart.empty()) env.push_back(c.restart);
    const PlayerRunResult run = RunPlayerProcess(game.Path(), c.arguments, env);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(game.Read("names.txt"), "Beta|Beta");
  }
}

// A parallel event's text entry still open at a return to the title ends
// with the game it was for: the new game starts with the string the entry
// was to fill empty and the key entry state (system value 39) at 0.
TEST(SystemSeamsRunTest, AnEntryLeftOpenAtTheTitleLeavesNothingInTheNewGame) {
  constexpr std::int32_t kString = 3000000;
  TempDir game, out;
  WriteGame(game,
            {Copy(kVariable0 + 6, kSystemValue + 39),
             MakeCommand(122, {kString, 6 << 8, 0}, {"string.txt"}), Wait(100000)},
            {Wait(5), MakeCommand(122, {kString, 0, 0}, {"Hero"}),
             MakeCommand(122, {kString, 3 | 0x1000 | (1 << 8), 10}), Wait(100000)});
  // The entry box reads its look from system type 12.
  DatabaseContents system = LeastSystemDatabase(24);
  system.types[14] = MakeDatabaseType("normal variables", 10, 10);
  system.types[12] = MakeDatabaseType("entry box", 10, 20);
  WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);
  const PlayerRunResult run =
      RunPlayerProcess(game.Path(), {},
                       {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30", "ZARK_TITLE_RESTART_AFTER_FRAMES=15",
                        "ZARK_STATE_FRAMES=10,25", "ZARK_STATE_DIR=" + out.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(StateVariable(State(out, 10), 6), 0);
  EXPECT_EQ(game.Read("Game_ErrorLog.txt"), "");
  EXPECT_EQ(StateVariable(State(out, 25), 6), 0);
  EXPECT_EQ(game.Read("string.txt"), "");
}

// A transition asked for while one runs waits for it to end and then runs
// itself: the game goes on after both.
TEST(SystemSeamsRunTest, ASecondTransitionRunsAfterTheFirst) {
  TempDir game, out;
  WriteGame(game,
            {MakeCommand(160, {-1, 20}), MakeCommand(162), MakeCommand(162), Set(kVariable0 + 1, 1),
             Wait(100000)},
            EveryFrame({Copy(kVariable0 + 2, kSystemValue + 28)}));
  const PlayerRunResult run = RunGame(game, out, 100, {99});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string state = State(out, 99);
  EXPECT_EQ(StateVariable(state, 1), 1) << "the event went on after both transitions";
  EXPECT_GT(StateVariable(state, 2), 90) << "the frames went on";
}

// A damaged data file is renamed aside; one read from the archive is not,
// and a whole file of its name beside the archive keeps its name.
TEST(SystemSeamsRunTest, ADamagedFileFromTheArchiveLeavesTheFileOnDiskAlone) {
  const std::string map = "Data/MapData/Map000.mps";
  for (const bool archived : {false, true}) {
    SCOPED_TRACE(archived);
    TempDir game;
    WriteLeastGame(game);
    const std::string whole = game.Read(map);
    std::string damaged = whole;
    damaged[200] = static_cast<char>(damaged[200] ^ 0x55);
    if (archived) {
      // Made with the key text start-up supplies itself.
      ArchiveWriterOptions options;
      options.keyText = ArchiveKeyTextForKind(kArchiveKindScheme0);
      ArchiveWriter archive(options);
      for (const auto& entry :
           std::filesystem::recursive_directory_iterator(game.Path() / "Data")) {
        if (!entry.is_regular_file()) continue;
        const std::string name =
            std::filesystem::relative(entry.path(), game.Path() / "Data").generic_string();
        archive.AddFile(name, name == "MapData/Map000.mps" ? damaged : game.Read("Data/" + name));
      }
      game.Write("Data.zark", archive.Build());
    } else {
      game.Write(map, damaged);
    }
    const PlayerRunResult run = RunPlayerProcess(
        game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30", "ZARK_CONFIRM_ERROR_REPORTS=1"});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(game.Read("Game_ErrorLog.txt").find(map), std::string::npos);
    if (archived) {
      EXPECT_EQ(game.Read(map), whole);
      EXPECT_FALSE(std::filesystem::exists(game.Path() / (map + ".broken")));
    } else {
      EXPECT_FALSE(std::filesystem::exists(game.Path() / map));
      EXPECT_EQ(game.Read(map + ".broken"), damaged);
    }
  }
}

// Test play's F11 pressed while a parallel event's error report waits (the
// event forces the key just before its command fails): the data are read
// again under the failing command, which goes on with the records it ran
// from until the frame ends, and the event starts afresh after the reload.
// A parallel common event and a parallel map event.
TEST(SystemSeamsRunTest, F11DuringAParallelEventsReportReloadsTheDataUnderIt) {
  constexpr std::int32_t kRuns = kVariable0 + 3;
  constexpr int kKeyF11 = 0x57;
  const std::vector<EventCommand> failing = {
      MakeCommand(121, {kRuns, 1, 0, kAssignLiterals | (1 << 8)}),
      MakeCommand(111, {1, kRuns, 1, 2}), MakeCommand(401, {1}),
      MakeCommand(125, {1 << 28, 100 + kKeyF11}, {}, 1),
      // Reads a variable id no variable has: a report.
      MakeCommand(121, {kVariable0 + 1, 1500000, 0, 0}, {}, 1), Set(kVariable0 + 2, 7, 1),
      MakeCommand(499), Wait(100000)};
  for (const bool mapEvent : {false, true}) {
    SCOPED_TRACE(mapEvent ? "map event" : "common event");
    TempDir game, out;
    WriteGame(game, {Wait(100000)}, mapEvent ? std::vector<EventCommand>{} : failing);
    if (mapEvent) {
      EventPage page;
      page.condition.triggerKind = kTriggerParallel;
      page.commands = failing;
      WriteMap(game, page, 5, 5);
    }
    const PlayerRunResult run =
        RunPlayerProcess(game.Path(), {"Test_Of_Main"},
                         {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30", "ZARK_STATE_FRAMES=25",
                          "ZARK_STATE_DIR=" + out.Text()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string state = State(out, 25);
    EXPECT_EQ(StateVariable(state, 3), 2) << "the event ran again after the reload";
    EXPECT_NE(game.Read("Game_ErrorLog.txt"), "") << "the report was shown";
  }
}

}  // namespace zark::test::system_seams_run
