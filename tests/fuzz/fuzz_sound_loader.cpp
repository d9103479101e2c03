// Arbitrary bytes to the in-memory sound loader (WAV and the libsndfile
// formats, Ogg Vorbis, Ogg Opus, MP3), decoded whole and streamed: a loaded
// sound is played looping and rendered for a while.
#include <cstddef>
#include <cstdint>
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(
      {zark::test::EncodeWav16(2, 22050, 300,
                               [](int f, int c) { return static_cast<std::int16_t>(f * 100 + c); }),
       zark::test::EncodeRampWav(48000, 200), SilentMp3(),
       zark::test::EncodeMsAdpcmWav(11025, 2, 700),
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
