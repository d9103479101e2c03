// One second of 48 kHz output from 32 looping voices of 44.1 kHz sounds
// (every voice resampled, every voice's gain ramping all the time), against
// summing 32 ready 48 kHz stereo buffers into the output in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/platform/looping_voices.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sounds.h"

namespace {

constexpr int kVoices = 32;
constexpr int kSecond = 48000;
constexpr int kBlock = 1024;

void BM_Mix32ResampledVoicesWithRamps(benchmark::State& state) {
  const std::vector<int> voices = StartLoopingVoices(kVoices, 0);
  std::vector<float> out(2 * kBlock);
  int volume = 0;
  for (auto _ : state) {
    for (int done = 0; done < kSecond; done += kBlock) {
      // A new volume every block keeps every voice's ramp running.
      volume = (volume + 7) % 255;
      for (const int sound : voices) (void)SetSoundVolume(volume, sound);
      RenderSoundMix(out.data(), kBlock);
    }
    benchmark::DoNotOptimize(out.data());
  }
  (void)DeleteAllSounds(0);
}
BENCHMARK(BM_Mix32ResampledVoicesWithRamps)->Unit(benchmark::kMillisecond);

void BM_Sum32ReadyBuffers(benchmark::State& state) {
  std::vector<std::vector<float>> buffers(kVoices, std::vector<float>(2 * kSecond, 0.01f));
  std::vector<float> out(2 * kBlock);
  for (auto _ : state) {
    for (int done = 0; done < kSecond; done += kBlock) {
      std::fill(out.begin(), out.end(), 0.0f);
      for (const auto& buffer : buffers) {
        const float* in = buffer.data() + 2 * (done % (kSecond - kBlock));
        for (int i = 0; i < 2 * kBlock; ++i) out[static_cast<std::size_t>(i)] += in[i];
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Sum32ReadyBuffers)->Unit(benchmark::kMillisecond);

}  // namespace
