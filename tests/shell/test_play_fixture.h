// The test-play tools over a headless platform: keys and clicks are injected
// as window events, message processing and the input poll take them in, and
// a scripted player acts on the clock while a modal screen waits, so that
// every wait ends without wall time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>

#include "common/app_state.h"
#include "common/debug_log.h"
#include "common/game_setup.h"
#include "common/input_settings.h"
#include "common/input_state.h"
#include "common/replay.h"
#include "common/settings_file.h"
#include "data/basic_info.h"
#include "data/database.h"
#include "platform/input/injected_events.h"
#include "platform/system/clock.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "presentation/game_system_state.h"
#include "shell/debug_window.h"
#include "shell/function_keys.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"

namespace zark::test {

// Key numbers of the 256-key table.
inline constexpr int kKeyEscape = 0x01;
inline constexpr int kKeyEnter = 0x1C;
inline constexpr int kKeyLeftCtrl = 0x1D;
inline constexpr int kKeyLeftShift = 0x2A;
inline constexpr int kKeyF2 = 0x3C;
inline constexpr int kKeyF3 = 0x3D;
inline constexpr int kKeyF4 = 0x3E;
inline constexpr int kKeyF5 = 0x3F;
inline constexpr int kKeyF7 = 0x41;
inline constexpr int kKeyF8 = 0x42;
inline constexpr int kKeyF9 = 0x43;
inline constexpr int kKeyF11 = 0x57;
inline constexpr int kKeyF12 = 0x58;
inline constexpr int kKeyPrintScreen = 0xB7;
inline constexpr int kKeyUp = 0xC8;
inline constexpr int kKeyDown = 0xD0;

// A clock that moves only when slept on, with a player who does one action
// each time it has moved 16 ms (one poll of a modal wait) since the last.
// When the actions run out and a minute passes, the player closes the
// window, so that a wait the test did not foresee ends instead of hanging.
class PlayerClock final : public PlatformClock {
 public:
  std::int64_t NowMicroseconds() override { return now_; }
  void SleepMicroseconds(std::int64_t microseconds) override {
    now_ += microseconds > 0 ? microseconds : kYieldMicroseconds;
    if (now_ - last_ < kActionGap) return;
    if (!actions_.empty()) {
      last_ = now_;
      const std::function<void()> action = actions_.front();
      actions_.pop_front();
      ++done_;
      action();
    } else if (now_ - last_ > kGiveUp && !gaveUp_) {
      gaveUp_ = true;
      ADD_FAILURE() << "a modal wait outlasted the player's actions";
      (void)InjectWindowCloseEvent(GetMainWindow());
    }
  }

  void Then(std::function<void()> action) { actions_.push_back(std::move(action)); }
  // A key pressed, then released on the next action.
  void ThenTap(int key) {
    Then([key] { ASSERT_TRUE(InjectKeyEvent(key, true)); });
    Then([key] { ASSERT_TRUE(InjectKeyEvent(key, false)); });
  }
  int ActionsDone() const { return done_; }
  // Runs the next action now; false when none is left.
  bool RunNextAction() {
    if (actions_.empty()) return false;
    const std::function<void()> action = actions_.front();
    actions_.pop_front();
    ++done_;
    action();
    return true;
  }

 private:
  static constexpr std::int64_t kYieldMicroseconds = 100;
  static constexpr std::int64_t kActionGap = 16'000;
  static constexpr std::int64_t kGiveUp = 60'000'000;
  std::int64_t now_ = 1'000'000;
  std::int64_t last_ = 0;
  std::deque<std::function<void()>> actions_;
  int done_ = 0;
  bool gaveUp_ = false;
};

// A headless platform with the main window's hook, a game of 640 × 480 at
// scale 1 whose basic information enables every function key, the settings
// file's defaults (screenshots and F12 on), a fresh application state with
// the game running, and the current folder in a folder of the test's own.
class TestPlayTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    SetPlatformClock(&clock_);
    SetWindowMessageHook(MainWindowHook);
    setenv("ZARK_OPEN_PROGRAM", "true", 1);
    unsetenv("ZARK_MESSAGE_BOX_ANSWER");
    cwd_.emplace(dir_.Path());
    ResetGameState();
    gTestPlay = 1;
  }
  void TearDown() override {
    if (!WasWindowCloseRequested()) FinishPlayer();
    if (gDebugWindow != 0) DestroyDebugWindow();
    cwd_.reset();
    unsetenv("ZARK_OPEN_PROGRAM");
    ResetGameState();
    PlatformTest::TearDown();
  }

  static void ResetGameState() {
    gInput = InputState{};
    ResetInputState();
    LiveInputSettings() = InputSettings{};
    gAppState = AppState{};
    gSceneNumber = 1;
    gGameSystem = GameSystemState{};
    gBasicInfo = BasicInfo{};
    for (int option = 22; option <= 27; ++option) gBasicInfo.options[option] = 1;
    gScreenWidth = 640;
    gScreenHeight = 480;
    gWindowScale = 1;
    gTileSize = 32;
    gFramePeriod = 1;
    gWindowMode = 1;
    gFrameSkip = 0;
    gTestPlay = 0;
    gReplayPlaying = 0;
    gScreenShotEnabled = 1;
    gF12ResetEnabled = 1;
    gWindowMaximized = 0;
    gTitleReturnKind = 0;
    gDebugLogText.clear();
    gDebugWindowDirty = 0;
    // Another suite of this program may have loaded databases, or left a
    // failed read, that this game does not have.
    gSystemDatabase = Database{};
    gUserDatabase = Database{};
    gVariableDatabase = Database{};
    gDatabaseAccessError = 0;
  }

  // One frame's input: the window's events, then the poll.
  static void Frame() {
    ASSERT_EQ(ProcessWindowMessages(), 0);
    PollInput(gInput);
  }
  // The key pressed in one frame (with the function keys handled after the
  // poll, as the frame loop does) and released in the next.
  static void Tap(int key) {
    ASSERT_TRUE(InjectKeyEvent(key, true));
    Frame();
    (void)HandleFunctionKeys();
    ASSERT_TRUE(InjectKeyEvent(key, false));
    Frame();
  }
  // The player's actions that no wait took (a key release after the wait
  // ended), each in a frame of its own.
  void FinishPlayer() {
    while (clock_.RunNextAction()) Frame();
  }
  // The same with Shift held.
  static void ShiftTap(int key) {
    ASSERT_TRUE(InjectKeyEvent(kKeyLeftShift, true));
    Tap(key);
    ASSERT_TRUE(InjectKeyEvent(kKeyLeftShift, false));
    Frame();
  }

  PlayerClock clock_;
  TempDir dir_;
  std::optional<ScopedCurrentDir> cwd_;
};

}  // namespace zark::test
