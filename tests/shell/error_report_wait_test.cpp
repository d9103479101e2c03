// The error report's wait for the player's confirmation, driven by key and
// mouse events pushed into the headless platform as a player would give them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "common/app_state.h"
#include "common/replay.h"
#include "platform/system/clock.h"
#include "platform/text/fonts.h"
#include "presentation/game_system_state.h"
#include "shell/error_box.h"
#include "tests/common/input_poll_fixture.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

constexpr std::int64_t kStart = 1'000'000;
constexpr std::int64_t kWaitMicroseconds = 16'000;

// A manual clock that runs `action` at its n-th sleep: input that arrives
// while the report waits.
class ActingClock final : public PlatformClock {
 public:
  ActingClock(int actAtSleep, std::function<void()> action)
      : actAtSleep_(actAtSleep), action_(std::move(action)) {}
  std::int64_t NowMicroseconds() override { return clock_.NowMicroseconds(); }
  void SleepMicroseconds(std::int64_t microseconds) override {
    clock_.SleepMicroseconds(microseconds);
    if (++sleeps_ == actAtSleep_) action_();
  }
  std::int64_t Elapsed() { return clock_.NowMicroseconds() - kStart; }

 private:
  ManualClock clock_{kStart};
  int actAtSleep_;
  std::function<void()> action_;
  int sleeps_ = 0;
};

class ErrorReportWaitTest : public InputPollTest {
 protected:
  void SetUp() override {
    InputPollTest::SetUp();
    gAppState = AppState{};
    gSceneNumber = 1;
    gGameSystem.BaseFontSize = 30;
    SetPlatformClock(&clock_);
  }
  void TearDown() override {
    gAppState = AppState{};
    (void)SetDefaultFontSize(16);
    InputPollTest::TearDown();
  }

  // Runs a report; the time it waited, in microseconds.
  std::int64_t Report() {
    const std::int64_t before = clock_.NowMicroseconds();
    ShowErrorReport("report", "", "", true);
    return clock_.NowMicroseconds() - before;
  }

  static int FontWidth() { return GetTextWidthWithDefaultFont("WWWW", 4); }

  ManualClock clock_{kStart};
  TempDir dir_;
  ScopedCurrentDir here_{dir_.Path()};
};

TEST_F(ErrorReportWaitTest, AFreshPressOrClickClosesTheBoxOnTheFirstPoll) {
  (void)SetDefaultFontSize(30);
  const int gameFontWidth = FontWidth();
  const std::function<void(bool)> presses[] = {
      [](bool down) { PushKey(SDL_SCANCODE_Z, down); },
      [](bool down) { PushKey(SDL_SCANCODE_RETURN, down); },
      [](bool down) { PushMouseButton(SDL_BUTTON_LEFT, down); },
  };
  for (const auto& press : presses) {
    press(true);
    EXPECT_EQ(Report(), 0);
    EXPECT_EQ(gSceneNumber, 1);
    // The game's text size is back; the box's own was smaller.
    EXPECT_EQ(FontWidth(), gameFontWidth);
    press(false);
    Frame();
  }
}

// During a replay the player answers the report, and the recording is not
// played by the report's polls: it goes on where it stopped.
TEST_F(ErrorReportWaitTest, DuringAReplayThePlayerAnswersAndTheRecordingWaits) {
  gLiveReplay = ReplayRecorder{};
  // Three frames of nothing, then one with decide.
  gLiveReplay.entryCounts = {3, 1};
  gLiveReplay.entryValues = {0x00, 0x10};
  gReplayPlaying = 1;
  PushKey(SDL_SCANCODE_RETURN, true);
  Report();
  PushKey(SDL_SCANCODE_RETURN, false);
  EXPECT_EQ(gLiveReplay.framesPlayed, 0);
  EXPECT_EQ(gLiveReplay.playPosition, 0);
  EXPECT_EQ(gLiveReplay.entryCounts, (std::vector<std::uint8_t>{3, 1}));
  EXPECT_EQ(gReplayStopRequested, 0);
  gReplayPlaying = 0;
  gLiveReplay = ReplayRecorder{};
}

// The player's answer is not the recording's: a fresh key or click closes
// the report at once whatever the recording holds, and the replayed frame
// after it tells a new press from a held button by the frame replayed
// before it.
TEST_F(ErrorReportWaitTest, AReplayedFrameAfterTheReportComparesWithTheFrameReplayedBeforeIt) {
  struct Case {
    std::function<void(bool)> answer;
    std::uint8_t before;  // the recorded frame before the report
    std::uint8_t after;   // and the one after it
    std::uint8_t decidePressed;
    std::uint8_t rightPressed;
  };
  const auto click = [](bool down) { PushMouseButton(SDL_BUTTON_LEFT, down); };
  const auto enter = [](bool down) { PushKey(SDL_SCANCODE_RETURN, down); };
  // Bit 3 is right, bit 4 decide.
  const Case cases[] = {
      {click, 0x18, 0x18, 0, 0},  // both held on: nothing new
      {enter, 0x00, 0x18, 1, 1},  // both pressed after the report
      {enter, 0x10, 0x10, 0, 0},
  };
  for (const Case& c : cases) {
    gLiveReplay = ReplayRecorder{};
    gLiveReplay.entryCounts = {1, 1};
    gLiveReplay.entryValues = {c.before, c.after};
    gReplayPlaying = 1;
    Frame();
    c.answer(true);
    EXPECT_EQ(Report(), 0) << "a fresh answer closes the box at once";
    c.answer(false);
    Frame();
    EXPECT_EQ(gInput.decide, (c.after >> 4) & 1);
    EXPECT_EQ(gInput.decidePressed, c.decidePressed);
    EXPECT_EQ(gInput.rightPressed, c.rightPressed);
    EXPECT_EQ(gInput.decideHeldFrames, (c.before & c.after & 0x10) != 0 ? 2 : c.after >> 4);
    gReplayPlaying = 0;
    gLiveReplay = ReplayRecorder{};
    ResetGameInput();
  }
}

TEST_F(ErrorReportWaitTest, AButtonHeldFromBeforeClosesTheBoxOnTheEleventhPoll) {
  const std::function<void(bool)> holds[] = {
      [](bool down) { PushKey(SDL_SCANCODE_Z, down); },
      [](bool down) { PushMouseButton(SDL_BUTTON_LEFT, down); },
  };
  for (const auto& hold : holds) {
    hold(true);
    Frame();  // pressed in the game's frame before the report
    EXPECT_EQ(Report(), 10 * kWaitMicroseconds);
    EXPECT_EQ(gSceneNumber, 1);
    hold(false);
    Frame();
  }
}

TEST_F(ErrorReportWaitTest, F11OrF12HeldRunsTheFunctionKeysAndCloses) {
  for (const SDL_Scancode key : {SDL_SCANCODE_F12, SDL_SCANCODE_F11}) {
    PushKey(key, true);
    Frame();
    EXPECT_EQ(Report(), 0);
    EXPECT_EQ(gSceneNumber, 1);
    PushKey(key, false);
    Frame();
  }
}

TEST_F(ErrorReportWaitTest, AKeyPressedWhileWaitingClosesTheBoxAtTheNextPoll) {
  // Sleep 300 falls inside the sixth wait (52 sleeps each); the press is
  // seen by the poll after it.
  ActingClock clock(300, [] { PushKey(SDL_SCANCODE_SPACE, true); });
  SetPlatformClock(&clock);
  ShowErrorReport("report", "", "", true);
  EXPECT_EQ(gSceneNumber, 1);
  EXPECT_EQ(clock.Elapsed(), 6 * kWaitMicroseconds);
  PushKey(SDL_SCANCODE_SPACE, false);
}

}  // namespace
}  // namespace zark::test
