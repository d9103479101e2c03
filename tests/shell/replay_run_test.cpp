// The whole player playing back an input recording that a save holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/least_save.h"
#include "tests/support/player_process.h"
#include "tests/support/replay_writer.h"
#include "tests/support/temp_dir.h"

namespace zark::test::replay_run {

constexpr std::int32_t kVariable2 = 2000002;
constexpr std::int32_t kVariable3 = 2000003;
constexpr std::int32_t kVariable9 = 2000009;
constexpr std::int32_t kRandomSeed = 9000110;
constexpr std::int32_t kMouseForWindows = 9000073;
constexpr std::int32_t kCopyVariable = 8;
constexpr std::int32_t kAssignLiterals = 4 | 8;
constexpr std::int32_t kAddLiterals = kAssignLiterals | (1 << 8);
constexpr std::uint32_t kSeed = 1234567;

// The least game with ten normal variables.
void WriteGame(const TempDir& game) { zark::test::WriteLeastGameWithVariables(game); }

// A save of the least game's map 0 holding a recording of `frames` frames
// of the same input (none by default), seeded with kSeed.
std::vector<std::uint8_t> SaveWithIdleRecording(int frames, std::int32_t input = 0) {
  ReplayRecorder recorder;
  recorder.entryCounts = {kReplaySeedMarker};
  recorder.entryValues = {static_cast<std::int32_t>(kSeed)};
  for (int left = frames; left > 0; left -= 240) {
    recorder.entryCounts.push_back(static_cast<std::uint8_t>(std::min(left, 240)));
    recorder.entryValues.push_back(input);
  }
  zark::test::SavedVariableTables variables;
  variables.groups.assign(10, std::vector<std::int32_t>(10, 0));
  return zark::test::WriteLeastGameSave(variables, recorder);
}

// The seed copied into variable 9, then `body` as the case of a branch
// taken only in the replay, whose seed is kSeed.
std::vector<EventCommand> InTheReplay(std::vector<EventCommand> body) {
  std::vector<EventCommand> commands = {
      MakeCommand(121, {kVariable9, kRandomSeed, 0, kCopyVariable}),
      MakeCommand(111, {1, kVariable9, static_cast<std::int32_t>(kSeed), 2 | 16}),
      MakeCommand(401, {1})};
  commands.insert(commands.end(), body.begin(), body.end());
  return commands;
}

// Loads slot 1 for a replay, with a left click forced in that frame when
// `clickFirst`. In the replay (the seed is kSeed) message windows take the
// mouse and messages are shown one after another, variable 3 counting those
// closed. Gives variable 3 after 140 frames.
int MessagesClosedInTheReplay(bool clickFirst) {
  TempDir game;
  TempDir out;
  WriteGame(game);
  std::vector<EventCommand> commands =
      InTheReplay({MakeCommand(121, {kMouseForWindows, 1, 0, kAssignLiterals}, {}, 1),
                   MakeCommand(170, {}, {}, 1), MakeCommand(101, {}, {"a"}, 2),
                   MakeCommand(121, {kVariable3, 1, 0, kAddLiterals}, {}, 2),
                   MakeCommand(498, {}, {}, 1), MakeCommand(499)});
  // Automatic key input: the left mouse button.
  if (clickFirst) commands.push_back(MakeCommand(125, {static_cast<std::int32_t>((2u << 28) | 1)}));
  commands.push_back(MakeCommand(180, {1}));
  commands.push_back(MakeCommand(220, {2, 1}));
  commands.push_back(MakeCommand(180, {100000}));
  zark::test::WriteAutoRunCommonEvent(game, commands, "replay");
  const std::vector<std::uint8_t> save = SaveWithIdleRecording(200);
  game.Write("Save/SaveData01.sav", std::string(save.begin(), save.end()));
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=150", "ZARK_STATE_FRAMES=140",
       "ZARK_STATE_DIR=" + out.Text(), "ZARK_CONFIRM_ERROR_REPORTS=1"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const std::string state = out.Read("state-140.json");
  EXPECT_EQ(zark::test::StateVariable(state, 9), static_cast<int>(kSeed)) << "in the replay";
  return zark::test::StateVariable(state, 3);
}

// The mouse keeps what it held when the replay began, but a click is new
// only once: a recording without input closes no message, whether or not
// the frame that started the replay saw a click.
TEST(ReplayPlaybackRunTest, AClickInTheFrameThatStartsAReplayIsNotNewInEveryReplayedFrame) {
  EXPECT_EQ(MessagesClosedInTheReplay(false), 0);
  EXPECT_EQ(MessagesClosedInTheReplay(true), 0);
}

// The recording holds decide all along. In the replay an event's report is
// answered with F11 (no decide) and a key input waits for decide at once:
// the held decide of the next replayed frame is not a new press, so the
// wait goes on.
TEST(ReplayPlaybackRunTest, AReportAnsweredInAReplayLeavesAButtonTheRecordingHoldsHeld) {
  TempDir game;
  TempDir out;
  WriteGame(game);
  std::vector<EventCommand> commands =
      InTheReplay({MakeCommand(180, {3}, {}, 1),
                   // Reads a variable id no variable has: a report.
                   MakeCommand(121, {2000001, 1500000, 0, 0}, {}, 1),
                   // Waits for a new press of decide.
                   MakeCommand(123, {kVariable2, 0x80 | 0x10}, {}, 1),
                   MakeCommand(121, {kVariable3, 1, 0, kAddLiterals}, {}, 1),
                   MakeCommand(180, {100000}, {}, 1), MakeCommand(498, {}, {}, 1), MakeCommand(499),
                   MakeCommand(180, {1}), MakeCommand(220, {2, 1}), MakeCommand(180, {100000})});
  zark::test::WriteAutoRunCommonEvent(game, commands, "replay");
  const std::vector<std::uint8_t> save = SaveWithIdleRecording(200, 0x10);
  game.Write("Save/SaveData01.sav", std::string(save.begin(), save.end()));
  game.Write("input.txt", "1 wait 87 down\n");
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=150", "ZARK_STATE_FRAMES=140",
       "ZARK_STATE_DIR=" + out.Text(), "ZARK_INPUT_SCRIPT=" + game.Text() + "input.txt"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(game.Read("Game_ErrorLog.txt"), "") << "no report in the replay";
  const std::string state = out.Read("state-140.json");
  EXPECT_EQ(zark::test::StateVariable(state, 9), static_cast<int>(kSeed)) << "in the replay";
  EXPECT_EQ(zark::test::StateVariable(state, 2), 0);
  EXPECT_EQ(zark::test::StateVariable(state, 3), 0);
}

}  // namespace zark::test::replay_run
