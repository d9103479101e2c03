/*
 * Builds WAV file bytes in memory: little-endian integers, a RIFF header for PCM and float data
 * with interleaved samples, and a hand-made mono MS-ADPCM file with its coefficients and fact
 * chunk.
 */
#include "tests/support/wav_writer.h"

#include <cstring>

namespace zark::test {

void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  // For 0x12345678 and 4 bytes, this appends 78 56 34 12.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

namespace {

std::string Header(int format, int channels, int rate, int bits, std::uint32_t dataBytes) {
  std::string out = "RIFF";
  // The size counts what follows: 4 bytes of "WAVE", 24 of the fmt chunk and 8 of the data header,
  // so 36 plus the data.
  PutLittle(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLittle(out, 16, 4);
  PutLittle(out, static_cast<std::uint32_t>(format), 2);
  PutLittle(out, static_cast<std::uint32_t>(channels), 2);
  PutLittle(out, static_cast<std::uint32_t>(rate), 4);
  // Stereo 16-bit at 44100 gives 176400 bytes a second and 4 bytes a frame.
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
      // Channels interleave within a frame; the cast keeps the bits, so -1 is stored as FF FF.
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

std::string EncodeMsAdpcmWav(int rate, int blocks, int statedFrames) {
  constexpr int kBlockBytes = 256;
  // A block has a 7-byte header holding two samples, then two 4-bit samples a byte: (256 - 7) * 2
  // + 2 = 500.
  constexpr int kFramesPerBlock = (kBlockBytes - 7) * 2 + 2;
  // The seven standard predictor pairs.
  constexpr int kCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                       {240, 0}, {460, -208}, {392, -232}};
  const auto dataBytes = static_cast<std::uint32_t>(blocks * kBlockBytes);
  std::string out = "RIFF";
  // The size counts "WAVE", the 50-byte fmt chunk, the 4-byte fact chunk and the data header, each
  // chunk with 8 header bytes.
  PutLittle(out, 4 + (8 + 50) + (8 + 4) + 8 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLittle(out, 50, 4);
  PutLittle(out, 2, 2);  // MS-ADPCM
  PutLittle(out, 1, 2);
  PutLittle(out, static_cast<std::uint32_t>(rate), 4);
  // For rate 22050, this is 22050 * 256 / 500 = 11289, rounded down.
  PutLittle(out, static_cast<std::uint32_t>(rate * kBlockBytes / kFramesPerBlock), 4);
  PutLittle(out, kBlockBytes, 2);
  PutLittle(out, 4, 2);   // bits a sample
  // The extension holds the frames per block, the pair count and seven 4-byte pairs: 2 + 2 + 28 =
  // 32, which makes the fmt chunk 16 + 2 + 32 = 50.
  PutLittle(out, 32, 2);  // the extension's size
  PutLittle(out, kFramesPerBlock, 2);
  PutLittle(out, 7, 2);
  for (const auto& pair : kCoefficients) {
    PutLittle(out, static_cast<std::uint16_t>(pair[0]), 2);
    PutLittle(out, static_cast<std::uint16_t>(pair[1]), 2);
  }
  out += "fact";
  PutLittle(out, 4, 4);
  PutLittle(out, static_cast<std::uint32_t>(statedFrames), 4);
  out += "data";
  PutLittle(out, dataBytes, 4);
  for (int b = 0; b < blocks; ++b) {
    // Predictor 0, step 16, the first two samples; then nibbles that step up
    // and down in turn.
    std::string block;
    block.push_back(0);
    PutLittle(block, 16, 2);
    PutLittle(block, 1000, 2);
    PutLittle(block, 1000, 2);
    while (block.size() < kBlockBytes) block.push_back(block.size() % 32 < 16 ? '\x11' : '\xFF');
    out += block;
  }
  return out;
}

}  // namespace zark::test
