// Arbitrary bytes to the in-memory sound loader (WAV and the libsndfile
// formats, Ogg Vorbis, Ogg Opus, MP3), decoded whole and streamed: a loaded
// sound is played looping and rendered for a while.
#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/images/graphs.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sounds.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/wav_writer.h"

namespace {

// One silent MPEG-1 layer III frame (128 kbit/s, 44.1 kHz), repeated.
std::string SilentMp3() {
  std::string frame("\xFF\xFB\x90\x00", 4);
  frame.resize(417, '\0');
  std::string out;
  for (int i = 0; i < 8; ++i) out += frame;
  return out;
}

// A short MS-ADPCM WAV: coded blocks, the last one padded, and a "fact"
// chunk that states the sound's own length.
std::string AdpcmWav() {
  const std::string path = (std::filesystem::temp_directory_path() / "zark-seed.wav").string();
  SF_INFO info{};
  info.samplerate = 11025;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return {};
  std::vector<float> samples(700);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 40 < 20) ? 0.25f : -0.25f;
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(
      {zark::test::EncodeWav16(2, 22050, 300,
                               [](int f, int c) { return static_cast<std::int16_t>(f * 100 + c); }),
       zark::test::EncodeRampWav(48000, 200), SilentMp3(), AdpcmWav(),
       std::string("OggS\0\x02", 6) + std::string(60, '\0')});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<float> out(2 * 4096);
  for (const int kind : {0, 2}) {
    SetSoundDataKind(kind);
    const int sound = LoadSoundFromImageInMemory(data, static_cast<std::int64_t>(size));
    if (sound == -1) continue;
    (void)SetSoundLoopPositionSamples(3, sound);
    (void)SetSoundFrequency(GetSoundFrequency(sound) * 3 / 2, sound);
    (void)StartSoundPlayback(sound, 3, 1);
    RenderSoundMix(out.data(), 4096);
    (void)ReleaseLibraryHandle(sound);
  }
  SetSoundDataKind(0);
  return 0;
}
