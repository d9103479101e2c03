// The whole player played with the mouse and a pad only, through the input
// script's device lines: what the game's events read of the pointer, its
// buttons and wheel at window scales 1 and 2, of the pad's buttons, d-pad,
// stick and triggers, and a choice window answered by the mouse.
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

namespace zark::test::mouse_pad_run {

constexpr std::int32_t kVariable0 = 2000000;
constexpr std::int32_t kSystemValue = 9000000;
constexpr std::int32_t kMouseForWindows = 73;
constexpr std::int32_t kCurrentChoice = 20;
constexpr std::int32_t kAssignLiterals = 4 | 8;
constexpr std::int32_t kCopyVariable = 8;
// Key input (123) without a wait: the device kind in bits 8-11, the part in
// bits 0-3, the buttons tested in bits 4-6.
constexpr std::int32_t kMouseX = (3 << 8) | 1;
constexpr std::int32_t kMouseY = (3 << 8) | 2;
constexpr std::int32_t kMouseButtonsHeld = (3 << 8) | 0x70;
constexpr std::int32_t kWheel = (3 << 8) | 3;
constexpr std::int32_t kAnyPadButton = 2 << 8;
constexpr std::int32_t kVirtualButtonsHeld = 0x70;
constexpr std::int32_t kEightWayHeld = 2;
constexpr std::int32_t kHatEightWay = (5 << 8) | 2;
constexpr std::int32_t kStickX = (4 << 8) | 2;
constexpr int kReadings = 9;

EventCommand Set(std::int32_t target, std::int32_t value, std::uint8_t indent = 0) {
  return MakeCommand(121, {target, value, 0, kAssignLiterals}, {}, indent);
}

// The least game, at window scale 2 (a 320 x 240 screen of 16-pixel tiles)
// when `scale` is 2.
void WriteGameBase(const TempDir& game, int scale) {
  WriteLeastGameWithVariables(game);
  if (scale == 2) {
    GameDatContents dat = DefaultGameDatContents();
    dat.options[0] = 16;
    dat.options[21] = 1;
    dat.values[16] = 320;
    dat.values[17] = 240;
    game.Write("Data/BasicData/Game.dat", AsText(WriteGameDat(dat)));
  }
}

// Every frame the readings go to variables 0 to 8: mouse x, y, buttons held
// (20 left, 21 right, 22 middle), wheel; the first pad button held (301..);
// the virtual button held (10 decide, 11 cancel, 12 sub); the eight-way
// direction; the hat's eight-way value; the stick's x.
void WriteReadingGame(const TempDir& game, int scale) {
  WriteGameBase(game, scale);
  const std::int32_t kinds[kReadings] = {kMouseX,       kMouseY,       kMouseButtonsHeld,
                                         kWheel,        kAnyPadButton, kVirtualButtonsHeld,
                                         kEightWayHeld, kHatEightWay,  kStickX};
  std::vector<EventCommand> commands{MakeCommand(170)};
  for (std::int32_t i = 0; i < kReadings; ++i) {
    commands.push_back(MakeCommand(123, {kVariable0 + i, kinds[i]}, {}, 1));
  }
  commands.push_back(MakeCommand(180, {1}, {}, 1));
  commands.push_back(MakeCommand(498));
  WriteAutoRunCommonEvent(game, commands, "reads");
}

// Runs the game with the input script until the last of `frames`; the
// variables 0 to 8 after each of them.
std::vector<std::vector<int>> Play(const TempDir& game, const std::string& script,
                                   const std::vector<int>& frames, bool reportShown = false) {
  const ScriptedRun scripted = RunScriptedGame(game, script, frames, frames.back(), kReadings);
  EXPECT_EQ(scripted.run.exitCode, 0) << scripted.run.errors;
  EXPECT_EQ(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"), reportShown);
  return scripted.variables;
}

// A pointer at window pixel (x, y) reads as game pixel (x / k, y / k) at
// window scale k, clamped to the screen; its buttons count while it is over
// the screen, and the wheel's notches for the frame they were turned in.
TEST(MousePadRunTest, ThePointerReadsInGamePixelsAtEachWindowScale) {
  for (const int k : {1, 2}) {
    SCOPED_TRACE(k);
    TempDir game;
    WriteReadingGame(game, k);
    const auto at = [&](int x, int y) {
      return std::to_string(x * k + k - 1) + " " + std::to_string(y * k + k - 1);
    };
    const std::string script = "10 mouse " + at(100, 50) +
                               "\n12 mouse left down\n14 mouse left up\n14 mouse right down\n"
                               "16 mouse right up\n16 mouse wheel 2\n18 mouse wheel -1\n"
                               "20 mouse " +
                               at(700, -5) + "\n22 mouse middle down\n";
    const std::vector<int> frames{10, 12, 14, 16, 17, 18, 20, 22};
    const std::vector<std::vector<int>> seen = Play(game, script, frames);
    const int right = 640 / k;
    const std::vector<std::vector<int>> expected = {
        {100, 50, 0, 0}, {100, 50, 20, 0}, {100, 50, 21, 0}, {100, 50, 0, 2},
        {100, 50, 0, 0}, {100, 50, 0, -1}, {right, 0, 0, 0}, {right, 0, 0, 0},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(std::vector<int>(seen[i].begin(), seen[i].begin() + 4), expected[i])
          << "frame " << frames[i];
    }
  }
}

// A pad's buttons read as pad codes and as the configured virtual buttons,
// its d-pad as the hat and the directions, its stick as the stick and the
// directions, its left trigger as button 11.
TEST(MousePadRunTest, PadButtonsDpadStickAndTriggerReachTheGame) {
  TempDir game;
  WriteReadingGame(game, 1);
  const std::string script =
      "10 pad a down\n12 pad a up\n12 pad b down\n14 pad b up\n14 pad x down\n16 pad x up\n"
      "16 pad start down\n18 pad start up\n18 pad up down\n18 pad right down\n"
      "20 pad up up\n20 pad right up\n20 pad leftx -32768\n20 pad lefttrigger 32767\n";
  const std::vector<int> frames{5, 10, 12, 14, 16, 18, 20};
  const std::vector<std::vector<int>> seen = Play(game, script, frames);
  const std::vector<std::vector<int>> expected = {
      {0, 0, 0, 0, 0},   {301, 10, 0, 0, 0}, {302, 11, 0, 0, 0},    {303, 12, 0, 0, 0},
      {308, 0, 0, 0, 0}, {0, 0, 9, 9, 0},    {311, 0, 4, 0, -1000},
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(std::vector<int>(seen[i].begin() + 4, seen[i].end()), expected[i])
        << "frame " << frames[i];
  }
}

// Three choices with the mouse working the windows, cancel taking the
// third: the pointer over the second selects it (system value 20, copied
// each frame into variable 2 by a parallel event), a left click takes it,
// a right click cancels. Variable 1 gets the choice taken + 10.
TEST(MousePadRunTest, TheMouseSelectsTakesAndCancelsAChoice) {
  for (const char* button : {"left", "right"}) {
    SCOPED_TRACE(button);
    TempDir game;
    WriteGameBase(game, 1);
    std::vector<EventCommand> talk = {Set(kSystemValue + kMouseForWindows, 1),
                                      MakeCommand(102, {3 | 0x40}, {"AAAA", "BBBB", "CCCC"})};
    for (int choice = 0; choice < 3; ++choice) {
      talk.push_back(MakeCommand(401, {choice + 2}));
      talk.push_back(Set(kVariable0 + 1, choice + 10, 1));
      talk.push_back(MakeCommand(0, {}, {}, 1));
    }
    talk.push_back(MakeCommand(499));
    talk.push_back(MakeCommand(180, {100000}));
    CommonEventFileContents contents;
    contents.events.push_back(
        CommonEventWhile(0, "talk", talk, kCommonEventAutoRun, kVariable0, 0));
    contents.events.push_back(CommonEventWhile(
        1, "watch",
        {MakeCommand(121, {kVariable0 + 2, kSystemValue + kCurrentChoice, 0, kCopyVariable}),
         MakeCommand(180, {1})},
        kCommonEventParallelAlways, kVariable0, 0));
    game.Write("Data/BasicData/CommonEvent.dat", AsText(WriteCommonEventFile(contents)));
    const std::string script =
        "20 mouse 320 230\n30 mouse " + std::string(button) + " down\n31 mouse " + button + " up\n";
    const std::vector<std::vector<int>> seen = Play(game, script, {19, 25, 32});
    EXPECT_EQ(seen[0][2], 0) << "the first choice is selected at first";
    EXPECT_EQ(seen[1][2], 1) << "the pointer selects the second";
    EXPECT_EQ(seen[2][1], std::string(button) == "left" ? 11 : 12);
  }
}

// An error report waits for its confirmation outside the frames: a left
// click answers it, and so does the pad's decide button, and the game goes
// on (variable 1 is set after the failing command); a right click does not.
TEST(MousePadRunTest, ALeftClickOrThePadsDecideButtonConfirmsAnErrorReport) {
  const struct {
    const char* answer;
    bool confirms;
  } cases[] = {{"mouse left", true}, {"pad a", true}, {"mouse right", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TempDir game;
    WriteGameBase(game, 1);
    // Ids from 1500000 cannot be read: the set reports and waits.
    WriteAutoRunCommonEvent(
        game, {MakeCommand(180, {2}), MakeCommand(121, {kVariable0 + 2, 1500000, 0, 0}),
               Set(kVariable0 + 1, 7), MakeCommand(180, {100000})});
    const std::vector<std::vector<int>> seen =
        Play(game, "1 wait " + std::string(c.answer) + " down\n", {10}, true);
    EXPECT_EQ(seen[0][1] == 7, c.confirms);
  }
}

}  // namespace zark::test::mouse_pad_run
