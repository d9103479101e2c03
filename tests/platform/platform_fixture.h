// A headless platform for each test: the stored settings put back to their
// defaults, initialised in SetUp, shut down and the real clock restored in
// TearDown. Settings outlive a shutdown, so each test starts from the same.
#pragma once

#include <gtest/gtest.h>

#include "platform/system/clock.h"
#include "platform/system/platform.h"
#include "platform/window/display.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace zark::test {

inline void RestoreDefaultPlatformSettings() {
  (void)SetScreenModeSize(640, 480, 32, 60);
  SetWindowScale(1.0, -1.0);
  SetWindowFrameStyle(7);
  SetWindowResizable(0, 0);
  SetScreenStretchFilter(1, 0);
  ChangeWindowMode(1);
  ChooseDisplay(-1);
  ClipCursor(std::nullopt);
  SetMouseCursorVisible(1);
  SetRunWhileInactive(1);
  SetWindowMessageHook(nullptr);
  SetWindowTitle("");
}

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShutDownPlatform();
    RestoreDefaultPlatformSettings();
    ASSERT_EQ(InitializePlatform(), 0);
  }
  void TearDown() override {
    ShutDownPlatform();
    SetPlatformClock(nullptr);
    RestoreDefaultPlatformSettings();
  }
};

}  // namespace zark::test
