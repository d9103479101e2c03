// Whole-program run with the audio capture hook: the device runs headless and
// its output lands in the file as a float stereo WAV.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"

namespace {

// The device's own pace (paced frames), and the game's frames driving the
// mix: thirty frames are then exactly half a second of sound.
TEST(AudioCaptureRunTest, TheHeadlessDeviceWritesItsOutput) {
  struct Case {
    const char* name;
    std::vector<std::string> hooks;
    std::uint32_t exactBytes;  // 0: any whole number of frames
  };
  const Case cases[] = {
      {"device", {"ZARK_NO_PACING=0", "ZARK_AUDIO_CAPTURE_FRAMES=0"}, 0},
      {"frames", {}, 30 * 800 * 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zark::test::TempDir game;
    zark::test::WriteLeastGame(game);
    game.Write("Game.ini",
               "[DEFAULT]\r\r\nStart=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=3\r\n"
               "FrameSkip=0\r\n");
    const std::string capture = game.Text() + "capture.wav";
    std::vector<std::string> environment = {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30",
                                            "ZARK_AUDIO_CAPTURE=" + capture};
    environment.insert(environment.end(), c.hooks.begin(), c.hooks.end());
    const zark::test::PlayerRunResult run =
        zark::test::RunPlayerProcess(game.Path(), {}, environment);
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
    EXPECT_GT(dataBytes, 0u);
    EXPECT_EQ(dataBytes % 8, 0u);
    if (c.exactBytes != 0) {
      EXPECT_EQ(dataBytes, c.exactBytes);
    }
  }
}

}  // namespace
