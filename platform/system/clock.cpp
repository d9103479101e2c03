#include "platform/system/clock.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

namespace {

class MonotonicClock final : public PlatformClock {
 public:
  std::int64_t NowMicroseconds() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
  }

  void SleepMicroseconds(std::int64_t microseconds) override {
    if (microseconds <= 0) {
      sched_yield();
      return;
    }
    timespec rest{static_cast<time_t>(microseconds / 1'000'000),
                  static_cast<long>(microseconds % 1'000'000) * 1000};
    // A signal must not cut the sleep short: pacing relies on its length.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &rest, &rest) == EINTR) {
    }
  }
};

MonotonicClock gMonotonicClock;
PlatformClock* gInstalledClock = &gMonotonicClock;

}  // namespace

void ManualClock::SleepMicroseconds(std::int64_t microseconds) {
  const std::int64_t recorded = microseconds > 0 ? microseconds : 0;
  sleeps_.push_back(recorded);
  now_ += recorded > 0 ? recorded : yieldStep_;
}

void SetPlatformClock(PlatformClock* clock) {
  gInstalledClock = clock != nullptr ? clock : &gMonotonicClock;
}

PlatformClock& CurrentPlatformClock() { return *gInstalledClock; }

int GetMillisecondClock() {
  // Wrap through the unsigned type: the low 32 bits, as a tick counter gives.
  const auto ms = static_cast<std::uint64_t>(gInstalledClock->NowMicroseconds() / 1000);
  return static_cast<int>(static_cast<std::uint32_t>(ms));
}

std::int64_t GetMicrosecondClock() { return gInstalledClock->NowMicroseconds(); }

std::uint32_t GetTickCount() {
  const auto ms = static_cast<std::uint32_t>(
      static_cast<std::uint64_t>(gInstalledClock->NowMicroseconds() / 1000));
  // Callers use it to replace a random state of 0, so 0 itself must not come.
  return ms != 0 ? ms : 1;
}

void SleepMilliseconds(int milliseconds) {
  gInstalledClock->SleepMicroseconds(milliseconds > 0 ? std::int64_t{milliseconds} * 1000 : 0);
}

void Sleep(int milliseconds) { SleepMilliseconds(milliseconds); }
