#include "presentation/game_system_state.h"

#include <gtest/gtest.h>

#include "shell/common/game_setup.h"

namespace {

TEST(GameSystemStateTest, TheTextSizeFollowsTheUnscaledScreenWidth) {
  struct Case {
    int width;
    int scale;
    int size;
  };
  for (const Case c : {Case{320, 1, 12}, Case{639, 1, 12}, Case{640, 1, 22}, Case{799, 1, 22},
                       Case{800, 1, 28}, Case{1280, 2, 22}, Case{1600, 2, 28}, Case{960, 3, 12}}) {
    gScreenWidth = c.width;
    gWindowScale = c.scale;
    GameSystemState state;
    state.ResetDefaults();
    EXPECT_EQ(state.defaultFontSize, c.size) << c.width << " / " << c.scale;
  }
  gScreenWidth = 640;
  gWindowScale = 1;
}

}  // namespace
