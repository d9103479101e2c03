#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/sound/sound_mixer.h"
#include "platform/sound/sounds.h"
#include "tests/platform/sound_test_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

namespace {

// The device pulls the mix at real-time pace (SDL's dummy driver) and the
// capture hook writes what it played: a sound started later is heard later.
TEST(SoundCapture, TheDeviceWritesWhatItPlaysInOrder) {
  zark::test::TempDir dir;
  const std::string path = (dir.Path() / "capture.wav").string();
  setenv("ZARK_AUDIO_CAPTURE", path.c_str(), 1);
  ASSERT_TRUE(OpenSoundOutput());
  unsetenv("ZARK_AUDIO_CAPTURE");
  const int quiet = zark::test::LoadSoundBytes(
      zark::test::EncodeWavFloat(1, 48000, 48000, [](int, int) { return 0.125f; }), 0);
  const int loud = zark::test::LoadSoundBytes(
      zark::test::EncodeWavFloat(1, 48000, 4800, [](int, int) { return 0.5f; }), 0);
  // Waits (at most ten seconds) for the device to have pulled the mix so far.
  const auto waitFor = [](auto done) {
    for (int i = 0; i < 1000 && !done(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  ASSERT_EQ(StartSoundPlayback(quiet, 3, 1), 0);
  waitFor([&] { return GetSoundPositionSamples(quiet) > 4800; });
  ASSERT_EQ(StartSoundPlayback(loud, 1, 1), 0);
  waitFor([&] { return IsSoundPlaying(loud) == 0; });
  CloseSoundOutput();
  (void)DeleteAllSounds(0);

  std::ifstream in(path, std::ios::binary);
  const std::string wav(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  std::uint32_t dataBytes = 0;
  std::memcpy(&dataBytes, wav.data() + 40, 4);
  EXPECT_EQ(dataBytes, wav.size() - 44);
  const auto* samples = reinterpret_cast<const float*>(wav.data() + 44);
  const std::size_t count = (wav.size() - 44) / sizeof(float);
  std::size_t firstQuiet = count;
  std::size_t firstLoud = count;
  for (std::size_t i = 0; i < count; ++i) {
    if (firstQuiet == count && samples[i] == 0.125f) firstQuiet = i;
    if (firstLoud == count && samples[i] == 0.625f) firstLoud = i;
  }
  ASSERT_LT(firstQuiet, count);
  ASSERT_LT(firstLoud, count);
  EXPECT_LT(firstQuiet, firstLoud);
}

}  // namespace
