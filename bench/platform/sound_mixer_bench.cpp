// One second of 48 kHz output from 32 looping voices of 44.1 kHz sounds
// (every voice resampled, every voice's gain ramping all the time), against
// summing 32 ready 48 kHz stereo buffers into the output in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/sound_mixer.h"
#include "platform/sounds.h"
#include "tests/support/wav_writer.h"

namespace {

constexpr int kVoices = 32;
constexpr int kSecond = 48000;
constexpr int kBlock = 1024;

void BM_Mix32ResampledVoicesWithRamps(benchmark::State& state) {
  const std::string bytes = zark::test::EncodeWavFloat(
      2, 44100, 44100, [](int frame, int channel) { return ((frame + channel) % 100) / 1000.0f; });
  std::vector<int> voices;
  for (int i = 0; i < kVoices; ++i) {
    const int sound =
        LoadSoundFromImageInMemory(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    (void)SetSoundFrequency(44100 + i * 37, sound);
    (void)StartSoundPlayback(sound, 3, 1);
    voices.push_back(sound);
  }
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
