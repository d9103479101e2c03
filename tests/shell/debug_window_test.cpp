// The debug window: where it opens, what it shows of the log, its button
// and close box driven by injected window events, the saved "DebugLog.txt",
// and the same without any window.
#include "shell/debug_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/text_encoding.h"
#include "platform/input/injected_events.h"
#include "platform/system/platform.h"
#include "platform/window/debug_window_surface.h"
#include "platform/window/messages.h"
#include "tests/shell/test_play_fixture.h"

namespace {

// Each error report is kept as its three lines joined by "|", so a test can count the reports and
// compare their whole text; SetUp empties it.
std::vector<std::string> gReports;

// Installed by SetUp in place of the usual handler; the flush flag is ignored.
void CaptureReport(std::string line1, std::string line2, std::string line3, bool /*flush*/) {
  gReports.push_back(line1 + "|" + line2 + "|" + line3);
}

class DebugWindowTest : public zark::test::TestPlayTest {
 protected:
  void SetUp() override {
    TestPlayTest::SetUp();
    gCharacterSet = 1;
    gReports.clear();
    SetErrorReportHandler(CaptureReport);
  }
  void TearDown() override {
    // The handler is removed before the base fixture tears down, so no later code appends to
    // gReports.
    SetErrorReportHandler(nullptr);
    TestPlayTest::TearDown();
  }
  // Converts UTF-8 into the game locale's code page, the form gDebugLogText holds; the window is
  // expected to show it as UTF-8 again.
  static std::string Sjis(std::string_view utf8) { return Utf8ToCodePage(utf8, GameLocale()); }
  // Presses and releases button 1 at the centre of the button's rectangle, then runs a frame so
  // the injected events are handled; a button from 10 to 90 is clicked at 50.
  static void ClickButton() {
    const ScreenRect button = GetDebugSurfaceButtonRect();
    const int x = (button.left + button.right) / 2;
    const int y = (button.top + button.bottom) / 2;
    ASSERT_TRUE(InjectMouseButtonEvent(GetDebugSurfaceWindow(), x, y, 1, true));
    ASSERT_TRUE(InjectMouseButtonEvent(GetDebugSurfaceWindow(), x, y, 1, false));
    Frame();
  }
};

TEST_F(DebugWindowTest, OpensBesideTheMainWindowWithAnEmptyLog) {
  gDebugLogText = "written before";
  CreateDebugWindow();
  EXPECT_EQ(gDebugWindow, 1);
  EXPECT_EQ(gDebugWindowDirty, 1);
  EXPECT_TRUE(gDebugLogText.empty());
  ASSERT_TRUE(IsDebugSurfaceOpen());
  EXPECT_NE(GetDebugSurfaceWindow(), nullptr);
  const ScreenRect main = GetMainWindowFrameRect();
  const ScreenPoint expected{DebugWindowX(main.right, gDisplayRect), main.top};
  EXPECT_EQ(GetDebugSurfacePosition(), expected);
}

TEST_F(DebugWindowTest, StandsBesideTheMainWindowButNotPastTheDisplay) {
  struct Case {
    int mainRight;
    ScreenRect display;
    int x;
  };
  // The expected x is two past the main window's right edge, held back so it never passes 1720 on
  // a display whose right edge is 1920: 800 gives 802, and 1719 gives 1721, held to 1720.
  const Case cases[] = {
      {800, {0, 0, 1920, 1080}, 802},
      {1719, {0, 0, 1920, 1080}, 1720},
      {1800, {0, 0, 1920, 1080}, 1720},
      {3000, {1920, 0, 3840, 1080}, 3002},
      {1800, {}, 1802},  // no display known: beside the main window
  };
  for (const Case& c : cases) EXPECT_EQ(DebugWindowX(c.mainRight, c.display), c.x) << c.mainRight;
}

TEST_F(DebugWindowTest, ShowsTheEndOfTheLogInUtf8WithBackslashesRestored) {
  CreateDebugWindow();
  // The three bytes before "n" are expected to show as a single backslash.
  gDebugLogText = Sjis("テスト") + std::string("\x01\x02\x01", 3) + "n\r\n" + Sjis("二行目");
  UpdateDebugWindow();
  EXPECT_EQ(GetDebugSurfaceText(), "テスト\\n\r\n二行目");
  EXPECT_EQ(gDebugWindowDirty, 0);

  // Only the last 2000 bytes; a character cut at their start shows broken.
  std::string log;
  // With two-byte characters, 1000 of them and "x" make 2001 bytes, so the 2000-byte tail begins
  // with the second byte of the first character.
  for (int i = 0; i < 1000; ++i) log += Sjis("あ");
  gDebugLogText = log + "x";
  UpdateDebugWindow();
  std::string tail;
  for (int i = 0; i < 999; ++i) tail += "あ";
  tail += "x";
  const std::string shown = GetDebugSurfaceText();
  ASSERT_GE(shown.size(), tail.size());
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
  EXPECT_NE(shown.substr(0, 3), "あ");

  // Closed, the window is not refreshed, but the mark is cleared.
  DestroyDebugWindow();
  // The mark is set again by hand to show that an update with no window still clears it.
  gDebugWindowDirty = 1;
  UpdateDebugWindow();
  EXPECT_EQ(gDebugWindowDirty, 0);
  EXPECT_EQ(GetDebugSurfaceText(), "");
}

TEST_F(DebugWindowTest, ARefreshKeepsTheSideScrollAndShowsTheLastLine) {
  CreateDebugWindow();
  // More lines than show, wider than the text area, fewer bytes than shown.
  std::string log;
  // Each line is "line N", 28 '=' and CRLF; the assertion keeps ten bytes spare so the later "one
  // more\r\n" still fits whole and nothing is cut from the front.
  for (int i = 0; i < 45; ++i) log += "line " + std::to_string(i) + std::string(28, '=') + "\r\n";
  ASSERT_LT(log.size() + 10, static_cast<std::size_t>(kDebugWindowTextBytes));
  gDebugLogText = log;
  UpdateDebugWindow();
  // After a refresh the view stands at the bottom, so this first visible line is the furthest down
  // it goes.
  const int last = GetDebugSurfaceFirstLine();
  EXPECT_GT(last, 0);
  EXPECT_EQ(GetDebugSurfaceScrollX(), 0);

  // The wheel away from the player goes up three lines a notch; a click on
  // the horizontal bar right of its thumb scrolls a page to the right.
  ASSERT_TRUE(InjectMouseWheelEvent(GetDebugSurfaceWindow(), 2));
  ASSERT_TRUE(InjectMouseButtonEvent(GetDebugSurfaceWindow(), kDebugSurfaceWidth - 20,
                                     kDebugSurfaceHeight - 45, 1, true));
  ASSERT_TRUE(InjectMouseButtonEvent(GetDebugSurfaceWindow(), kDebugSurfaceWidth - 20,
                                     kDebugSurfaceHeight - 45, 1, false));
  Frame();
  EXPECT_EQ(GetDebugSurfaceFirstLine(), last - 6);
  const int scrolled = GetDebugSurfaceScrollX();
  EXPECT_GT(scrolled, 0);

  // A refresh moves the view to the new bottom, one line further, even after the wheel scrolled
  // up, but keeps the horizontal scroll.
  gDebugLogText += "one more\r\n";
  UpdateDebugWindow();
  EXPECT_EQ(GetDebugSurfaceFirstLine(), last + 1);
  EXPECT_EQ(GetDebugSurfaceScrollX(), scrolled);
}

TEST_F(DebugWindowTest, TheButtonSavesTheLogWithCrLfInTheGamesCodePageAndReportsIt) {
  CreateDebugWindow();
  // The saved file keeps the code page, turns "\r\r\n" into one CRLF and the trailing three bytes
  // into one backslash.
  gDebugLogText = Sjis("エラー") + "\r\nsecond\r\r\nthird" + std::string("\x01\x02\x01", 3);
  // Both the platform setting and the global start at 0, so the check afterwards shows the save
  // left them as they were.
  SetRunWhileInactive(0);
  gRunWhileInactive = 0;
  ClickButton();
  EXPECT_EQ(dir_.Read("DebugLog.txt"), Sjis("エラー") + "\r\nsecond\r\nthird\\");
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0],
            TranslateTextUtf8(u"デバッグウィンドウの内容をDebugLog.txtにセーブしました") + "||");
  EXPECT_EQ(GetRunWhileInactive(), 0);
  EXPECT_EQ(gDebugWindow, 1);
}

TEST_F(DebugWindowTest, AnUnwritableLogShowsTheWriteErrorAndNothingElse) {
  // A folder under the log's name makes the write fail; the error goes to stderr, not to the
  // report handler.
  std::filesystem::create_directory(dir_.Path() / "DebugLog.txt");
  gDebugLogText = "text";
  testing::internal::CaptureStderr();
  SaveDebugLog();
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find(TranslateTextUtf8(u"書き込みエラー")), std::string::npos) << shown;
  EXPECT_NE(shown.find("DebugLog.txt"), std::string::npos) << shown;
  EXPECT_TRUE(gReports.empty());
}

TEST_F(DebugWindowTest, ItsCloseBoxClosesItAndNotTheGame) {
  CreateDebugWindow();
  ASSERT_TRUE(InjectWindowCloseEvent(GetDebugSurfaceWindow()));
  Frame();
  EXPECT_EQ(gDebugWindow, 0);
  EXPECT_FALSE(IsDebugSurfaceOpen());
  // Only the debug window closes; the game sees no close request.
  EXPECT_FALSE(WasWindowCloseRequested());
}

TEST_F(DebugWindowTest, WithoutAWindowItIsKeptAsStateAndStillSaves) {
  // With the platform shut down there is no native window, yet the window's state, its text and
  // the save still work.
  ShutDownPlatform();
  CreateDebugWindow();
  EXPECT_EQ(gDebugWindow, 1);
  EXPECT_TRUE(IsDebugSurfaceOpen());
  EXPECT_EQ(GetDebugSurfaceWindow(), nullptr);
  gDebugLogText = "a\r\nb";
  UpdateDebugWindow();
  EXPECT_EQ(GetDebugSurfaceText(), "a\r\nb");
  SaveDebugLog();
  EXPECT_EQ(dir_.Read("DebugLog.txt"), "a\r\nb");
  DestroyDebugWindow();
  EXPECT_FALSE(IsDebugSurfaceOpen());
}

TEST_F(DebugWindowTest, OnlyTheExactMaximiseAndRestoreCommandsMoveTheMaximisedFlag) {
  struct Case {
    unsigned message;
    std::uintptr_t w;
    int before;
    int after;
  };
  // Only the exact maximise and restore commands change the flag; a nearby value or another
  // message number leaves it, and the hook returns 0 each time.
  const Case cases[] = {
      {kWindowMessageSysCommand, kSysCommandMaximize, 0, 1},
      {kWindowMessageSysCommand, kSysCommandRestore, 1, 0},
      {kWindowMessageSysCommand, kSysCommandMaximize + 2, 0, 0},
      {kWindowMessageSysCommand, kSysCommandRestore + 1, 1, 1},
      {0x0111, kSysCommandMaximize, 0, 0},
  };
  for (const Case& c : cases) {
    gWindowMaximized = c.before;
    EXPECT_EQ(MainWindowHook(nullptr, c.message, c.w, 0), 0);
    EXPECT_EQ(gWindowMaximized, c.after) << std::hex << c.w;
  }
}

}  // namespace
