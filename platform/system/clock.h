// Time for pacing, timers and seeds. Every reading and every sleep goes
// through one installed clock, so tests replace it with a ManualClock and
// check pacing exactly instead of against wall time.
#pragma once

#include <cstdint>
#include <vector>

class PlatformClock {
 public:
  virtual ~PlatformClock() = default;
  // Microseconds on a monotonic scale; only differences have meaning.
  virtual std::int64_t NowMicroseconds() = 0;
  // Sleeps at least `microseconds`; 0 (or less) only yields the processor.
  virtual void SleepMicroseconds(std::int64_t microseconds) = 0;
};

// A clock that moves only when told to or when slept on. A sleep advances it
// by its length; a yield (a sleep of 0) advances it by the yield step, so
// that a wait that spins on the clock still ends. Every sleep is recorded.
class ManualClock final : public PlatformClock {
 public:
  explicit ManualClock(std::int64_t start_microseconds = 1'000'000,
                       std::int64_t yieldStep_microseconds = 100)
      : now_(start_microseconds), yieldStep_(yieldStep_microseconds) {}

  std::int64_t NowMicroseconds() override { return now_; }
  void SleepMicroseconds(std::int64_t microseconds) override;

  void Advance(std::int64_t microseconds) { now_ += microseconds; }
  void Set(std::int64_t microseconds) { now_ = microseconds; }
  // The argument of every sleep since construction or the last ClearSleeps
  // (0 for a yield).
  const std::vector<std::int64_t>& Sleeps() const { return sleeps_; }
  void ClearSleeps() { sleeps_.clear(); }

 private:
  std::int64_t now_;
  std::int64_t yieldStep_;
  std::vector<std::int64_t> sleeps_;
};

// Installs `clock` for every reading and sleep below; nullptr restores the
// real clock (CLOCK_MONOTONIC). The caller keeps `clock` alive while it is
// installed.
void SetPlatformClock(PlatformClock* clock);
PlatformClock& CurrentPlatformClock();

// Milliseconds as a 32-bit count that wraps like a tick counter; take
// differences of two readings with MillisecondsBetween.
int GetMillisecondClock();
// Milliseconds from reading `from` to reading `to` of GetMillisecondClock,
// also across its wrap, without signed overflow.
inline int MillisecondsBetween(int from, int to) {
  return static_cast<int>(static_cast<unsigned>(to) - static_cast<unsigned>(from));
}
// The performance counter: microseconds, 64-bit.
std::int64_t GetMicrosecondClock();
// A millisecond tick count for seeds; never 0.
std::uint32_t GetTickCount();
// Sleeps `milliseconds`; 0 or less yields the processor once.
void SleepMilliseconds(int milliseconds);
// The plain sleep of the shutdown; the same as SleepMilliseconds.
void Sleep(int milliseconds);
