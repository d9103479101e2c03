// WAV files for tests, benchmarks and the demo game, written by our own code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zark::test {

// Appends the low `bytes` bytes of `value`, least significant first, as RIFF
// files store their integers.
void PutLittle(std::string& out, std::uint32_t value, int bytes);

// 16-bit PCM WAV bytes: `frames` frames of `channels` channels at `rate`;
// sample(frame, channel) gives each value.
std::string EncodeWav16(int channels, int rate, int frames,
                        const std::function<std::int16_t(int frame, int channel)>& sample);

// 32-bit float WAV bytes, as above.
std::string EncodeWavFloat(int channels, int rate, int frames,
                           const std::function<float(int frame, int channel)>& sample);

// A mono float WAV whose frame n holds n / 65536 (a ramp that names its frame).
std::string EncodeRampWav(int rate, int frames);

// A mono MS-ADPCM WAV of `blocks` blocks of 500 frames (a quiet square wave)
// whose "fact" chunk states `statedFrames`, as sound recorders state the
// sound's own length within the padded last block.
std::string EncodeMsAdpcmWav(int rate, int blocks, int statedFrames);

}  // namespace zark::test
