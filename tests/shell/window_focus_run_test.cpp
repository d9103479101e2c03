// The whole player losing and regaining the window's focus, as an alt-tab
// away and back does, through the input script's focus lines: what the
// game's events read meanwhile, with the game running while inactive and
// with it waiting for the focus.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace zark::test::window_focus_run {

constexpr std::int32_t kVariable0 = 2000000;
constexpr std::int32_t kSystemValue = 9000000;
constexpr std::int32_t kWindowActive = 111;
constexpr std::int32_t kCopyVariable = 8;
constexpr std::int32_t kAddLiteral = 4 | 8 | (1 << 8);
// Key input (123) without a wait: the virtual buttons held.
constexpr std::int32_t kVirtualButtonsHeld = 0x70;
constexpr int kReadings = 3;
constexpr int kEnter = 0x1C;

// Every frame: variable 0 counts the game's frames, variable 1 takes the
// window-active value, variable 2 the virtual button held (10 decide).
void WriteReadingGame(const TempDir& game, int runWhileInactive) {
  WriteLeastGameWithVariables(game);
  GameDatContents dat = DefaultGameDatContents();
  dat.options[19] = static_cast<std::uint8_t>(runWhileInactive);
  game.Write("Data/BasicData/Game.dat", AsText(WriteGameDat(dat)));
  WriteAutoRunCommonEvent(
      game,
      {MakeCommand(170), MakeCommand(121, {kVariable0, 1, 0, kAddLiteral}, {}, 1),
       MakeCommand(121, {kVariable0 + 1, kSystemValue + kWindowActive, 0, kCopyVariable}, {}, 1),
       MakeCommand(123, {kVariable0 + 2, kVirtualButtonsHeld}, {}, 1), MakeCommand(180, {1}, {}, 1),
       MakeCommand(498)},
      "reads");
}

struct Seen {
  std::vector<std::vector<int>> variables;  // 0 to 2 after each frame asked for
  double seconds = 0;
};

// Runs the game with the input script; the state after each of `frames`
// (game frames), ending after `exitAfter` frames of the script.
Seen Play(const TempDir& game, const std::string& script, const std::vector<int>& frames,
          int exitAfter) {
  const ScriptedRun scripted = RunScriptedGame(game, script, frames, exitAfter, kReadings);
  EXPECT_EQ(scripted.run.exitCode, 0) << scripted.run.errors;
  return {scripted.variables, scripted.run.seconds};
}

// Running while inactive, the game goes on without the focus and reads the
// window as inactive and no key, not even one held as the focus went; back
// in focus the key is up until pressed again.
TEST(WindowFocusRunTest, RunningWhileInactiveTheGameGoesOnWithoutInput) {
  TempDir game;
  WriteReadingGame(game, 1);
  const std::string script = "5 " + std::to_string(kEnter) +
                             " down\n10 focus lost\n30 focus gained\n40 " + std::to_string(kEnter) +
                             " down\n";
  const Seen seen = Play(game, script, {8, 20, 35, 42}, 42);
  const std::vector<std::vector<int>> expected = {{8, 1, 10}, {20, 0, 0}, {35, 1, 0}, {42, 1, 10}};
  EXPECT_EQ(seen.variables, expected);
}

// Not running while inactive, the game's frames stand still until the focus
// comes back (here after 60 frames' time, a second) and then go on from
// where they stopped.
TEST(WindowFocusRunTest, NotRunningWhileInactiveTheGameWaitsForTheFocus) {
  TempDir game;
  WriteReadingGame(game, 0);
  const Seen seen = Play(game, "10 focus lost\n70 focus gained\n", {9, 10, 11, 20}, 80);
  const std::vector<std::vector<int>> expected = {{9, 1, 0}, {10, 1, 0}, {11, 1, 0}, {20, 1, 0}};
  EXPECT_EQ(seen.variables, expected);
  EXPECT_GE(seen.seconds, 1.0);
}

}  // namespace zark::test::window_focus_run
