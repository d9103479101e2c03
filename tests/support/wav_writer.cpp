#include "tests/support/wav_writer.h"

#include <cstring>

namespace zark::test {
namespace {

void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Header(int format, int channels, int rate, int bits, std::uint32_t dataBytes) {
  std::string out = "RIFF";
  PutLittle(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLittle(out, 16, 4);
  PutLittle(out, static_cast<std::uint32_t>(format), 2);
  PutLittle(out, static_cast<std::uint32_t>(channels), 2);
  PutLittle(out, static_cast<std::uint32_t>(rate), 4);
  PutLittle(out, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  PutLittle(out, static_cast<std::uint32_t>(channels * bits / 8), 2);
  PutLittle(out, static_cast<std::uint32_t>(bits), 2);
  out += "data";
  PutLittle(out, dataBytes, 4);
  return out;
}

}  // namespace

std::string EncodeWav16(int channels, int rate, int frames,
                        const std::function<std::int16_t(int frame, int channel)>& sample) {
  const auto dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
  std::string out = Header(1, channels, rate, 16, dataBytes);
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      PutLittle(out, static_cast<std::uint16_t>(sample(f, c)), 2);
    }
  }
  return out;
}

std::string EncodeWavFloat(int channels, int rate, int frames,
                           const std::function<float(int frame, int channel)>& sample) {
  const auto dataBytes = static_cast<std::uint32_t>(frames * channels * 4);
  std::string out = Header(3, channels, rate, 32, dataBytes);
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const float value = sample(f, c);
      std::uint32_t bits = 0;
      std::memcpy(&bits, &value, 4);
      PutLittle(out, bits, 4);
    }
  }
  return out;
}

std::string EncodeRampWav(int rate, int frames) {
  return EncodeWavFloat(1, rate, frames,
                        [](int frame, int) { return static_cast<float>(frame) / 65536.0f; });
}

}  // namespace zark::test
