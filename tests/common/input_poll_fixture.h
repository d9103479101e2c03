// The game's input poll over a headless platform: SDL events are pushed,
// message processing takes them in, and PollInput folds them into gInput,
// as one frame of the game does.
#pragma once

#include <gtest/gtest.h>

#include "common/game_setup.h"
#include "common/input_settings.h"
#include "common/input_state.h"
#include "common/replay.h"
#include "platform/window/messages.h"
#include "tests/platform/platform_fixture.h"
#include "tests/platform/pushed_events.h"

namespace zark::test {

inline void ResetGameInput() {
  gPushedMouseX = 0;
  gPushedMouseY = 0;
  gInput = InputState{};
  ResetInputState();
  LiveInputSettings() = InputSettings{};
  gScreenWidth = 640;
  gScreenHeight = 480;
  gWindowScale = 1;
  gFramePeriod = 1;
  gTestPlay = 0;
  gReplayPlaying = 0;
  gReplayStopRequested = 0;
  gLiveReplay = ReplayRecorder{};
}

class InputPollTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ResetGameInput();
  }
  void TearDown() override {
    ResetGameInput();
    PlatformTest::TearDown();
  }
  // One frame: the window's events, then the poll.
  static void Frame() {
    ASSERT_EQ(ProcessWindowMessages(), 0);
    PollInput(gInput);
  }
};

}  // namespace zark::test
