// The whole player running a game whose auto-run common event ends the game
// after a few frames: the run ends by itself, cleanly, long before its frames
// are up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::MakeCommand;

TEST(EventControlRunTest, TheEndGameCommandEndsTheRun) {
  zark::test::TempDir game;
  zark::test::TempDir states;
  zark::test::WriteLeastGame(game);
  zark::test::CommonEventFileContents contents;
  zark::test::StoredCommonEvent event = zark::test::SampleCommonEvent(
      0, "end", {MakeCommand(180, {3}), MakeCommand(175), MakeCommand(180, {1})});
  event.record.trigger = static_cast<std::uint8_t>((2 << 4) | kCommonEventAutoRun);
  event.record.conditionVariable = 2000000;
  event.record.compareValue = 0;
  contents.events.push_back(event);
  game.Write("Data/BasicData/CommonEvent.dat",
             zark::test::AsText(zark::test::WriteCommonEventFile(contents)));

  const zark::test::PlayerRunResult run =
      zark::test::RunPlayerProcess(game.Path(), {},
                                   {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=600",
                                    "ZARK_STATE_FRAMES=2,30", "ZARK_STATE_DIR=" + states.Text()});
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(std::filesystem::exists(states.Path() / "state-2.json")) << "the game ran";
  EXPECT_FALSE(std::filesystem::exists(states.Path() / "state-30.json")) << "and ended early";
  EXPECT_TRUE(std::filesystem::exists(game.Path() / "Game.ini"));
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"));
}

}  // namespace
