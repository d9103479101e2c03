// The whole player taking its input settings from the running game: repeat
// waits and a key configuration that events write, that a loaded save
// brings and that a return to the title puts back to the defaults reach the
// input poll, seen through what the game's events read from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace zark::test::input_settings_run {

constexpr std::int32_t kVariable1 = 2000001;
constexpr std::int32_t kVariable2 = 2000002;
constexpr std::int32_t kCounter = 2000003;
constexpr std::int32_t kVariable5 = 2000005;
constexpr std::int32_t kSystemValue = 9000000;
constexpr int kFirstRepeatWait = 15;
constexpr int kNextRepeatWait = 16;
constexpr int kKeyboardDecide = 52;
constexpr int kResetLog = 120;
// Both operands literal; the kind in bits 8-11 (1 adds to the target).
constexpr std::int32_t kAssignLiterals = 4 | 8;
constexpr std::int32_t kAddLiterals = 4 | 8 | (1 << 8);
// Operand A is a variable, B the literal 0: the target takes A's value.
constexpr std::int32_t kCopyVariable = 8;
// Key input: wait (bit 7) for the virtual buttons (kind 0); decide (bit 4),
// or part 1, the four-way direction with key repeat.
constexpr std::int32_t kWaitForDecide = 0x80 | 0x10;
constexpr std::int32_t kWaitForDirection = 0x80 | 0x01;
// Key numbers of the 256-key table; the keyboard code of a key is 100 + it.
constexpr int kKeyZ = 0x2C;
constexpr int kKeyA = 0x1E;
constexpr int kKeyDown = 0xD0;

EventCommand Set(std::int32_t target, std::int32_t value, std::uint8_t indent = 0) {
  return MakeCommand(121, {target, value, 0, kAssignLiterals}, {}, indent);
}

EventCommand SetSystemValue(int n, std::int32_t value, std::uint8_t indent = 0) {
  return Set(kSystemValue + n, value, indent);
}

// Waits for the input `options` name and counts it, again and again.
std::vector<EventCommand> CountingLoop(std::int32_t options) {
  return {MakeCommand(170), MakeCommand(123, {kVariable2, options}, {}, 1),
          MakeCommand(121, {kCounter, 1, 0, kAddLiterals}, {}, 1), MakeCommand(498)};
}

std::vector<EventCommand> Joined(std::vector<EventCommand> first,
                                 const std::vector<EventCommand>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Keys held over frames: {down frame, up frame, key}.
struct KeyHold {
  int down;
  int up;
  int key;
};

std::string InputScript(const std::vector<KeyHold>& holds) {
  std::string script;
  for (const KeyHold& hold : holds) {
    script += std::to_string(hold.down) + " " + std::to_string(hold.key) + " down\n";
    script += std::to_string(hold.up) + " " + std::to_string(hold.key) + " up\n";
  }
  return script;
}

// Runs the game without pacing for `frames` frames, pressing the keys and
// writing the state after each of `stateFrames`.
zark::test::PlayerRunResult RunGame(const TempDir& game, const TempDir& out, int frames,
                                    const std::vector<int>& stateFrames,
                                    const std::vector<KeyHold>& holds) {
  out.Write("input.txt", InputScript(holds));
  std::string list;
  for (const int frame : stateFrames) list += (list.empty() ? "" : ",") + std::to_string(frame);
  return zark::test::RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_NO_PACING=1", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(frames),
       "ZARK_STATE_FRAMES=" + list, "ZARK_STATE_DIR=" + out.Text(),
       "ZARK_INPUT_SCRIPT=" + (out.Path() / "input.txt").string()});
}

// The least game with ten normal variables.
void WriteGame(const TempDir& game) { zark::test::WriteLeastGameWithVariables(game); }

std::vector<int> FrameRange(int first, int last) {
  std::vector<int> frames;
  for (int frame = first; frame <= last; ++frame) frames.push_back(frame);
  return frames;
}

// A held direction repeats at the pace the game's event set: the first
// repeat after the first wait, then one every next wait. The counter grows
// once per repeat; the frames between its steps are the waits.
TEST(InputSettingsRunTest, RepeatWaitsSetByAnEventPaceAHeldDirection) {
  TempDir game;
  TempDir out;
  WriteGame(game);
  zark::test::WriteAutoRunCommonEvent(
      game,
      Joined({SetSystemValue(kFirstRepeatWait, 7), SetSystemValue(kNextRepeatWait, 3)},
             CountingLoop(kWaitForDirection)),
      "repeat");
  const std::vector<int> frames = FrameRange(8, 44);
  const zark::test::PlayerRunResult run =
      RunGame(game, out, frames.back(), frames, {{10, 40, kKeyDown}});
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  std::vector<int> steps;  // the frames at which the counter grew
  int last = 0;
  for (const int frame : frames) {
    const int count =
        zark::test::StateVariable(out.Read("state-" + std::to_string(frame) + ".json"), 3);
    ASSERT_GE(count, last) << frame;
    ASSERT_LE(count, last + 1) << "one step a frame at most, frame " << frame;
    if (count > last) steps.push_back(frame);
    last = count;
  }
  // Pressed once, then repeats 7, 10, 13, ... 28 frames after the press,
  // while the key is held (30 frames).
  ASSERT_EQ(steps.size(), 9U) << ::testing::PrintToString(steps);
  std::vector<int> gaps;
  for (std::size_t i = 1; i < steps.size(); ++i) gaps.push_back(steps[i] - steps[i - 1]);
  EXPECT_EQ(gaps, (std::vector<int>{7, 3, 3, 3, 3, 3, 3, 3})) << ::testing::PrintToString(steps);
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"));
}

// A save made while A decides, loaded into a game where Z decides, makes A
// the decide key: Z counts before the load and not after it, A after it.
TEST(InputSettingsRunTest, ALoadedSaveBringsItsKeyConfigurationToThePoll) {
  TempDir game;
  WriteGame(game);
  // Variable 1 marks the saved game.
  zark::test::WriteAutoRunCommonEvent(
      game,
      {SetSystemValue(kKeyboardDecide, 100 + kKeyA), Set(kVariable1, 1), MakeCommand(220, {0, 1}),
       MakeCommand(180, {100000})},
      "saves");
  TempDir saving;
  const zark::test::PlayerRunResult saved = RunGame(game, saving, 5, {5}, {});
  ASSERT_EQ(saved.exitCode, 0) << saved.errors;
  ASSERT_TRUE(std::filesystem::exists(game.Path() / "Save/SaveData01.sav")) << saved.errors;

  // A new game counts one decide, then loads slot 1 and counts on.
  zark::test::WriteAutoRunCommonEvent(
      game,
      Joined({MakeCommand(111, {1, kVariable1, 0, 2 | 16}), MakeCommand(401, {1}),
              MakeCommand(123, {kVariable2, kWaitForDecide}, {}, 1),
              MakeCommand(121, {kCounter, 1, 0, kAddLiterals}, {}, 1), Set(kVariable5, 1, 1),
              MakeCommand(180, {10}, {}, 1), MakeCommand(220, {1, 1}, {}, 1), MakeCommand(499)},
             CountingLoop(kWaitForDecide)),
      "loads");
  TempDir loading;
  const zark::test::PlayerRunResult loaded =
      RunGame(game, loading, 48, {9, 22, 30, 38, 46},
              {{5, 6, kKeyZ}, {24, 25, kKeyZ}, {32, 33, kKeyA}, {40, 41, kKeyZ}});
  ASSERT_EQ(loaded.exitCode, 0) << loaded.errors;
  // The frame of the load counts no update, so the states lag the keys by
  // one frame from then on. Variables 1, 3 (the count) and 5 (set only in the new game).
  const std::map<int, std::vector<int>> expected = {
      // Z decided in the new game.
      {9, {0, 1, 1}},
      // Loaded: the save's variables, and Z no longer decides.
      {22, {1, 0, 0}},
      {30, {1, 0, 0}},
      // A does.
      {38, {1, 1, 0}},
      {46, {1, 1, 0}},
  };
  for (const auto& [frame, values] : expected) {
    const std::string state = loading.Read("state-" + std::to_string(frame) + ".json");
    SCOPED_TRACE(frame);
    EXPECT_EQ(zark::test::StateVariable(state, 1), values[0]) << state;
    EXPECT_EQ(zark::test::StateVariable(state, 3), values[1]) << state;
    EXPECT_EQ(zark::test::StateVariable(state, 5), values[2]) << state;
  }
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"));
}

// The game makes A its decide key and quickens the repeat, waits until A
// decides and returns to the title. The new game there has the defaults: Z
// decides, A does not, and the repeat waits are 16 and 5 again. The reset
// log (system value 120) outlives the title and tells the two games apart.
TEST(InputSettingsRunTest, AReturnToTheTitleRestoresTheDefaultInputSettings) {
  TempDir game;
  TempDir out;
  WriteGame(game);
  zark::test::WriteAutoRunCommonEvent(
      game,
      Joined(
          {MakeCommand(111, {1, kSystemValue + kResetLog, 0, 2 | 16}), MakeCommand(401, {1}),
           SetSystemValue(kKeyboardDecide, 100 + kKeyA, 1), SetSystemValue(kFirstRepeatWait, 2, 1),
           SetSystemValue(kNextRepeatWait, 2, 1),
           MakeCommand(123, {kVariable2, kWaitForDecide}, {}, 1), SetSystemValue(kResetLog, 1, 1),
           MakeCommand(180, {10}, {}, 1), MakeCommand(174, {0}, {}, 1), MakeCommand(499),
           MakeCommand(121, {kVariable5, kSystemValue + kFirstRepeatWait, 0, kCopyVariable}),
           MakeCommand(121, {2000006, kSystemValue + kNextRepeatWait, 0, kCopyVariable}),
           MakeCommand(121, {2000007, kSystemValue + kKeyboardDecide, 0, kCopyVariable})},
          CountingLoop(kWaitForDecide)),
      "title");
  const zark::test::PlayerRunResult run =
      RunGame(game, out, 45, {5, 9, 30, 37, 45},
              {{2, 3, kKeyZ}, {6, 7, kKeyA}, {25, 26, kKeyA}, {32, 33, kKeyZ}, {40, 41, kKeyA}});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // In the first game Z does not end the wait for decide; A does (the key
  // input stores 10).
  EXPECT_EQ(zark::test::StateVariable(out.Read("state-5.json"), 2), 0);
  EXPECT_EQ(zark::test::StateVariable(out.Read("state-9.json"), 2), 10);
  // After the title: variables 5, 6, 7 (the waits and the decide key the
  // new game reads) and 3 (the count).
  const std::map<int, int> counts = {{30, 0}, {37, 1}, {45, 1}};
  for (const auto& [frame, count] : counts) {
    const std::string state = out.Read("state-" + std::to_string(frame) + ".json");
    SCOPED_TRACE(frame);
    EXPECT_EQ(zark::test::StateVariable(state, 5), 16) << state;
    EXPECT_EQ(zark::test::StateVariable(state, 6), 5) << state;
    EXPECT_EQ(zark::test::StateVariable(state, 7), 100 + kKeyZ) << state;
    EXPECT_EQ(zark::test::StateVariable(state, 3), count) << state;
  }
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"));
}

}  // namespace zark::test::input_settings_run
