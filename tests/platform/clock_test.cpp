/*
 * Installs a ManualClock through SetPlatformClock so that clock readings, sleeps and waits can be
 * checked exactly, and TearDown puts back the real clock for later tests. The wait tests check
 * that WaitMilliseconds sleeps in 1 ms steps while more than 4 ms remain, then yields until it
 * lands exactly on the end, and that a request to close the window stops the wait.
 */
#include "platform/system/clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "platform/window/messages.h"
#include "tests/platform/platform_fixture.h"

namespace zark::test {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override { SetPlatformClock(nullptr); }
};

TEST_F(ClockTest, ReadingsAndSleepsGoThroughTheInstalledClock) {
  ManualClock clock(5'000'000);
  SetPlatformClock(&clock);
  EXPECT_EQ(&CurrentPlatformClock(), &clock);
  EXPECT_EQ(GetMicrosecondClock(), 5'000'000);
  EXPECT_EQ(GetMillisecondClock(), 5000);
  clock.Advance(1'999);
  EXPECT_EQ(GetMicrosecondClock(), 5'001'999);
  EXPECT_EQ(GetMillisecondClock(), 5001);
  EXPECT_EQ(GetTickCount(), 5001u);

  SleepMilliseconds(3);
  Sleep(100);
  SleepMilliseconds(0);
  // Sleep takes milliseconds as SleepMilliseconds does, and both reach the clock in microseconds.
  EXPECT_EQ(clock.Sleeps(), (std::vector<std::int64_t>{3000, 100'000, 0}));
  // The yield moves the clock by its step, so that spinning waits end.
  EXPECT_EQ(GetMicrosecondClock(), 5'001'999 + 103'000 + 100);

  SetPlatformClock(nullptr);
  EXPECT_NE(&CurrentPlatformClock(), &clock);
}

TEST_F(ClockTest, MillisecondClockWrapsAndTickCountIsNeverZero) {
  ManualClock clock(0);
  SetPlatformClock(&clock);
  EXPECT_EQ(GetMillisecondClock(), 0);
  EXPECT_EQ(GetTickCount(), 1u);

  // 2^32 s plus 7 s is 2^32·1000 + 7 ms; the millisecond reading wraps modulo 2^32 and gives 7.
  clock.Set((std::int64_t{1} << 32) * 1000 + 7'000);
  EXPECT_EQ(GetMillisecondClock(), 7);
  EXPECT_EQ(GetTickCount(), 7u);
  clock.Set((std::int64_t{1} << 31) * 1000);
  // 2^31 ms lands on the sign bit of the 32-bit result.
  EXPECT_EQ(GetMillisecondClock(), INT_MIN);
  clock.Set((std::int64_t{1} << 32) * 1000);
  // At exactly 2^32 ms the tick count would be 0, so it reports 1 instead.
  EXPECT_EQ(GetTickCount(), 1u);
}

TEST_F(ClockTest, RealClockDoesNotGoBack) {
  const std::int64_t first = GetMicrosecondClock();
  SleepMilliseconds(1);
  EXPECT_GT(GetMicrosecondClock(), first);
}

// Sleeps of 1 ms while more than 4 ms remain, then only yields until the end.
void ExpectWaitPattern(ManualClock& clock, int milliseconds, std::int64_t start) {
  const auto& sleeps = clock.Sleeps();
  // For example, 16 ms gives 12 sleeps of 1000 µs, and the last 4000 µs are spun; 4 ms or less is
  // spun entirely.
  const int whole = milliseconds > 4 ? milliseconds - 4 : 0;
  ASSERT_GE(static_cast<int>(sleeps.size()), whole) << milliseconds;
  for (int i = 0; i < static_cast<int>(sleeps.size()); ++i) {
    EXPECT_EQ(sleeps[i], i < whole ? 1000 : 0) << milliseconds << " ms, sleep " << i;
  }
  // The spin must stop exactly at the requested end, never past it.
  EXPECT_EQ(clock.NowMicroseconds(), start + std::int64_t{milliseconds} * 1000) << milliseconds;
}

TEST_F(ClockTest, WaitSleepsInMillisecondStepsThenSpinsToTheEnd) {
  for (int milliseconds : {0, 1, 4, 5, 16, 1500}) {
    ManualClock clock(2'000'000);
    SetPlatformClock(&clock);
    WaitMilliseconds(milliseconds);
    ExpectWaitPattern(clock, milliseconds, 2'000'000);
  }
}

TEST_F(ClockTest, ExactlyFourMillisecondsLeftAreSpunNotSlept) {
  // The yield step here is 250 µs.
  ManualClock clock(2'000'500, 250);
  SetPlatformClock(&clock);
  WaitMilliseconds(6);  // sleeps with 6000 and 5000 µs left; 4000 left is spun
  ASSERT_GE(clock.Sleeps().size(), 3u);
  EXPECT_EQ(clock.Sleeps()[0], 1000);
  EXPECT_EQ(clock.Sleeps()[1], 1000);
  EXPECT_EQ(clock.Sleeps()[2], 0);
  // That is 2'000'500 + 6000: two sleeps, then 16 yields of 250 µs cover the last 4000 µs exactly.
  EXPECT_EQ(clock.NowMicroseconds(), 2'006'500);
}

using WaitTest = PlatformTest;

TEST_F(WaitTest, WaitKeepsItsPatternWhileEventsArePumped) {
  ManualClock clock(3'000'000);
  SetPlatformClock(&clock);
  WaitMilliseconds(16);
  ExpectWaitPattern(clock, 16, 3'000'000);
}

TEST_F(WaitTest, WaitReturnsAtOnceWhenTheWindowIsClosed) {
  ManualClock clock;
  SetPlatformClock(&clock);
  RequestWindowClose();
  WaitMilliseconds(1500);
  // A close requested before the wait makes it return without a single sleep or yield.
  EXPECT_TRUE(clock.Sleeps().empty());
}

// Asks for a close after a number of sleeps, as a user closing the window
// in the middle of a wait would.
class ClosingClock final : public PlatformClock {
 public:
  explicit ClosingClock(int close_after) : closeAfter_(close_after) {}
  std::int64_t NowMicroseconds() override { return inner_.NowMicroseconds(); }
  void SleepMicroseconds(std::int64_t microseconds) override {
    inner_.SleepMicroseconds(microseconds);
    // The check runs after the sleep is recorded, so the close arrives after exactly closeAfter_
    // sleeps.
    if (static_cast<int>(inner_.Sleeps().size()) == closeAfter_) RequestWindowClose();
  }
  const ManualClock& Inner() const { return inner_; }

 private:
  ManualClock inner_;
  int closeAfter_;
};

TEST_F(WaitTest, WaitEndsEarlyWhenACloseArrivesWhileWaiting) {
  ClosingClock clock(5);
  SetPlatformClock(&clock);
  WaitMilliseconds(1500);
  // No yield follows the fifth sleep, so the wait checks for a close between steps.
  EXPECT_EQ(clock.Inner().Sleeps(), (std::vector<std::int64_t>(5, 1000)));
  EXPECT_TRUE(WasWindowCloseRequested());
}

}  // namespace
}  // namespace zark::test
