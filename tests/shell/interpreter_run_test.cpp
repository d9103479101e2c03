// The whole player running a game whose auto-run common event holds a
// command of every group and a code no command has: the interpreter runs
// the list again and again, only the unknown code is logged, once, and the
// run ends cleanly after its frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/map_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::MakeCommand;

TEST(InterpreterRunTest, AnAutoRunEventOfEveryCommandGroupRunsAndTheGameEnds) {
  zark::test::TempDir game;
  zark::test::WriteLeastGame(game);
  game.Write("Game.ini",
             "[DEFAULT]\r\nStart=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=0\r\n");
  // The condition and set-variable groups: the event's own self variable 1
  // counts the runs.
  std::vector<EventCommand> commands = {MakeCommand(111, {1, 1600001, 0, 2 | 16}),
                                        MakeCommand(121, {1600001, 1, 0, 4 | 8 | (1 << 8)})};
  // One command of each other group with arguments that change nothing
  // visible (an empty text into string variable 0, chip 0's attribute kept
  // at 0, a database command of no direction, a party command of no
  // operation, a key input into the self variable), the unknown code, then a
  // one-frame wait so the event runs every other frame.
  const std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> others = {
      {122, {3000000, 0, 0}},
      {240, {0, 0, 0}},
      {250, {0, 0, 0, 0x2000, 0}},
      {270, {0xF4, 0, 0}},
      {9999, {0, 0, 0}},
      {123, {1600001, 0, 0}},
      {180, {1}}};
  for (const auto& [code, arguments] : others) commands.push_back(MakeCommand(code, arguments));
  zark::test::WriteAutoRunCommonEvent(game, commands, "every group");

  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {"Test_Of_Main"}, {"LANG=C", "ZARK_NO_PACING=1", "ZARK_EXIT_AFTER_FRAMES=20"}, 0,
      "", "");
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("[Error!]"), std::string::npos) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"));
  for (const EventCommand& command : commands) {
    if (command.Code() == 9999) continue;
    EXPECT_EQ(run.errors.find("event command " + std::to_string(command.Code()) + ":"),
              std::string::npos)
        << run.errors;
  }
  const std::string unknown = "event command 9999: unknown code";
  const std::size_t at = run.errors.find(unknown);
  ASSERT_NE(at, std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find(unknown, at + 1), std::string::npos) << "logged once";
}

// A text entry still open when the run ends: the entry is left to the exit,
// and the game ends cleanly, typed into or not.
TEST(InterpreterRunTest, TheGameEndsCleanlyWhileATextEntryIsOpen) {
  for (const std::string input : {"", "5 text abcdefgh\n"}) {
    SCOPED_TRACE(input);
    zark::test::TempDir game;
    zark::test::WriteLeastGame(game);
    // An input box into string variable 1 (cancel allowed, four bytes), then
    // a long wait.
    zark::test::WriteAutoRunCommonEvent(
        game, {MakeCommand(122, {3000001, 3 | 0x1000, 4}), MakeCommand(180, {100000})}, "entry");
    game.Write("input.txt", input);
    const zark::test::PlayerRunResult run =
        zark::test::RunPlayerProcess(game.Path(), {},
                                     {"LANG=C", "ZARK_NO_PACING=1", "ZARK_EXIT_AFTER_FRAMES=20",
                                      "ZARK_INPUT_SCRIPT=" + (game.Path() / "input.txt").string()});
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
  }
}

// The box's length counts characters as games do, in UTF-16 units: four
// kana fill a box of four, and a character beyond the basic plane takes
// two.
TEST(InterpreterRunTest, AnInputBoxCountsItsLengthInCharacters) {
  constexpr std::int32_t kString0 = 3000000;
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {{"あいうえお", "あいうえ"},
               {"ab\xF0\x9F\x98\x80"
                "c",
                "ab\xF0\x9F\x98\x80"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    zark::test::TempDir game;
    zark::test::WriteLeastGame(game);
    zark::test::DatabaseContents system = zark::test::LeastSystemDatabase(24);
    system.types[12] = zark::test::MakeDatabaseType("strings", 10, 20);
    zark::test::WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);
    // A box of four on string variable 0, then the string written to a file.
    zark::test::WriteAutoRunCommonEvent(
        game,
        {MakeCommand(122, {kString0, 3 | 0x1000, 4}),
         MakeCommand(122, {kString0, 6 << 8, 0}, {"typed.txt"}), MakeCommand(180, {100000})},
        "entry");
    game.Write("input.txt", std::string("5 text ") + c.typed + "\n10 28 down\n11 28 up\n");
    const zark::test::PlayerRunResult run =
        zark::test::RunPlayerProcess(game.Path(), {},
                                     {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=20",
                                      "ZARK_INPUT_SCRIPT=" + (game.Path() / "input.txt").string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(game.Read("typed.txt"), c.kept);
  }
}

// Adds the next common event: auto-run (trigger 1) while normal variable 0
// is 0, or called only (trigger 0).
void AddCommonEvent(zark::test::CommonEventFileContents& contents,
                    std::vector<EventCommand> commands, int trigger) {
  zark::test::StoredCommonEvent event = zark::test::SampleCommonEvent(
      static_cast<int>(contents.events.size()), "event", std::move(commands));
  event.record.trigger = static_cast<std::uint8_t>(trigger == 0 ? 0 : (2 << 4) | trigger);
  event.record.conditionVariable = 2000000;
  event.record.compareValue = 0;
  contents.events.push_back(event);
}

// How often `text` stands in `log`.
std::size_t Occurrences(const std::string& log, const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
    ++count;
  }
  return count;
}

// Writes `contents` as the common-event file `name` of `game`.
void WriteCommonEvents(zark::test::TempDir& game, const std::string& name,
                       const zark::test::CommonEventFileContents& contents) {
  game.Write("Data/BasicData/" + name,
             zark::test::AsText(zark::test::WriteCommonEventFile(contents)));
}

// The file command that copies the common-event file `name` over the
// game's own: the author's edit that the reload then reads.
EventCommand CopyOverCommonEvents(const std::string& name) {
  return MakeCommand(1000, {2}, {"Data/BasicData/" + name, "Data/BasicData/CommonEvent.dat"});
}

// F11 held from the first wait outside the frames (an error report) and let
// go in the fifth.
constexpr const char* kF11InTheFirstReport = "1 wait 87 down\n5 wait 87 up\n";

// Runs `game` with `contents` as its common events in test play for 30
// frames, the keys of `script` pressed in the waits outside the frames, and
// gives its error log ("" when the player did not end cleanly).
std::string ErrorLogOfTestPlay(zark::test::TempDir& game,
                               const zark::test::CommonEventFileContents& contents,
                               const std::string& script) {
  WriteCommonEvents(game, "CommonEvent.dat", contents);
  game.Write("input.txt", script);
  const zark::test::PlayerRunResult run =
      zark::test::RunPlayerProcess(game.Path(), {"Test_Of_Main"},
                                   {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30", "ZARK_NO_PACING=1",
                                    "ZARK_INPUT_SCRIPT=" + (game.Path() / "input.txt").string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return run.exitCode == 0 ? game.Read("Game_ErrorLog.txt") : std::string();
}

// A called common event reads the call path (system string 55) and then
// fails: the path goes from the caller down with each caller's line at its
// call, and the report names the callers the same way.
TEST(InterpreterRunTest, TheCallPathNamesEachCallerAtItsCall) {
  zark::test::TempDir game;
  zark::test::WriteLeastGame(game);
  zark::test::CommonEventFileContents contents;
  constexpr std::int32_t kString = 3000000;
  AddCommonEvent(contents,
                 {MakeCommand(180, {3}), MakeCommand(210, {500002, 0}), MakeCommand(180, {100000})},
                 1);
  AddCommonEvent(contents, {}, 0);
  AddCommonEvent(contents,
                 {MakeCommand(122, {kString, 1, 9900055}),
                  MakeCommand(122, {kString, 6 << 8, 0}, {"path.txt"}),
                  // Reads a variable id no variable has: a report.
                  MakeCommand(121, {2000001, 1500000, 0, 0})},
                 0);
  WriteCommonEvents(game, "CommonEvent.dat", contents);
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=20", "ZARK_CONFIRM_ERROR_REPORTS=1"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(game.Read("path.txt"), "Common0 line1 -> \r\nCommon2 line0");
  const std::string log = game.Read("Game_ErrorLog.txt");
  EXPECT_NE(log.find("行 2 】       <=[ Common0 line1 ]"), std::string::npos) << log;
}

// In test play the author reads a report from an event two calls deep and
// presses F11 to reload the data while it waits: the called events are
// started afresh with the reload, and the command that waited ends its run
// in them, not in freed ones.
TEST(InterpreterRunTest, F11WhileACalledEventsReportWaitsReloadsAndTheGameGoesOn) {
  zark::test::TempDir game;
  zark::test::WriteLeastGame(game);
  zark::test::CommonEventFileContents contents;
  AddCommonEvent(contents,
                 {MakeCommand(180, {3}), MakeCommand(210, {500001, 0}), MakeCommand(180, {100000})},
                 1);
  AddCommonEvent(contents, {MakeCommand(210, {500002, 0}), MakeCommand(180, {100000})}, 0);
  // Reads a variable id no variable has, then stores one.
  AddCommonEvent(contents,
                 {MakeCommand(121, {2000001, 1500000, 0, 0}),
                  MakeCommand(121, {2000003, 7, 0, 4 | 8}), MakeCommand(180, {100000})},
                 0);
  // F11 in the first report; released in the next, which then waits. The
  // report comes again after the reload: the auto-run event started afresh.
  const std::string log = ErrorLogOfTestPlay(game, contents, kF11InTheFirstReport);
  EXPECT_GE(Occurrences(log, "Common1 line0"), 2u) << log;
}

// An auto-run common event's condition reads a variable id no variable has,
// after the author added auto-run events (the first event copies the grown
// file in): F11 in that report makes the list of auto-run events again while
// the test that reported still reads the old one, set aside. The report comes
// again after the reload.
TEST(InterpreterRunTest, F11WhileAnAutoRunConditionsReportWaitsTakesTheGrownList) {
  zark::test::TempDir game;
  zark::test::WriteLeastGameWithVariables(game);
  zark::test::CommonEventFileContents contents;
  AddCommonEvent(contents,
                 {CopyOverCommonEvents("Grown.dat"), MakeCommand(121, {2000000, 1, 0, 0})}, 1);
  AddCommonEvent(contents, {MakeCommand(180, {1})}, 1);
  contents.events.back().record.conditionVariable = 1500000;
  zark::test::CommonEventFileContents grown = contents;
  for (int i = 0; i < 40; ++i) AddCommonEvent(grown, {MakeCommand(180, {1})}, 1);
  WriteCommonEvents(game, "Grown.dat", grown);
  const std::string log = ErrorLogOfTestPlay(game, contents, kF11InTheFirstReport);
  EXPECT_GE(Occurrences(log, "1500000"), 2u) << log;
}

// A call's argument reads a variable id no variable has, after the author
// removed the called event (the caller copies the shorter file in): F11 in
// that report reloads the list, and the call, its event checked against the
// list it was made from, ends without reading past the new one. The caller
// runs again after the reload and is told the event is gone.
TEST(InterpreterRunTest, F11WhileACallsArgumentReportWaitsTakesTheShorterList) {
  zark::test::TempDir game;
  zark::test::WriteLeastGame(game);
  zark::test::CommonEventFileContents contents;
  AddCommonEvent(contents,
                 {CopyOverCommonEvents("Shorter.dat"), MakeCommand(180, {3}),
                  // Calls common event 5 with one number, read from the id.
                  MakeCommand(210, {500005, 1, 1500000}), MakeCommand(180, {100000})},
                 1);
  zark::test::CommonEventFileContents shorter = contents;
  WriteCommonEvents(game, "Shorter.dat", shorter);
  for (int i = 1; i <= 5; ++i) AddCommonEvent(contents, {MakeCommand(180, {100000})}, 0);
  const std::string log = ErrorLogOfTestPlay(game, contents, kF11InTheFirstReport);
  EXPECT_GE(Occurrences(log, "Ev5"), 1u) << log;
}

// A map event's page condition reads a variable id no variable has, and its
// report comes while the start map's events are made: F11 in it loads the
// map again under that loop, which leaves the map to the reload. The game
// goes on, and the report comes again.
TEST(InterpreterRunTest, F11WhileAPageConditionsReportWaitsAsTheMapLoadsLoadsItAgain) {
  zark::test::TempDir game;
  zark::test::WriteLeastGame(game);
  EventPage page;
  page.graphic.graphicFile = "";
  page.condition.compareBytes[0] = 0x21;  // in use: equal to 0
  page.condition.variables[0] = 1500000;
  page.route.options = 0x40;  // placed half a tile up, from the record
  MapEvent event;
  event.x = 5;
  event.y = 5;
  event.pages = {page};
  event.pageCount = 1;
  zark::test::MapFileContents map;
  map.map.header.width = 20;
  map.map.header.height = 15;
  ResizeMapLayers(map.map);
  map.map.events = {event};
  game.Write("Data/MapData/Map000.mps", zark::test::AsText(zark::test::WriteMapFile(map)));
  const std::string log = ErrorLogOfTestPlay(game, {}, kF11InTheFirstReport);
  EXPECT_GE(Occurrences(log, "1500000"), 2u) << log;
}

// A command of the main interpreter reads an operand of a variable id no
// variable has and reads its other arguments after the report: F11 in it
// starts the interpreter afresh, and the command ends on its own arguments.
// The report comes again after the reload.
TEST(InterpreterRunTest, F11WhileAnOperandsReportWaitsLetsTheCommandEnd) {
  const struct {
    const char* name;
    std::vector<EventCommand> commands;
  } cases[] = {
      {"counted loop",
       {MakeCommand(179, {1500000}), MakeCommand(180, {1}, {}, 1), MakeCommand(498)}},
      {"number condition",
       {MakeCommand(111, {1, 1500000, 0, 0}), MakeCommand(401, {1}), MakeCommand(499)}},
      {"picture effect up to the picture read", {MakeCommand(290, {0x10, 0, 0, 1500000, 0, 0, 0})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zark::test::TempDir game;
    zark::test::WriteLeastGame(game);
    std::vector<EventCommand> commands = {MakeCommand(180, {2})};
    commands.insert(commands.end(), c.commands.begin(), c.commands.end());
    commands.push_back(MakeCommand(180, {100000}));
    zark::test::CommonEventFileContents contents;
    AddCommonEvent(contents, commands, 1);
    const std::string log = ErrorLogOfTestPlay(game, contents, kF11InTheFirstReport);
    EXPECT_GE(Occurrences(log, "1500000"), 2u) << log;
  }
}

// In test play the author reads a report from a picture's delayed show of a
// missing file and presses F12 while it waits: the return to the title sets
// the pictures aside, and the rest of that picture's queue is read from its
// own records, not freed ones. The game starts again from the title.
TEST(InterpreterRunTest, F12WhileAPicturesDelayedShowReportWaitsReturnsToTheTitle) {
  zark::test::TempDir game;
  zark::test::WriteLeastGame(game);
  zark::test::GameDatContents dat = zark::test::DefaultGameDatContents();
  dat.options.resize(std::max<std::size_t>(dat.options.size(), 27), 0);
  dat.options[26] = 1;  // F12 returns to the title
  game.Write("Data/BasicData/Game.dat", zark::test::AsText(zark::test::WriteGameDat(dat)));
  constexpr int kNoKeep = 6579300;
  zark::test::CommonEventFileContents contents;
  AddCommonEvent(
      contents,
      {MakeCommand(180, {3}),
       // Shown after 2 frames from a file that is not there; moved after 20.
       MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 100, 100, 100, 0, 0, kNoKeep, 2},
                   {"Picture/none.png"}),
       MakeCommand(150, {1, 1, 30, 0, 0, -1000000, -1000000, 200, 100, 100, 0, 0, kNoKeep, 20}),
       MakeCommand(180, {100000})},
      1);
  // The report again after the title: the game started afresh.
  const std::string log = ErrorLogOfTestPlay(game, contents, "1 wait 88 down\n9 wait 88 up\n");
  EXPECT_GE(Occurrences(log, "none.png"), 2u) << log;
}

}  // namespace
