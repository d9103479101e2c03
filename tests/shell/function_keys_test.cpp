// The function keys pressed through injected key events, each checked by
// its effect on the game's state, the window and the files it writes.
#include "shell/function_keys.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/images/graphs.h"
#include "platform/system/system_info.h"
#include "platform/text/fonts.h"
#include "platform/text/text_drawing.h"
#include "platform/window/debug_window_surface.h"
#include "platform/window/display.h"
#include "shell/info_screens.h"
#include "shell/screenshot.h"
#include "tests/shell/test_play_fixture.h"

namespace {

using zark::test::kKeyEnter;
using zark::test::kKeyEscape;
using zark::test::kKeyF11;
using zark::test::kKeyF12;
using zark::test::kKeyF3;
using zark::test::kKeyF4;
using zark::test::kKeyF5;
using zark::test::kKeyF7;
using zark::test::kKeyF8;
using zark::test::kKeyF9;
using zark::test::kKeyPrintScreen;

// Tests of the function-key handler that inject key taps through the TestPlayTest fixture and
// check the result in globals, window state, back-screen pixels and saved files. Where a key opens
// something that waits, the test first queues an action on clock_, either a key tap or a lambda,
// and ActionsDone then shows how many queued actions the wait consumed. Screenshot tests draw a
// known pattern and read it back with ScreenColours. They then compare it with both the back
// screen after the press and the saved PNG. Loops within a test set the globals they depend on
// again at the start of each round.
class FunctionKeyTest : public zark::test::TestPlayTest {
 protected:
  // Lists the files in the fixture's folder whose names begin with "ScreenShot_", since rfind at
  // position 0 is a prefix test. Directory order is unspecified, so callers only count the result
  // or read it when it holds one name.
  std::vector<std::string> Screenshots() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("ScreenShot_", 0) == 0) names.push_back(name);
    }
    return names;
  }
};

// Four coloured quarters and a diagonal, so that a shifted or mirrored copy
// shows.
void DrawPattern() {
  (void)SetDrawTarget(kBackScreen);
  (void)SetBlendModeForDrawing(0, 255);
  (void)DrawRectangleShape(0, 0, 320, 240, MakeColorValue(200, 30, 30), 1);
  (void)DrawRectangleShape(320, 0, 640, 240, MakeColorValue(30, 200, 30), 1);
  (void)DrawRectangleShape(0, 240, 320, 480, MakeColorValue(30, 30, 200), 1);
  (void)DrawRectangleShape(320, 240, 640, 480, MakeColorValue(250, 250, 250), 1);
  (void)DrawLineSegment(0, 0, 640, 480, MakeColorValue(0, 0, 0), 1);
}

// Copies the back screen with each pixel masked to its low 24 bits, so the top byte never affects
// a comparison. Index y * 640 + x matches Row(y)[x], which the screenshot test relies on.
std::vector<std::uint32_t> ScreenColours() {
  std::vector<std::uint32_t> colours;
  for (std::uint32_t pixel : BackScreen().Pixels()) colours.push_back(pixel & 0xFFFFFF);
  return colours;
}

TEST_F(FunctionKeyTest, PrintScreenSavesTheFrameAsPngUnderTheTimeAndShowsTheNotice) {
  // Runs once outside and once inside test play. The queued Enter ends the wait after 1 clock
  // action outside and after 3 inside, which is 2 * testPlay + 1.
  for (int testPlay : {0, 1}) {
    gTestPlay = testPlay;
    gTitleInfoMode = 0;
    // Leftover shots from the previous round are removed so that exactly one file is expected.
    for (const std::string& name : Screenshots()) std::filesystem::remove(dir_.Path() / name);
    DrawPattern();
    const std::vector<std::uint32_t> frame = ScreenColours();
    // The name carries the second of the press, so it must match the time read just before or just
    // after the tap.
    const LocalTime before = GetLocalTime();
    clock_.ThenTap(kKeyEnter);
    Tap(kKeyPrintScreen);
    const LocalTime after = GetLocalTime();
    EXPECT_EQ(clock_.ActionsDone(), 2 * testPlay + 1) << "the wait ended on the press";
    FinishPlayer();

    const std::vector<std::string> shots = Screenshots();
    ASSERT_EQ(shots.size(), 1u);
    // The pattern is a four-digit year, then month and day as one four-digit field, then hour,
    // minute and second of two digits each.
    EXPECT_TRUE(
        std::regex_match(shots[0], std::regex(R"(ScreenShot_\d{4}_\d{4}_\d\d_\d\d_\d\d\.png)")))
        << shots[0];
    EXPECT_TRUE(shots[0] == ScreenshotFileName(before) || shots[0] == ScreenshotFileName(after))
        << shots[0];
    // The wait ended on decide, and the caption is to be rebuilt.
    EXPECT_EQ(gTitleInfoMode, testPlay == 1 ? -11 : -10);

    // The notice's box covers rows 192 to 287 (0.4 and 0.6 of 480) whole.
    EXPECT_EQ(BackScreen().Row(191)[5] & 0xFFFFFF, frame[191 * 640 + 5]);
    // Column 5 lies in the red quarter and column 600 in the white one, so the box's top and
    // bottom edges are each checked against a different pattern colour.
    EXPECT_NE(BackScreen().Row(192)[5] & 0xFFFFFF, frame[192 * 640 + 5]);
    EXPECT_NE(BackScreen().Row(287)[600] & 0xFFFFFF, frame[287 * 640 + 600]);
    EXPECT_EQ(BackScreen().Row(288)[600] & 0xFFFFFF, frame[288 * 640 + 600]);

    // The file holds the frame as it was before the notice.
    const int graph = LoadGraphFromFile((dir_.Path() / shots[0]).string());
    // A negative handle means the file could not be read. Drawing the file over an erased screen
    // must give back the pattern unchanged, because the quarters and the diagonal turn any shift,
    // flip or leftover notice into a mismatch.
    ASSERT_GE(graph, 0);
    (void)EraseWholeDrawTarget();
    (void)DrawGraphAt(0, 0, graph, 0);
    (void)ReleaseLibraryHandle(graph);
    // Equality with frame shows the PNG holds the screen as it was drawn before the notice covered
    // rows 192 to 287.
    EXPECT_EQ(ScreenColours(), frame);
  }
}

// Rows 228 to 251 of a 640 × 480 screen at scale 1: the notice's first line,
// above the second at 252.
std::vector<std::uint32_t> NoticeLine1Rows() {
  const std::vector<std::uint32_t> all = ScreenColours();
  // The slice runs from 228 * 640 = 145920 up to, but not including, 252 * 640 = 161280. That is
  // 15360 values, or 24 rows of 640.
  return {all.begin() + 228 * 640, all.begin() + 252 * 640};
}

// The same rows as the notice draws them over a black screen with `line1`.
std::vector<std::uint32_t> ExpectedNoticeLine1Rows(const std::string& line1) {
  (void)EraseWholeDrawTarget();
  (void)SetBlendModeForDrawing(1, 180);
  (void)DrawRectangleShape(0, 192, 640, 288, MakeColorValue(0, 0, 90), 1);
  (void)SetBlendModeForDrawing(0, 255);
  // The font has an empty name and size 12. The width measured with this same font centres the
  // line on x 320, so a width of 200 starts it at 220.
  const int font = CreateFontToHandle("", 12, -1, -1, -1, -1, 0);
  const int width = GetTextWidthWithFont(line1, static_cast<int>(line1.size()), font);
  (void)DrawTextWithFont(320 - width / 2, 228, line1, MakeColorValue(255, 255, 255), font);
  (void)DeleteFontHandle(font);
  // Reads the rows back from the redrawn screen, so this helper wipes what was shown; callers must
  // take NoticeLine1Rows first.
  return NoticeLine1Rows();
}

TEST_F(FunctionKeyTest, AScreenshotThatCannotBeSavedSaysSoInTheNoticesFirstLine) {
  // Three ways the save can go: nothing in the way, a folder already holding the file's name, or a
  // current folder deleted before the press.
  enum class Block { kNone, kFolderInPlaceOfTheFile, kCurrentFolderGone };
  struct Case {
    Block block;
    const char16_t* line1;
  };
  const Case cases[] = {
      {Block::kNone, u"スクリーンショットを撮影しました"},
      {Block::kFolderInPlaceOfTheFile, u"スクリーンショットの保存に失敗しました."},
      {Block::kCurrentFolderGone, u"スクリーンショットの保存に失敗しました."},
  };
  gTestPlay = 0;
  for (const Case& c : cases) {
    const int index = static_cast<int>(c.block);
    // Each case gets its own folder as the current folder, because the shot is written there and
    // counted there afterwards.
    const std::filesystem::path folder = dir_.Path() / ("case" + std::to_string(index));
    std::filesystem::create_directory(folder);
    zark::test::ScopedCurrentDir inFolder(folder);
    if (c.block == Block::kFolderInPlaceOfTheFile) {
      // Every name the next few seconds can give.
      const std::time_t now = std::time(nullptr);
      // Folders are made for five consecutive seconds from now, so the press still finds its name
      // taken if the clock ticks over in the meantime.
      for (int second = 0; second < 5; ++second) {
        std::filesystem::create_directory(folder / ScreenshotFileName(ToLocalTime(now + second)));
      }
    }
    // The folder is removed while it is still the current folder.
    if (c.block == Block::kCurrentFolderGone) std::filesystem::remove(folder);
    (void)SetDrawTarget(kBackScreen);
    (void)EraseWholeDrawTarget();
    clock_.ThenTap(kKeyEnter);
    Tap(kKeyPrintScreen);
    FinishPlayer();
    // The mode is -10 in all three cases, so a failed save ends the wait just as a successful one
    // does.
    EXPECT_EQ(gTitleInfoMode, -10) << index << ": the wait is the same";

    const std::vector<std::uint32_t> shown = NoticeLine1Rows();
    // shown is copied before ExpectedNoticeLine1Rows runs, because that helper erases and redraws
    // the back screen.
    EXPECT_TRUE(shown == ExpectedNoticeLine1Rows(TranslateTextUtf8(c.line1))) << index;
    int files = 0;
    // The folder no longer exists in the third case, and directory_iterator throws on a missing
    // path, so existence is checked first.
    if (std::filesystem::exists(folder)) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Only regular files count, so the blocking folders of the second case add nothing. A
        // successful save makes exactly one file.
        files += entry.is_regular_file() ? 1 : 0;
      }
    }
    EXPECT_EQ(files, c.block == Block::kNone ? 1 : 0) << index;
  }
}

TEST_F(FunctionKeyTest, ScreenshotNamesFillTheTimeWithTwoDigitFields) {
  struct Case {
    LocalTime time;
    const char* name;
  };
  const Case cases[] = {
      {{2024, 3, 5, 7, 8, 9}, "ScreenShot_2024_0305_07_08_09.png"},
      {{1999, 12, 31, 23, 59, 59}, "ScreenShot_1999_1231_23_59_59.png"},
  };
  // Month, day, hour, minute and second are each zero-padded to two digits, so 5 March at 7:08:09
  // gives 0305_07_08_09.
  for (const Case& c : cases) EXPECT_EQ(ScreenshotFileName(c.time), c.name);
}

TEST_F(FunctionKeyTest, ScreenshotsSwitchedOffTakeNone) {
  struct Case {
    int iniFlag;
    int option;
  };
  // Each case turns off one switch and leaves the other on: gScreenShotEnabled 0 with options[27]
  // at 1, then 1 with 0. No file appears in either case.
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    gScreenShotEnabled = c.iniFlag;
    gBasicInfo.options[27] = static_cast<std::int8_t>(c.option);
    Tap(kKeyPrintScreen);
    EXPECT_TRUE(Screenshots().empty());
  }
}

TEST_F(FunctionKeyTest, ClosingTheWindowDuringTheScreenshotWaitEndsTheGame) {
  // The queued action closes the main window while the screenshot waits. The key is injected and
  // handled directly rather than through Tap.
  clock_.Then([] { ASSERT_TRUE(InjectWindowCloseEvent(GetMainWindow())); });
  ASSERT_TRUE(InjectKeyEvent(kKeyPrintScreen, true));
  Frame();
  (void)HandleFunctionKeys();
  // Closing the window ends the game: the scene becomes -1 and the step counter is set to
  // 5'000'000.
  EXPECT_EQ(gSceneNumber, -1);
  EXPECT_EQ(gCommandStepCount, 5'000'000);
}

TEST_F(FunctionKeyTest, EscapeAlsoEndsTheScreenshotWait) {
  // Escape ends the wait in a single action and leaves the mode at -10, as Enter does outside test
  // play, and the shot is still saved.
  gTestPlay = 0;
  clock_.ThenTap(kKeyEscape);
  Tap(kKeyPrintScreen);
  EXPECT_EQ(clock_.ActionsDone(), 1);
  EXPECT_EQ(gTitleInfoMode, -10);
  EXPECT_EQ(Screenshots().size(), 1u);
}

TEST_F(FunctionKeyTest, F5StepsTheFrameSkipLevelRoundUnlessSwitchedOff) {
  // Starting from 0, the level goes to 1, then 2, then back to 0, and gFrameSkip and
  // gFrameSkipSetting move together.
  for (int expected : {1, 2, 0}) {
    Tap(kKeyF5);
    EXPECT_EQ(gFrameSkip, expected);
    EXPECT_EQ(gFrameSkipSetting, expected);
  }
  // With options[23] at 0 the tap changes nothing, so the level stays at the 0 the cycle ended on.
  gBasicInfo.options[23] = 0;
  Tap(kKeyF5);
  EXPECT_EQ(gFrameSkip, 0);
}

TEST_F(FunctionKeyTest, F8TurnsTheInformationModeWithTheSignOfTheDividend) {
  struct Case {
    int before;
    int after;
  };
  // Each case sets the mode, taps F8 once and checks the result. 0 and 1 alternate, while -10
  // gives -1 and -11 gives 0; a C++ remainder keeps the dividend's sign.
  for (const Case c : {Case{-10, -1}, Case{-1, 0}, Case{0, 1}, Case{1, 0}, Case{-11, 0}}) {
    gTitleInfoMode = c.before;
    Tap(kKeyF8);
    EXPECT_EQ(gTitleInfoMode, c.after) << c.before;
  }
  // With options[24] at 0, F8 is switched off, so a mode of 0 stays 0.
  gBasicInfo.options[24] = 0;
  gTitleInfoMode = 0;
  Tap(kKeyF8);
  EXPECT_EQ(gTitleInfoMode, 0);
}

TEST_F(FunctionKeyTest, F3OpensAndClosesTheDebugWindowInTestPlayOnly) {
  // In test play each tap toggles both gDebugWindow and the debug surface. Outside test play the
  // tap leaves the window closed.
  Tap(kKeyF3);
  EXPECT_EQ(gDebugWindow, 1);
  EXPECT_TRUE(IsDebugSurfaceOpen());
  Tap(kKeyF3);
  EXPECT_EQ(gDebugWindow, 0);
  EXPECT_FALSE(IsDebugSurfaceOpen());
  gTestPlay = 0;
  Tap(kKeyF3);
  EXPECT_EQ(gDebugWindow, 0);
}

TEST_F(FunctionKeyTest, F12ResetsToTheTitleWhenBothSwitchesAllowIt) {
  // The reset needs gF12ResetEnabled and options[26] both set; with either at 0 the scene stays at
  // 1. When the reset happens, the scene becomes 0, the interpreters are told to stop and
  // gTitleReturnKind becomes 1.
  gF12ResetEnabled = 0;
  Tap(kKeyF12);
  EXPECT_EQ(gSceneNumber, 1);
  gF12ResetEnabled = 1;
  gBasicInfo.options[26] = 0;
  Tap(kKeyF12);
  EXPECT_EQ(gSceneNumber, 1);
  gBasicInfo.options[26] = 1;
  Tap(kKeyF12);
  EXPECT_EQ(gSceneNumber, 0);
  EXPECT_EQ(gStopInterpreters, 1);
  EXPECT_EQ(gTitleReturnKind, 1);
}

TEST_F(FunctionKeyTest, F4StepsThroughTheMagnificationsThatFitThenMaximisesThenBack) {
  (void)SetScreenModeSize(320, 240, 32, 60);
  gScreenWidth = 320;
  gScreenHeight = 240;
  const ScreenSize room = GetFullScreenClientSize();
  std::vector<double> expected;
  // The expected list holds every whole factor from 2 upward whose window, with a 1% margin, fits
  // the full-screen client area. On 1920 × 1080, 643.2 × 482.4, 963.2 × 722.4 and 1283.2 × 962.4
  // fit but 1603.2 × 1202.4 does not, giving 2, 3 and 4.
  for (int k = 1; room.width >= 320 * (k + 1.01) && room.height >= 240 * (k + 1.01); ++k) {
    expected.push_back(k + 1.0);
  }
  for (double rate : expected) {
    Tap(kKeyF4);
    EXPECT_EQ(GetWindowScale().x, rate);
    EXPECT_EQ(GetWindowFrameStyle(), 7);
    EXPECT_EQ(gWindowMaximized, 0);
  }
  // After the last factor the next tap maximises the window with frame style 2, and the tap after
  // that returns it to scale 1 with style 7.
  Tap(kKeyF4);
  EXPECT_EQ(gWindowMaximized, 1);
  EXPECT_EQ(GetWindowFrameStyle(), 2);
  Tap(kKeyF4);
  EXPECT_EQ(gWindowMaximized, 0);
  EXPECT_EQ(GetWindowScale().x, 1.0);
  EXPECT_EQ(GetWindowFrameStyle(), 7);
}

TEST_F(FunctionKeyTest, F4SwitchedOffDoesNotEvenRefreshTheCursorLock) {
  // The lock is offered but options[22] is 0, so F4 sets no cursor clip and leaves the scale at 1.
  // With the option back on, the same tap sets the clip.
  gAppState.cursorLockAvailable = 1;
  gBasicInfo.options[22] = 0;
  Tap(kKeyF4);
  EXPECT_FALSE(GetCursorClip().has_value());
  EXPECT_EQ(GetWindowScale().x, 1.0);
  gBasicInfo.options[22] = 1;
  Tap(kKeyF4);
  EXPECT_TRUE(GetCursorClip().has_value());
}

TEST_F(FunctionKeyTest, F11OutsideTestPlayAlternatesAMaximisedAndAFramedWindow) {
  gTestPlay = 0;
  // Outside test play each tap switches between a maximised window (frame style 2) and a framed
  // window at scale 1 (style 7), leaving gWindowMode at 1.
  Tap(kKeyF11);
  EXPECT_EQ(gWindowMaximized, 1);
  EXPECT_EQ(GetWindowFrameStyle(), 2);
  Tap(kKeyF11);
  EXPECT_EQ(gWindowMaximized, 0);
  EXPECT_EQ(GetWindowFrameStyle(), 7);
  EXPECT_EQ(GetWindowScale().x, 1.0);
  EXPECT_EQ(gWindowMode, 1);

  // Full screen comes from the settings file; F11 only leaves it.
  gWindowMode = 0;
  (void)ChangeWindowMode(0);
  Tap(kKeyF11);
  EXPECT_EQ(gWindowMode, 1);
  EXPECT_EQ(GetWindowMode(), 1);

  // With options[25] at 0, F11 is switched off outside test play.
  gBasicInfo.options[25] = 0;
  Tap(kKeyF11);
  EXPECT_EQ(gWindowMaximized, 0);
}

TEST_F(FunctionKeyTest, F11InTestPlayReloadsTheDataAndShiftF11SwitchesTheWindow) {
  gBasicInfo.options[25] = 0;  // not needed in test play
  (void)EraseWholeDrawTarget();
  // In test play F11 reloads instead of resizing: interpreters stop, a screen clear is requested
  // and the window stays unmaximised, even with options[25] off.
  Tap(kKeyF11);
  EXPECT_EQ(gStopInterpreters, 1);
  EXPECT_EQ(gAppState.clearScreenRequest, 1);
  EXPECT_EQ(gWindowMaximized, 0);
  // The notice's lines stand from x 50 on the darkened screen.
  bool inked = false;
  // Scans a 70 × 15 area from (50, 150) for any pixel that is not black, showing that the notice
  // drew text over the erased screen.
  for (int y = 150; y < 165; ++y) {
    for (int x = 50; x < 120; ++x) inked = inked || (BackScreen().Row(y)[x] & 0xFFFFFF) != 0;
  }
  EXPECT_TRUE(inked);

  // The state is reset so that the stop and clear flags read 0 unless Shift+F11 sets them again.
  // Shift+F11 maximises the window instead of reloading.
  gAppState = AppState{};
  gSceneNumber = 1;
  ShiftTap(kKeyF11);
  EXPECT_EQ(gStopInterpreters, 0);
  EXPECT_EQ(gAppState.clearScreenRequest, 0);
  EXPECT_EQ(gWindowMaximized, 1);
}

TEST_F(FunctionKeyTest, F9TogglesTheCursorLockOnlyWhereOfferedAndOpensTheVariableList) {
  // Outside test play: the lock only.
  gTestPlay = 0;
  gTitleInfoMode = 0;
  // Before the lock is offered, the tap leaves cursorLockOn at 1 and the mode at 0. Once it is
  // offered, each tap flips the lock, sets the mode to -10, and sets or clears the cursor clip
  // with it.
  Tap(kKeyF9);
  EXPECT_EQ(gAppState.cursorLockOn, 1);
  EXPECT_EQ(gTitleInfoMode, 0);
  gAppState.cursorLockAvailable = 1;
  Tap(kKeyF9);
  EXPECT_EQ(gAppState.cursorLockOn, 0);
  EXPECT_EQ(gTitleInfoMode, -10);
  EXPECT_FALSE(GetCursorClip().has_value());
  Tap(kKeyF9);
  EXPECT_EQ(gAppState.cursorLockOn, 1);
  EXPECT_TRUE(GetCursorClip().has_value());

  // In test play the variable list opens, also without the lock, and waits
  // until its last page is confirmed.
  gTestPlay = 1;
  gAppState.cursorLockAvailable = 0;
  // Enter closes the list in one action. The lock flag stays 1 because the lock is not offered,
  // and the scene stays at 1.
  clock_.ThenTap(kKeyEnter);
  Tap(kKeyF9);
  EXPECT_EQ(clock_.ActionsDone(), 1);
  EXPECT_EQ(gAppState.cursorLockOn, 1);
  EXPECT_EQ(gSceneNumber, 1);
}

TEST_F(FunctionKeyTest, F7OpensThePictureListInTestPlayOnly) {
  gTestPlay = 0;
  // Outside test play the queued Enter is never consumed. It stays queued and becomes the press
  // that closes the list opened by the second tap, so the count goes from 0 to 1.
  clock_.ThenTap(kKeyEnter);
  Tap(kKeyF7);
  EXPECT_EQ(clock_.ActionsDone(), 0) << "no list, so nothing waited";
  gTestPlay = 1;
  Tap(kKeyF7);
  EXPECT_EQ(clock_.ActionsDone(), 1);
  EXPECT_EQ(gPictureListPage, 0);
}

}  // namespace
