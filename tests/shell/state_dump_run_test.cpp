// A headless run of the demo game with the map's state written at frames 1
// and 60: the start map, the player on the start location with the view
// centred on it, and the events on their tiles.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/shell/demo_screen_checks.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::TempDir;

// Folders named for the hooks that are not there yet are made.
TEST(StateDumpRunTest, TheHooksMakeTheirFolders) {
  TempDir game;
  TempDir out;
  zark::test::demo::CopyDemoData(game);
  const std::filesystem::path states = out.Path() / "new" / "states";
  const std::filesystem::path shots = out.Path() / "new" / "shots";
  const zark::test::PlayerRunResult run =
      zark::test::RunPlayerProcess(game.Path(), {},
                                   {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=2", "ZARK_STATE_FRAMES=2",
                                    "ZARK_STATE_DIR=" + states.string(), "ZARK_SCREENSHOT_FRAMES=2",
                                    "ZARK_SCREENSHOT_DIR=" + shots.string()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(std::filesystem::exists(states / "state-2.json"));
  EXPECT_TRUE(std::filesystem::exists(shots / "frame-2.png"));
}

TEST(StateDumpRunTest, DemoGameStartsOnItsStartLocation) {
  TempDir game;
  TempDir states;
  zark::test::demo::CopyDemoData(game);
  const zark::test::PlayerRunResult run =
      zark::test::RunPlayerProcess(game.Path(), {},
                                   {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=60", "ZARK_STATE_FRAMES=1,60",
                                    "ZARK_STATE_DIR=" + states.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  for (const char* file : {"state-1.json", "state-60.json"}) {
    const std::string state = states.Read(file);
    SCOPED_TRACE(file);
    // The harbour (map 0, 20 x 15 tiles, the screen's size: no scroll); the
    // start location is tile (9, 8).
    EXPECT_EQ(state.rfind("{\"mapId\":0,\"width\":20,\"height\":15,\"loopX\":0,\"loopY\":0,"
                          "\"scrollX\":0,\"scrollY\":0,",
                          0),
              0u)
        << state;
    EXPECT_NE(state.find("\"player\":{\"x\":18,\"y\":16,\"pixelX\":1152,\"pixelY\":1024,"),
              std::string::npos)
        << state;
    // Each event on its first page: the harbour master and the notice board
    // start by the decide key, the paths (the forest's two halves of the
    // road) and the pier's two planks by the player's touch.
    EXPECT_NE(state.find("\"events\":[{\"id\":0,\"x\":12,\"y\":14,\"direction\":2,"
                         "\"selectedPage\":0,\"triggerKind\":0,\"startRequested\":0,"
                         "\"erased\":0},"
                         "{\"id\":1,\"x\":18,\"y\":0,\"direction\":2,\"selectedPage\":0,"
                         "\"triggerKind\":3,\"startRequested\":0,\"erased\":0},"
                         "{\"id\":2,\"x\":20,\"y\":28,\"direction\":2,\"selectedPage\":0,"
                         "\"triggerKind\":3,\"startRequested\":0,\"erased\":0},"
                         "{\"id\":3,\"x\":22,\"y\":8,\"direction\":2,\"selectedPage\":0,"
                         "\"triggerKind\":0,\"startRequested\":0,\"erased\":0},"
                         "{\"id\":4,\"x\":38,\"y\":12,\"direction\":2,\"selectedPage\":0,"
                         "\"triggerKind\":3,\"startRequested\":0,\"erased\":0},"
                         "{\"id\":5,\"x\":18,\"y\":28,\"direction\":2,\"selectedPage\":0,"
                         "\"triggerKind\":3,\"startRequested\":0,\"erased\":0},"
                         "{\"id\":6,\"x\":20,\"y\":0,\"direction\":2,\"selectedPage\":0,"
                         "\"triggerKind\":3,\"startRequested\":0,\"erased\":0}]"),
              std::string::npos)
        << state;
  }
}

}  // namespace
