// The loading screen of a whole headless run, seen through the screenshot
// hook: every loading frame of start-up and the first title build is written
// as a PNG and read back here.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/images/graphs.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test::loading_screen_run {

constexpr std::uint32_t kBaseColour = 0x3060A0;
constexpr std::uint32_t kGaugeColour = 0xF0F000;
constexpr int kGaugeX = 20;
constexpr int kGaugeY = 400;
constexpr int kGaugeWidth = 200;
// Start-up: the fade-in -100..0 (11 frames), then 7, 12 and 17; the first
// title build: 16 steps from 20 to 100, then the fade-out 100..190.
constexpr int kFadeInFrames = 11;
constexpr int kGaugeFrames = 20;  // 0, 7, 12, 17, 20, ... 100
constexpr int kLoadingFrames = kFadeInFrames + 3 + 16 + 4;

// The frame's pixels along the gauge's middle row: how many show the gauge,
// and the colour of the base image beside it.
struct Frame {
  int gaugePixels = 0;
  std::uint32_t base = 0;
};

Frame ReadFrame(const std::filesystem::path& file) {
  Frame frame;
  const int graph = LoadGraphFromFile(file.string());
  EXPECT_NE(graph, -1) << file;
  for (int x = 0; x < 640; ++x) {
    if (PixelColour(graph, x, kGaugeY + 4) == kGaugeColour) ++frame.gaugePixels;
  }
  frame.base = PixelColour(graph, 320, 240);
  (void)ReleaseLibraryHandle(graph);
  return frame;
}

// A game with a loading image, a gauge and both fades, run headless for
// `frames` game frames with every loading frame written to `shots`.
void RunGameWithLoadingScreen(const TempDir& shots, int frames,
                              const std::vector<std::string>& hooks = {}) {
  TempDir game;
  zark::test::WriteLeastGame(game);
  zark::test::GameDatContents contents = zark::test::DefaultGameDatContents();
  contents.texts[9] = "Picture/loading.png";
  contents.texts[10] = "Picture/gauge.png";
  contents.values[19] = kGaugeX;
  contents.values[20] = kGaugeY;
  contents.options[33] = 3;  // fade in and out
  game.Write("Data/BasicData/Game.dat", zark::test::AsText(zark::test::WriteGameDat(contents)));
  ASSERT_TRUE(
      zark::test::WriteSolidPng(game.Path() / "Data/Picture/loading.png", 640, 480, kBaseColour));
  ASSERT_TRUE(zark::test::WriteSolidPng(game.Path() / "Data/Picture/gauge.png", kGaugeWidth, 8,
                                        kGaugeColour));

  std::vector<std::string> env = {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(frames),
                                  "ZARK_SCREENSHOT_FRAMES=1,2",
                                  "ZARK_SCREENSHOT_DIR=" + shots.Text()};
  env.insert(env.end(), hooks.begin(), hooks.end());
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(game.Path(), {}, env);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("[Error!]"), std::string::npos) << run.errors;
}

std::filesystem::path LoadingFrame(const TempDir& shots, int k) {
  return shots.Path() / ("loading-" + std::to_string(k) + ".png");
}

TEST(LoadingScreenRunTest, GaugeGrowsStepByStepBetweenTheFades) {
  TempDir shots;
  RunGameWithLoadingScreen(shots, 2);
  if (HasFatalFailure()) return;

  const auto loading = [&](int k) { return LoadingFrame(shots, k); };
  ASSERT_TRUE(std::filesystem::exists(loading(kLoadingFrames)));
  EXPECT_FALSE(std::filesystem::exists(loading(kLoadingFrames + 1)));
  EXPECT_TRUE(std::filesystem::exists(shots.Path() / "frame-1.png"));
  EXPECT_TRUE(std::filesystem::exists(shots.Path() / "frame-2.png"));

  // The fade-in thins the black layer: from black to the full base image.
  EXPECT_EQ(ReadFrame(loading(1)).base, 0u);
  const std::uint32_t halfway = ReadFrame(loading(6)).base;
  EXPECT_GT(halfway & 0xFF, 0u);
  EXPECT_LT(halfway & 0xFF, kBaseColour & 0xFF);

  // Each gauge step shows more of the gauge than the one before: two screen
  // pixels per per cent of a 200-pixel gauge.
  int previous = -1;
  for (int k = kFadeInFrames; k < kFadeInFrames + kGaugeFrames; ++k) {
    const Frame frame = ReadFrame(loading(k));
    EXPECT_EQ(frame.base, kBaseColour) << k;
    EXPECT_GT(frame.gaugePixels, previous) << k;
    previous = frame.gaugePixels;
  }
  EXPECT_EQ(ReadFrame(loading(kFadeInFrames)).gaugePixels, 0);
  EXPECT_EQ(ReadFrame(loading(kFadeInFrames + 1)).gaugePixels, 14);
  EXPECT_EQ(previous, kGaugeWidth);

  // The fade-out darkens the full gauge and the base image.
  const Frame last = ReadFrame(loading(kLoadingFrames));
  EXPECT_LT(last.base & 0xFF, (kBaseColour & 0xFF) / 4);
}

// A return to the title builds the game again behind the loading screen: the
// gauge grows from the start once more.
TEST(LoadingScreenRunTest, TitleRestartBuildsTheGameAgain) {
  TempDir shots;
  RunGameWithLoadingScreen(shots, 4, {"ZARK_TITLE_RESTART_AFTER_FRAMES=2"});
  if (HasFatalFailure()) return;
  std::vector<int> gauge;
  for (int k = 1; std::filesystem::exists(LoadingFrame(shots, k)); ++k)
    gauge.push_back(ReadFrame(LoadingFrame(shots, k)).gaugePixels);
  // The title build starts its gauge at 20 per cent (40 pixels); start-up's
  // own steps (7 per cent: 14 pixels) are not shown again.
  const auto first = std::find(gauge.begin(), gauge.end(), 40);
  ASSERT_NE(first, gauge.end());
  const auto second = std::find(first + 1, gauge.end(), 40);
  ASSERT_NE(second, gauge.end());
  EXPECT_EQ(std::count(gauge.begin(), gauge.end(), 14), 1);
  EXPECT_NE(std::find(first, second, kGaugeWidth), second);
  EXPECT_NE(std::find(second, gauge.end(), kGaugeWidth), gauge.end());
}

}  // namespace zark::test::loading_screen_run
