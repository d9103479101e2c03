// The error report over a headless platform: what it logs, draws and keeps,
// when it does nothing, and the quit path of a closed window. The waits for
// a key are tested with injected key events in tests/platform.
#include "shell/error_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/debug_log.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/text_encoding.h"
#include "interpreter/event_interpreter.h"
#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/system/clock.h"
#include "platform/text/fonts.h"
#include "platform/window/messages.h"
#include "presentation/game_system_state.h"
#include "shell/error_log.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::ScopedCurrentDir;
using zark::test::TempDir;

constexpr std::uint32_t kGrey = 0xFF808080;

// Asks for the window's close at its n-th sleep, as a player closing the
// window while the report waits; otherwise a manual clock.
class ClosingClock final : public PlatformClock {
 public:
  explicit ClosingClock(int closeAtSleep) : closeAtSleep_(closeAtSleep) {}
  std::int64_t NowMicroseconds() override { return clock_.NowMicroseconds(); }
  void SleepMicroseconds(std::int64_t microseconds) override {
    clock_.SleepMicroseconds(microseconds);
    if (++sleeps_ == closeAtSleep_) RequestWindowClose();
  }
  std::int64_t Elapsed() { return clock_.NowMicroseconds() - kStart; }

 private:
  static constexpr std::int64_t kStart = 1'000'000;
  ManualClock clock_{kStart};
  int closeAtSleep_;
  int sleeps_ = 0;
};

class ErrorReportTest : public zark::test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    gAppState = AppState{};
    gSceneNumber = 1;
    gInput = InputState{};
    gScreenWidth = 640;
    gScreenHeight = 480;
    gWindowScale = 1;
    gGameFolder = "/games/sample/";
    gLanguage = kLanguageJapanese;
    gCharacterSet = 1;
    gDebugLogText.clear();
    gRunningMapEventId = -1;
    gRunningCommonEventId = -1;
    gRunningLine = 0;
    (void)SetDrawTarget(kBackScreen);
    BackScreen().Fill(kGrey);
  }
  void TearDown() override {
    SetErrorReportHandler(nullptr);
    SetLocationTextHandler(nullptr);
    gAppState = AppState{};
    gInput = InputState{};
    gGameFolder.clear();
    gLanguage = kLanguageEnglish;
    gDebugLogText.clear();
    gRunningMapEventId = -1;
    gRunningCommonEventId = -1;
    gRunningLine = 0;
    (void)SetDefaultFontSize(16);
    PlatformTest::TearDown();
  }

  // A report whose window is closed before it waits: everything but the wait.
  static void ReportAndClose(std::string line1, std::string line2, std::string line3) {
    gSceneNumber = 1;
    RequestWindowClose();
    ShowErrorReport(std::move(line1), std::move(line2), std::move(line3), true);
  }

  std::string Log() const { return dir_.Read(kErrorLogFileName); }

  // Pixels of rows [top, bottom) that are no longer the grey they were.
  static int ChangedPixels(int top, int bottom, int left = 0, int right = 640) {
    int changed = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) changed += BackScreen().Row(y)[x] != kGrey ? 1 : 0;
    }
    return changed;
  }

  // Pixels of rows [top, bottom) where the white text shows through its
  // anti-aliasing: far brighter in red than the dark green box.
  static int InkPixels(int top, int bottom, int right = 640) {
    int ink = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < right; ++x) ink += ((BackScreen().Row(y)[x] >> 16) & 0xFF) > 0x40 ? 1 : 0;
    }
    return ink;
  }

  TempDir dir_;
  ScopedCurrentDir here_{dir_.Path()};
};

TEST_F(ErrorReportTest, NothingHappensWhileInterpretersStopOrNoSceneRuns) {
  struct Case {
    int scene;
    std::uint8_t stop;
  };
  for (const Case c : {Case{0, 0}, Case{-1, 0}, Case{1, 1}}) {
    gSceneNumber = c.scene;
    gStopInterpreters = c.stop;
    // Were it to wait, no key would ever come and the test would hang.
    ShowErrorReport("line 1", "line 2", "line 3", true);
    EXPECT_EQ(gSceneNumber, c.scene);
    EXPECT_EQ(gCommandStepCount, 0);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / kErrorLogFileName));
  EXPECT_TRUE(gDebugLogText.empty());
  EXPECT_TRUE(gLastErrorText.empty());
  EXPECT_EQ(ChangedPixels(0, 480), 0);
  EXPECT_FALSE(WasWindowCloseRequested());
}

TEST_F(ErrorReportTest, TheLogGetsTheThreeLinesAndTheRuleWithTheGameFolderRemoved) {
  ReportAndClose("ファイル /games/sample/Data/a.png がありません", "/games/sample/Data/b.png",
                 "x /games/sample/c");
  ReportAndClose("", "", "");
  EXPECT_EQ(Log(),
            "Data/a.png がありません\r\r\nData/b.png\r\r\nx /games/sample/c\r\r\n"
            "--------------------\r\r\n"
            "\r\r\n\r\r\n\r\r\n--------------------\r\r\n");
}

TEST_F(ErrorReportTest, AClosedWindowQuitsAfterLoggingAndDrawing) {
  (void)SetDefaultFontSize(30);
  const int widthBefore = GetTextWidthWithDefaultFont("WWWW", 4);
  gGameSystem.BaseFontSize = 30;
  ReportAndClose("エラー", "二行目", "");
  EXPECT_EQ(gSceneNumber, -1);
  EXPECT_EQ(gCommandStepCount, kCommandStepLimit);
  EXPECT_EQ(gLastErrorText, "エラー\n二行目\n");
  EXPECT_FALSE(Log().empty());
  // The quit path leaves the box's font as it is.
  EXPECT_NE(GetTextWidthWithDefaultFont("WWWW", 4), widthBefore);
}

TEST_F(ErrorReportTest, TheBoxCoversRows192To288OverTheLastFrame) {
  ReportAndClose("", "", "");
  EXPECT_EQ(ChangedPixels(0, 192), 0);
  EXPECT_EQ(ChangedPixels(288, 480), 0);
  EXPECT_EQ(ChangedPixels(192, 288), 640 * 96);
  // Translucent: dark green with a little of the grey beneath.
  const std::uint32_t box = BackScreen().Row(200)[300];
  const int red = (box >> 16) & 0xFF;
  const int green = (box >> 8) & 0xFF;
  EXPECT_GT(red, 0);
  EXPECT_LT(red, 0x20);
  EXPECT_GT(green, 50 * 240 / 255);
  EXPECT_LT(green, 0x80);
}

TEST_F(ErrorReportTest, TheBoxIsAsWideAsTheScaledScreenAndTheLinesDrawnInIt) {
  gScreenWidth = 639;
  gWindowScale = 2;
  ReportAndClose("A", "", "");
  EXPECT_EQ(ChangedPixels(192, 288, 638, 640), 0);
  EXPECT_EQ(ChangedPixels(192, 288, 0, 638), 638 * 96);
  EXPECT_GT(InkPixels(200, 211, 638), 0);
  EXPECT_EQ(InkPixels(211, 288, 638), 0);
}

TEST_F(ErrorReportTest, ALineWiderThanTheScreenIsDrawnInTwoRows) {
  const auto inkBelowFirstRow = [](std::string line1, std::string line2) {
    BackScreen().Fill(kGrey);
    ReportAndClose(std::move(line1), std::move(line2), "");
    // Below each line's first row of 11-pixel text.
    return InkPixels(200 + 12, 200 + 22) + InkPixels(234 + 12, 234 + 22);
  };
  const std::string wide(200, 'W');
  EXPECT_EQ(inkBelowFirstRow("short", "short"), 0);
  EXPECT_GT(inkBelowFirstRow(wide, ""), 0);
  EXPECT_GT(inkBelowFirstRow("", wide), 0);
}

TEST_F(ErrorReportTest, TheDebugLogGetsTheLinesAndTheLocationInTheGamesCodePage) {
  ReportAndClose("壱", "", "参");
  gRunningMapEventId = 3;
  gRunningCommonEventId = 7;
  gRunningLine = 12;
  ReportAndClose("a", "b", "c");
  const std::string expected =
      "壱\r\n\r\n参 -->[0行]\r\n"
      "a\r\nb\r\nc -->[MapEv3/ｺﾓﾝ7/12行]\r\n";
  EXPECT_EQ(gDebugLogText, Utf8ToCodePage(expected, "jpn_jpn.932"));
  EXPECT_NE(gDebugLogText, expected);
}

TEST_F(ErrorReportTest, AWindowClosedWhileWaitingQuits) {
  ClosingClock clock(600);
  SetPlatformClock(&clock);
  ShowErrorReport("waits", "", "", true);
  EXPECT_EQ(gSceneNumber, -1);
  EXPECT_EQ(gCommandStepCount, kCommandStepLimit);
  // It waited in steps of 16 ms until the close came.
  EXPECT_GE(clock.Elapsed(), 10 * 16'000);
  EXPECT_EQ(Log(), "waits\r\r\n\r\r\n\r\r\n--------------------\r\r\n");
}

TEST_F(ErrorReportTest, EveryLayerReportsThroughTheInstalledReport) {
  InstallErrorReport();
  gRunningMapEventId = 5;
  gRunningLine = 2;
  EXPECT_EQ(ProcessingLocationText(), "処理地点:【マップEv 5 行 2 】");
  gRunningCommonEventId = 40;
  gLanguage = kLanguageEnglish;
  EXPECT_EQ(ProcessingLocationText(), "Process mark:[MapEv 5 CommonEv 40 Live 2] ");
  RequestWindowClose();
  ReportError("from below", ProcessingLocationText(), "");
  EXPECT_EQ(Log(),
            "from below\r\r\nProcess mark:[MapEv 5 CommonEv 40 Live 2] \r\r\n\r\r\n"
            "--------------------\r\r\n");
}

}  // namespace
