// Screen transitions on a small headless screen: a red old screen vanishes
// over a blue new scene, frame by frame as the frame step drives it (the
// command starts the transition in the update phase, AppState::Update runs
// after it, then the draw phase draws the scene and the transition over it).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/images/graphs.h"
#include "platform/system/platform.h"
#include "platform/window/display.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace {

using zark::test::IsValidGraph;
using zark::test::PixelColour;
using zark::test::TempDir;

constexpr int kWidth = 64;
constexpr int kHeight = 32;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;

std::string gRuleName;

int Red(std::uint32_t colour) { return static_cast<int>((colour >> 16) & 0xFF); }
int Blue(std::uint32_t colour) { return static_cast<int>(colour & 0xFF); }

class TransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShutDownPlatform();
    zark::test::RestoreDefaultPlatformSettings();
    (void)SetScreenModeSize(kWidth, kHeight, 32, 60);
    ASSERT_EQ(InitializePlatform(), 0);
    gScreenWidth = kWidth;
    gScreenHeight = kHeight;
    gWindowScale = 1;
    gFramePeriod = 1;
    gGameDataPath = data_.Text() + "Data/";
    AppStateServices services;
    services.transitionRuleName = [](int) { return gRuleName; };
    SetAppStateServices(services);
    gRuleName = "rule.png";
    // Dark on the left, light on the right: the left goes first.
    ASSERT_TRUE(
        zark::test::WritePng(data_.Path() / "Data/rule.png", kWidth, kHeight, [](int x, int) {
          const std::uint32_t grey = x * 255 / (kWidth - 1);
          return (grey << 16) | (grey << 8) | grey;
        }));
    gAppState = AppState{};
    gAppState.CreateTransitionScreens();
  }
  void TearDown() override {
    gAppState = AppState{};
    gScreenWidth = 640;
    gScreenHeight = 480;
    gGameDataPath.clear();
    ShutDownPlatform();
    zark::test::RestoreDefaultPlatformSettings();
  }

  static void Fill(std::uint32_t colour) {
    (void)SetDrawTarget(kBackScreen);
    (void)SetBlendModeForDrawing(0, 255);
    (void)DrawRectangleShape(0, 0, kWidth, kHeight, colour, 1);
  }

  // The old screen is on the back screen; a command starts the transition.
  static void StartOver(std::uint32_t oldScreen) {
    Fill(oldScreen);
    ASSERT_TRUE(gAppState.StartTransition());
  }

  // The rest of one frame: the update, the new scene, the transition over it.
  static void FinishFrame(std::uint32_t scene) {
    gAppState.Update();
    Fill(scene);
    gAppState.DrawTransition();
  }

  TempDir data_;
};

TEST_F(TransitionTest, FadeOfTwentyFramesEndsOnTheTwentiethFrame) {
  gAppState.LoadTransitionRule(-1, 20, 1);
  StartOver(kRed);
  EXPECT_EQ(gAppState.transitionKind, 1);
  FinishFrame(kBlue);
  // The update of the starting frame has already counted: alpha 18 × 255 ÷ 20.
  const std::uint32_t first = PixelColour(kBackScreen, 5, 5);
  EXPECT_NEAR(Red(first), 229, 1);
  EXPECT_NEAR(Blue(first), 255 - 229, 1);
  for (int frame = 2; frame <= 18; ++frame) FinishFrame(kBlue);
  EXPECT_NE(PixelColour(kBackScreen, 5, 5), kBlue);
  FinishFrame(kBlue);  // frame 19: alpha 0
  EXPECT_EQ(PixelColour(kBackScreen, 5, 5), kBlue);
  EXPECT_EQ(gAppState.transitionRunning, 1);
  FinishFrame(kBlue);  // frame 20
  EXPECT_EQ(gAppState.transitionRunning, 0);
  EXPECT_EQ(gAppState.transitionKind, -1);
}

// A rule image named outside the game folder, by climbing or through a link
// inside it, loads nothing, as a missing file would.
TEST_F(TransitionTest, ARuleImageOutsideTheGameFolderLoadsNothing) {
  TempDir outside;
  ASSERT_EQ(outside.Path().parent_path(), data_.Path().parent_path());
  ASSERT_TRUE(zark::test::WriteSolidPng(outside.Path() / "rule.png", kWidth, kHeight, 0));
  std::filesystem::create_symlink(outside.Path() / "rule.png", data_.Path() / "Data/link.png");
  const zark::test::ScopedProgramFolder folder(data_.Text());
  for (const std::string& name : {"../../" + outside.Path().filename().string() + "/rule.png",
                                  std::string("LINK.PNG"), std::string("link.png")}) {
    SCOPED_TRACE(name);
    gRuleName = name;
    gAppState.LoadTransitionRule(0, 20, 1);
    EXPECT_EQ(gAppState.loadedRuleImage, -1);
    gAppState.LoadTransitionRule(-2, 20, 1);  // the reload after a device reset
    EXPECT_FALSE(IsValidGraph(gAppState.loadedRuleImage));
  }
  gRuleName = "rule.png";
  gAppState.LoadTransitionRule(0, 20, 1);
  EXPECT_TRUE(IsValidGraph(gAppState.loadedRuleImage));
}

TEST_F(TransitionTest, RuleImageTakesTheDarkPartsFirst) {
  gAppState.LoadTransitionRule(0, 20, 1);
  ASSERT_TRUE(IsValidGraph(gAppState.loadedRuleImage));
  EXPECT_EQ(gAppState.transitionIsFade, 0);
  EXPECT_EQ(gAppState.transitionRulePath, gGameDataPath + "rule.png");
  StartOver(kRed);
  EXPECT_EQ(gAppState.transitionKind, 0);
  EXPECT_EQ(gAppState.transitionRuleImage, gAppState.loadedRuleImage);

  // Midway (frame 9: 10 of 20 frames left to draw): the dark left has gone
  // over to the new scene, the light right still shows the old screen, and a
  // soft edge lies between them, never going back.
  for (int frame = 1; frame <= 9; ++frame) FinishFrame(kBlue);
  ASSERT_EQ(gAppState.transitionDrawRemaining, 10);
  EXPECT_EQ(PixelColour(kBackScreen, 0, 10), kBlue);
  EXPECT_EQ(PixelColour(kBackScreen, kWidth - 1, 10), kRed);
  int previousRed = -1;
  bool softEdge = false;
  for (int x = 0; x < kWidth; ++x) {
    const std::uint32_t colour = PixelColour(kBackScreen, x, 10);
    EXPECT_EQ(colour, PixelColour(kBackScreen, x, kHeight - 1)) << x;
    EXPECT_GE(Red(colour), previousRed) << x;
    EXPECT_EQ(Red(colour) + Blue(colour), 255) << x;
    previousRed = Red(colour);
    if (colour != kRed && colour != kBlue) softEdge = true;
  }
  EXPECT_TRUE(softEdge);

  for (int frame = 10; frame <= 19; ++frame) FinishFrame(kBlue);
  EXPECT_EQ(PixelColour(kBackScreen, kWidth / 2, 10), kBlue);
  FinishFrame(kBlue);
  EXPECT_EQ(gAppState.transitionRunning, 0);
  // The loaded rule image stays for the next transitions.
  EXPECT_TRUE(IsValidGraph(gAppState.loadedRuleImage));
}

TEST_F(TransitionTest, SecondPhaseStartsFromTheScreenAsItIsThen) {
  gAppState.LoadTransitionRule(-1, 4, 1);
  StartOver(kRed);
  gAppState.transitionCaptureAgain = 1;
  for (int frame = 1; frame <= 4; ++frame) FinishFrame(kBlue);
  // The first phase ran out: the blue scene is captured for the second.
  EXPECT_EQ(gAppState.transitionRunning, 1);
  EXPECT_EQ(gAppState.transitionCaptureAgain, 0);
  EXPECT_EQ(gAppState.transitionDrawRemaining, 4);
  FinishFrame(kGreen);
  const std::uint32_t mixed = PixelColour(kBackScreen, 3, 3);
  EXPECT_EQ(Red(mixed), 0);
  EXPECT_NEAR(Blue(mixed), 2 * 255 / 4, 1);
  for (int frame = 2; frame <= 4; ++frame) FinishFrame(kGreen);
  EXPECT_EQ(gAppState.transitionRunning, 0);
}

TEST_F(TransitionTest, TransitionOfNoFramesEndsAtOnceWithoutDrawing) {
  gAppState.LoadTransitionRule(-1, 0, 0);
  StartOver(kRed);
  FinishFrame(kBlue);
  EXPECT_EQ(PixelColour(kBackScreen, 5, 5), kBlue);
  EXPECT_EQ(gAppState.transitionRunning, 0);
}

TEST_F(TransitionTest, CaptureWaitsForWindowsAndRunningTransitions) {
  gAppState.LoadTransitionRule(-1, 10, 0);
  gAppState.windowShown = 1;
  EXPECT_FALSE(gAppState.PrepareTransition());
  EXPECT_EQ(gAppState.transitionPrepared, 0);
  gAppState.windowShown = 0;

  Fill(kRed);
  ASSERT_TRUE(gAppState.PrepareTransition());
  EXPECT_EQ(gAppState.transitionPrepared, 1);
  // The prepared capture is the one the transition shows, not the screen
  // at the start.
  Fill(kGreen);
  ASSERT_TRUE(gAppState.StartTransition());
  EXPECT_EQ(gAppState.transitionPrepared, 0);
  FinishFrame(kBlue);
  EXPECT_GT(Red(PixelColour(kBackScreen, 3, 3)), 200);

  // While it runs a second start waits and leaves the screen unprepared, so
  // the frame step goes on drawing the running one to its end.
  EXPECT_FALSE(gAppState.PrepareTransition());
  EXPECT_FALSE(gAppState.StartTransition());
  EXPECT_EQ(gAppState.transitionPrepared, 0);
  gAppState.EndTransition();
  EXPECT_EQ(gAppState.transitionRunning, 0);
  EXPECT_TRUE(gAppState.StartTransition());
}

TEST_F(TransitionTest, RuleImagesAreReleasedOnceNothingUsesThem) {
  gAppState.LoadTransitionRule(0, 3, 1);
  const int first = gAppState.loadedRuleImage;
  StartOver(kRed);
  // A new rule while the old one still draws: the old one stays until the end.
  gAppState.LoadTransitionRule(0, 3, 1);
  const int second = gAppState.loadedRuleImage;
  ASSERT_NE(first, second);
  EXPECT_TRUE(IsValidGraph(first));
  for (int frame = 1; frame <= 4; ++frame) FinishFrame(kBlue);
  EXPECT_EQ(gAppState.transitionRunning, 0);
  EXPECT_FALSE(IsValidGraph(first));
  EXPECT_TRUE(IsValidGraph(second));
  // Back to plain fades: the loaded rule image goes.
  gAppState.LoadTransitionRule(-1, 3, 1);
  EXPECT_FALSE(IsValidGraph(second));
  EXPECT_EQ(gAppState.transitionIsFade, 1);
  EXPECT_TRUE(gAppState.transitionRulePath.empty());

  // EndTransition releases a rule image that is no longer the loaded one.
  gAppState.LoadTransitionRule(0, 3, 1);
  const int third = gAppState.loadedRuleImage;
  StartOver(kRed);
  gAppState.LoadTransitionRule(-1, 3, 1);
  EXPECT_TRUE(IsValidGraph(third));
  gAppState.EndTransition();
  EXPECT_FALSE(IsValidGraph(third));
  EXPECT_EQ(gAppState.transitionRuleImage, -1);
}

TEST_F(TransitionTest, ReloadLoadsTheSameRuleAgainAndKeepsTheSettings) {
  gAppState.LoadTransitionRule(0, 30, 1);
  const int before = gAppState.loadedRuleImage;
  gRuleName = "another.png";  // what the database says now does not matter
  gAppState.LoadTransitionRule(-2, 0, 0);
  EXPECT_TRUE(IsValidGraph(gAppState.loadedRuleImage));
  EXPECT_FALSE(IsValidGraph(before));
  EXPECT_EQ(gAppState.transitionRulePath, gGameDataPath + "rule.png");
  EXPECT_EQ(gAppState.transitionFrames, 30);
  EXPECT_EQ(gAppState.transitionWaits, 1);
  EXPECT_EQ(gAppState.transitionIsFade, 0);

  // After plain fades there is nothing to reload.
  gAppState.LoadTransitionRule(-1, 5, 0);
  gAppState.LoadTransitionRule(-2, 0, 0);
  EXPECT_EQ(gAppState.loadedRuleImage, 0);
  EXPECT_EQ(gAppState.transitionFrames, 5);
}

TEST_F(TransitionTest, MissingRuleImageIsMinusOneAndDrawsNothing) {
  gRuleName = "missing.png";
  gAppState.LoadTransitionRule(0, 4, 1);
  EXPECT_EQ(gAppState.loadedRuleImage, -1);
  EXPECT_EQ(gAppState.transitionIsFade, 0);
  StartOver(kRed);
  FinishFrame(kBlue);
  EXPECT_EQ(PixelColour(kBackScreen, 5, 5), kBlue);
  for (int frame = 2; frame <= 4; ++frame) FinishFrame(kBlue);
  EXPECT_EQ(gAppState.transitionRunning, 0);
}

}  // namespace
