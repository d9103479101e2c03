// Streamed voices with their decoding kept ahead on its own thread:
// - the device callback's cost per block of 1024 frames for 32 looping
//   streamed voices (44.1 kHz, every one resampled), with the rings ready;
// - the main thread's longest wait on the mixer's lock while a paced audio
//   thread mixes 32 streams whose decoder sleeps 2 ms in every read (a slow
//   disk). Argument 1 decodes on the decoding thread; 0 decodes in the mix
//   under the lock, as the mix does without the thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/platform/looping_voices.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_stream.h"
#include "platform/sound/sounds.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kVoices = 32;
constexpr int kBlock = 1024;

void BM_CallbackBlock32Streams(benchmark::State& state) {
  StartSoundDecoding();
  const std::vector<int> voices = StartLoopingVoices(kVoices, 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::vector<float> out(2 * kBlock);
  const std::int64_t starved = CountStarvedSoundBlocks();
  for (auto _ : state) {
    const auto begin = Clock::now();
    RenderSoundMix(out.data(), kBlock);
    const auto end = Clock::now();
    benchmark::DoNotOptimize(out.data());
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    // The device asks every 21 ms; a short rest lets the rings refill.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  state.counters["starved_blocks"] = static_cast<double>(CountStarvedSoundBlocks() - starved);
  StopSoundDecoding();
  (void)DeleteAllSounds(0);
}
BENCHMARK(BM_CallbackBlock32Streams)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

class SleepingDecoder : public SoundDecoder {
 public:
  explicit SleepingDecoder(std::unique_ptr<SoundDecoder> inner) : inner_(std::move(inner)) {
    channels_ = inner_->Channels();
    rate_ = inner_->Rate();
    totalFrames_ = inner_->TotalFrames();
  }
  std::int64_t Read(float* out, std::int64_t frames) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return inner_->Read(out, frames);
  }
  bool Seek(std::int64_t frame) override { return inner_->Seek(frame); }

 private:
  std::unique_ptr<SoundDecoder> inner_;
};

std::unique_ptr<SoundDecoder> Sleeping(std::unique_ptr<SoundDecoder> decoder) {
  return std::make_unique<SleepingDecoder>(std::move(decoder));
}

void BM_MainThreadLongestWait(benchmark::State& state) {
  const bool threaded = state.range(0) == 1;
  SetSoundDecoderWrapper(Sleeping);
  if (threaded) StartSoundDecoding();
  const std::vector<int> voices = StartLoopingVoices(kVoices, 2);
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> out(2 * kBlock);
    const auto period = std::chrono::microseconds(1000000 * kBlock / 48000);
    auto next = Clock::now();
    while (!stop.load()) {
      RenderSoundMix(out.data(), kBlock);
      next += period;
      std::this_thread::sleep_until(next);
    }
  });
  double longest = 0.0;
  double total = 0.0;
  std::int64_t calls = 0;
  int volume = 0;
  for (auto _ : state) {
    volume = (volume + 7) % 255;
    const auto begin = Clock::now();
    (void)SetSoundVolume(volume, voices[static_cast<std::size_t>(calls % kVoices)]);
    const double waited = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
    longest = std::max(longest, waited);
    total += waited;
    ++calls;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  stop.store(true);
  audio.join();
  state.counters["longest_wait_us"] = longest;
  state.counters["mean_wait_us"] = total / static_cast<double>(std::max<std::int64_t>(calls, 1));
  if (threaded) StopSoundDecoding();
  SetSoundDecoderWrapper(nullptr);
  (void)DeleteAllSounds(0);
}
BENCHMARK(BM_MainThreadLongestWait)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(5000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
