// The whole player running a game whose auto-run common event holds a
// command of every group and a code no command has: the interpreter runs
// the list again and again, the commands that do nothing yet are logged
// once each, and the run ends cleanly after its frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::MakeCommand;

TEST(InterpreterRunTest, AnAutoRunEventOfEveryCommandGroupRunsAndTheGameEnds) {
  zark::test::TempDir game;
  zark::test::WriteLeastGame(game);
  game.Write("Game.ini",
             "[DEFAULT]\r\nStart=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=0\r\n");
  // One command of each group, an unknown code, then a one-frame wait so the
  // event runs every other frame.
  const std::vector<std::int32_t> codes = {122, 240, 250, 270, 9999};
  // Commands that run already take arguments that change nothing visible:
  // an empty text into string variable 0, chip 0's attribute kept at 0, a
  // database command of no direction, a party command of no operation.
  const std::map<std::int32_t, std::vector<std::int32_t>> built = {
      {122, {3000000, 0, 0}}, {240, {0, 0, 0}}, {250, {0, 0, 0, 0x2000, 0}}, {270, {0xF4, 0, 0}}};
  // The condition and set-variable groups run for real: the event's own
  // self variable 1 counts the runs.
  std::vector<EventCommand> commands = {MakeCommand(111, {1, 1600001, 0, 2 | 16}),
                                        MakeCommand(121, {1600001, 1, 0, 4 | 8 | (1 << 8)})};
  for (const std::int32_t code : codes) {
    const auto it = built.find(code);
    commands.push_back(
        MakeCommand(code, it != built.end() ? it->second : std::vector<std::int32_t>{0, 0, 0}));
  }
  // Built commands run without a line: a key input into the event's own self variable 1.
  commands.push_back(MakeCommand(123, {1600001, 0, 0}));
  commands.push_back(MakeCommand(180, {1}));
  zark::test::WriteAutoRunCommonEvent(game, commands, "every group");

  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {"Test_Of_Main"}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=20"}, 0, "", "");
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("[Error!]"), std::string::npos) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"));
  // Each code is logged once, in the order of the list.
  std::size_t last = 0;
  for (const std::int32_t code : codes) {
    if (built.contains(code)) {
      EXPECT_EQ(run.errors.find("event command " + std::to_string(code)), std::string::npos);
      continue;
    }
    const std::string line = "event command " + std::to_string(code) + ": " +
                             (code == 9999 ? "unknown code" : "not run yet");
    const std::size_t at = run.errors.find(line);
    ASSERT_NE(at, std::string::npos) << line << "\n" << run.errors;
    EXPECT_EQ(run.errors.find(line, at + 1), std::string::npos) << line;
    EXPECT_GE(at, last) << line;
    last = at;
  }
  EXPECT_EQ(run.errors.find("event command 180"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("event command 111"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("event command 121"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("event command 123"), std::string::npos) << run.errors;
}

}  // namespace
