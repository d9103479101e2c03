// Whole-program run with the audio capture hook: the device runs headless and
// its output lands in the file as a float stereo WAV.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(AudioCaptureRunTest, TheHeadlessDeviceWritesItsOutput) {
  zark::test::TempDir game;
  zark::test::WriteLeastGame(game);
  game.Write("Game.ini",
             "[DEFAULT]\r\r\nStart=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=3\r\n"
             "FrameSkip=0\r\n");
  const std::string capture = game.Text() + "capture.wav";
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30", "ZARK_AUDIO_CAPTURE=" + capture});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string wav = game.Read("capture.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  std::uint32_t rate = 0;
  std::uint32_t dataBytes = 0;
  std::memcpy(&rate, wav.data() + 24, 4);
  std::memcpy(&dataBytes, wav.data() + 40, 4);
  EXPECT_EQ(rate, 48000u);
  EXPECT_EQ(dataBytes, wav.size() - 44);
  // Thirty frames are half a second: the device ran for at least a part of it.
  EXPECT_GT(dataBytes, 0u);
  EXPECT_EQ(dataBytes % 8, 0u);
}

}  // namespace
