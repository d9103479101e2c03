/*
 * Tests the platform's start, stop and stored settings. Hook functions append to the shared
 * gHookCalls list, and CallsOf filters that list, because registered hooks persist across tests in
 * this process. PlatformLifeTest shuts down and restores the default settings but does not
 * initialise, so each test chooses when InitializePlatform runs. Settings stored before
 * initialisation must be applied by it, and settings changed afterwards must act on the live
 * window and back screen.
 */
#include "platform/system/platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/system/platform_log.h"
#include "platform/window/window.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

// Shared by every hook below; each test clears it before recording.
std::vector<std::string> gHookCalls;

// The calls of the hooks named, in order: hooks registered by other tests of
// the same process are left out.
std::vector<std::string> CallsOf(std::initializer_list<std::string> names) {
  std::vector<std::string> calls;
  for (const std::string& call : gHookCalls) {
    if (std::find(names.begin(), names.end(), call) != names.end()) calls.push_back(call);
  }
  return calls;
}

void FirstInit() { gHookCalls.push_back("init 1"); }
void SecondInit() { gHookCalls.push_back("init 2"); }
void FirstEnd() { gHookCalls.push_back("end 1"); }
void SecondEnd() { gHookCalls.push_back("end 2"); }
void LonelyEnd() { gHookCalls.push_back("lonely end"); }
// Records whether the main window already exists when the init hooks run.
void WindowSeenAtInit() {
  gHookCalls.push_back(GetMainWindow() != nullptr ? "window there" : "no window");
}

class PlatformLifeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShutDownPlatform();
    RestoreDefaultPlatformSettings();
    // Cleared after the shutdown, so calls from that shutdown are not counted in this test.
    gHookCalls.clear();
  }
  void TearDown() override {
    ShutDownPlatform();
    RestoreDefaultPlatformSettings();
  }
};

TEST_F(PlatformLifeTest, InitHooksRunInOrderAndEndHooksInReverseOnce) {
  RegisterPlatformInitHook(FirstInit);
  RegisterPlatformInitHook(SecondInit);
  RegisterPlatformInitHook(WindowSeenAtInit);
  RegisterPlatformEndHook(FirstEnd);
  RegisterPlatformEndHook(SecondEnd);
  // End hooks run in reverse order of registration.
  ShutDownPlatform();  // the end hooks were armed by their registration
  ASSERT_EQ(CallsOf({"end 1", "end 2"}), (std::vector<std::string>{"end 2", "end 1"}));
  gHookCalls.clear();

  ASSERT_EQ(InitializePlatform(), 0);
  EXPECT_EQ(InitializePlatform(), 0);  // a second call changes nothing
  // The init hooks run only once, in order, and only after the main window has been created.
  EXPECT_EQ(CallsOf({"init 1", "init 2", "window there", "no window"}),
            (std::vector<std::string>{"init 1", "init 2", "window there"}));
  gHookCalls.clear();
  ShutDownPlatform();
  // A second shutdown runs no end hook again.
  ShutDownPlatform();
  EXPECT_EQ(CallsOf({"end 1", "end 2"}), (std::vector<std::string>{"end 2", "end 1"}));
  EXPECT_FALSE(IsPlatformInitialized());
}

TEST_F(PlatformLifeTest, ShutDownBeforeInitEndsALayerThatStartedOnItsOwn) {
  RegisterPlatformEndHook(LonelyEnd);
  ShutDownPlatform();
  ShutDownPlatform();
  // The whole list is compared, so end hooks from earlier tests, already run by their shutdowns,
  // must not run again.
  EXPECT_EQ(gHookCalls, (std::vector<std::string>{"lonely end"}));  // only the armed hook
  EXPECT_FALSE(IsPlatformInitialized());
  EXPECT_EQ(GetMainWindow(), nullptr);
  EXPECT_TRUE(BackScreen().Empty());
}

TEST_F(PlatformLifeTest, FailedStartRunsNoHookAndLeavesNothingStarted) {
  RegisterPlatformInitHook(FirstInit);
  const std::string driver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
  // An unknown video driver forces SDL's video start to fail; the earlier value is put back right
  // after.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  EXPECT_EQ(InitializePlatform(), -1);
  setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
  EXPECT_TRUE(gHookCalls.empty());
  EXPECT_FALSE(IsPlatformInitialized());
  EXPECT_TRUE(BackScreen().Empty());
  // Nothing from the failed attempt is left behind: no back screen and no SDL video.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  // The failure is not remembered beyond that attempt.
  EXPECT_EQ(InitializePlatform(), 0);
}

TEST_F(PlatformLifeTest, SettingsStoredBeforeInitAreAppliedByIt) {
  // Each call only stores its setting, because the platform is not running yet.
  ASSERT_EQ(SetScreenModeSize(320, 240, 32, 60), 0);
  EXPECT_EQ(SetWindowScale(2.0, -1.0), 0);
  SetWindowTitle("ロード中 Loading");
  SetWindowFrameStyle(2);
  SetWindowResizable(1, 1);
  SetWindowIconResource(100);
  EXPECT_EQ(GetMainWindow(), nullptr);

  ASSERT_EQ(InitializePlatform(), 0);
  auto* window = static_cast<SDL_Window*>(GetMainWindow());
  ASSERT_NE(window, nullptr);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  // The 320×240 mode at scale 2 gives a 640×480 window, while the back screen keeps 320×240.
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "ロード中 Loading");
  const Uint32 flags = SDL_GetWindowFlags(window);
  // Frame style 2 appears as a borderless window.
  EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
  EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_EQ(BackScreen().Width(), 320);
  EXPECT_EQ(BackScreen().Height(), 240);
  EXPECT_EQ(GetWindowScale().x, 2.0);
  EXPECT_EQ(GetWindowScale().y, 2.0);
  EXPECT_NE(IsWindowActive(), 0);
}

TEST_F(PlatformLifeTest, FullScreenChosenBeforeInitOpensFullScreen) {
  EXPECT_EQ(ChangeWindowMode(0), 0);
  ASSERT_EQ(InitializePlatform(), 0);
  auto* window = static_cast<SDL_Window*>(GetMainWindow());
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP,
            static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
}

TEST_F(PlatformLifeTest, ScreenModeSizeRefusesSizesThatCannotBeAllocated) {
  ASSERT_EQ(SetScreenModeSize(800, 600, 16, 60), 0);
  // Zero, negative, and over-16384 sizes are each refused.
  const int bad[][2] = {{0, 480}, {640, 0}, {-640, 480}, {640, -2}, {16385, 100}, {100, 16385}};
  for (const auto& size : bad) {
    EXPECT_EQ(SetScreenModeSize(size[0], size[1], 32, 60), -1) << size[0] << "x" << size[1];
  }
  // The refusals leave the earlier mode intact, including its 16-bit depth.
  const ScreenMode mode = GetScreenMode();
  EXPECT_EQ(mode.width, 800);
  EXPECT_EQ(mode.height, 600);
  EXPECT_EQ(mode.colorDepth, 16);
  EXPECT_EQ(mode.refreshRate, 60);
}

TEST_F(PlatformLifeTest, ScreenModeSizeAfterInitReallocatesAndResizes) {
  ASSERT_EQ(InitializePlatform(), 0);
  SetWindowScale(2.0, -1.0);
  ASSERT_EQ(SetScreenModeSize(200, 100, 32, 60), 0);
  EXPECT_EQ(BackScreen().Width(), 200);
  EXPECT_EQ(BackScreen().Height(), 100);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(GetMainWindow()), &width, &height);
  // With the platform running, the new 200×100 mode at scale 2 resizes the window to 400×200 at
  // once.
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 200);
}

// Needs no running platform: each selector only stores its value for GetPlatformSelections.
TEST(PlatformSelections, NoOpSelectorsKeepTheirValues) {
  SetUseDirectInput(1);
  SelectHardwareDrawing(0);
  SetGraphCreateOptionA(3);
  SetGraphCreateOptionB(4);
  SetImageLoadOption(5);
  ChooseDirect3DVersion(1);
  SetUseDirect3D11(0);
  SetOldVolumeCurve(1);
  const PlatformSelections& kept = GetPlatformSelections();
  EXPECT_EQ(kept.useDirectInput, 1);
  EXPECT_EQ(kept.hardwareDrawing, 0);
  EXPECT_EQ(kept.graphCreateOptionA, 3);
  EXPECT_EQ(kept.graphCreateOptionB, 4);
  EXPECT_EQ(kept.imageLoadOption, 5);
  EXPECT_EQ(kept.direct3DVersion, 1);
  EXPECT_EQ(kept.useDirect3D11, 0);
  EXPECT_EQ(kept.oldVolumeCurve, 1);
  EXPECT_FALSE(IsEndingForDisplayChange());
  SetOldVolumeCurve(0);  // the sound tests of this program expect the newer curve
}

TEST(PlatformLog, WritesLogTxtOnlyWhileEnabled) {
  TempDir dir;
  ScopedCurrentDir here(dir.Path());
  // Only code page 65001 is accepted; 932 is refused.
  EXPECT_EQ(SetTextCodePage(65001), 0);
  EXPECT_EQ(SetTextCodePage(932), -1);
  WriteLogText("before\n");
  // Logging is off by default, so Log.txt is not even created.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Log.txt"));

  SetApplicationLogEnabled(1);
  WriteLogText("Main 初期化開始\n");
  WriteLogTextWide(u"タイトル処理開始\n");
  SetApplicationLogEnabled(0);
  WriteLogText("after\n");
  // The wide line is written in the same encoding as the narrow one, and "after" is absent because
  // logging was off again.
  EXPECT_EQ(dir.Read("Log.txt"), "Main 初期化開始\nタイトル処理開始\n");
}

}  // namespace
}  // namespace zark::test
