// The voices the sound benchmarks mix: `count` looping 44.1 kHz stereo
// sounds, each at a slightly different speed so that every one resamples.
// Loaded with sound data kind `dataKind` (0 decoded in memory, 2 streamed);
// the kind is put back to 0 afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/sounds.h"
#include "tests/support/wav_writer.h"

inline std::vector<int> StartLoopingVoices(int count, int dataKind) {
  const std::string bytes = zark::test::EncodeWavFloat(
      2, 44100, 44100, [](int frame, int channel) { return ((frame + channel) % 100) / 1000.0f; });
  SetSoundDataKind(dataKind);
  std::vector<int> voices;
  for (int i = 0; i < count; ++i) {
    const int sound =
        LoadSoundFromImageInMemory(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    (void)SetSoundFrequency(44100 + i * 37, sound);
    (void)StartSoundPlayback(sound, 3, 1);
    voices.push_back(sound);
  }
  SetSoundDataKind(0);
  return voices;
}
