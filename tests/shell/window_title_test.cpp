// The caption during start-up and the information line of each drawn frame,
// read back from the window, in the Japanese catalogue texts.
#include "shell/window_title.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/fps_counter.h"
#include "data/basic_info.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_store.h"
#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_state.h"
#include "platform/system/clock.h"
#include "tests/shell/test_play_fixture.h"

namespace {

// System value 141: the language of the player's own texts.
constexpr int kLanguageValue = 141;
constexpr const char* kHints = "　 F4:画面変更 / F8:情報変更";

class WindowTitleTest : public zark::test::TestPlayTest {
 protected:
  // Japanese is forced so every expected caption matches the Japanese catalogue; the language, the
  // title line and the FPS counter are reset so no count or mode carries over from another test.
  void SetUp() override {
    TestPlayTest::SetUp();
    language_ = gLanguage;
    gLanguage = kLanguageJapanese;
    gSoftMode = 0;
    gBasicInfo.texts[kTextGameTitle] = "Game";
    ResetTitleInfoLine();
    ResetFpsCounter();
  }
  void TearDown() override {
    gLanguage = language_;
    gSoftMode = 0;
    ResetTitleInfoLine();
    ResetFpsCounter();
    TestPlayTest::TearDown();
  }
  // Drawn frames until the test-play line is rebuilt (every fifth).
  static void FiveFrames() {
    for (int i = 0; i < 5; ++i) UpdateTitleInfoLine();
  }

 private:
  int language_ = 0;
};

TEST_F(WindowTitleTest, TheRunningTitleKeepsTheSpacesAroundAnEmptyMark) {
  struct Case {
    std::string addition;
    int softMode;
    std::string expected;
  };
  const Case cases[] = {
      {"", 0, std::string("Game　 　 F4:画面変更 / F8:情報変更")},
      {" II", 1, std::string("Game II　 【ソフトウェアモード】") + kHints},
  };
  for (const Case& c : cases) {
    gBasicInfo.texts[8] = c.addition;
    gSoftMode = c.softMode;
    EXPECT_EQ(RunningTitleText(), c.expected);
  }
}

TEST_F(WindowTitleTest, StartUpShowsTheGaugeStepByStep) {
  // With utf8 at 0 the built-in catalogue templates are used, not the game's texts[11] and
  // texts[12] as in the UTF test below.
  gBasicInfo.utf8 = 0;
  // Step -1 gives the running title; steps 0 to 4 give the start-up text, each step filling one
  // more of the four squares (step 2 shows two filled).
  UpdateWindowTitle(-1);
  EXPECT_EQ(GetWindowTitle(), std::string("Game　 　") + " F4:画面変更 / F8:情報変更");
  struct Case {
    int step;
    const char* gauge;
  };
  for (const Case c : {Case{0, "□ □ □ □ "}, Case{2, "■ ■ □ □ "}, Case{4, "■ ■ ■ ■ "}}) {
    UpdateWindowTitle(c.step);
    EXPECT_EQ(GetWindowTitle(),
              std::string("起動中です、初期化処理を行っています ") + c.gauge + "  ");
  }
}

TEST_F(WindowTitleTest, UtfGamesGiveTheirOwnTemplates) {
  gBasicInfo.utf8 = 1;
  gBasicInfo.texts[8] = "+";
  // For a UTF game texts[12] is the running template and texts[11] the start-up one; here
  // UpdateWindowTitle(-1) expands <SOFT> to nothing even in soft mode, while the information
  // line's pass further down fills in the mark.
  gBasicInfo.texts[12] = "<TITLE><TITLE_PLUS> running <SOFT>";
  gBasicInfo.texts[11] = "<TITLE> starting";
  gSoftMode = 1;
  UpdateWindowTitle(-1);
  EXPECT_EQ(GetWindowTitle(), "Game+ running ");
  // Without "<GUAGE>" no gauge shows.
  UpdateWindowTitle(1);
  EXPECT_EQ(GetWindowTitle(), "Game starting");
  // A template without the tag leaves gTitleGauge at 0; with it, step 1 sets the gauge to 1 and
  // shows one filled square.
  EXPECT_EQ(gTitleGauge, 0);
  gBasicInfo.texts[11] = "<TITLE> <GUAGE><SOFT>";
  UpdateWindowTitle(1);
  EXPECT_EQ(GetWindowTitle(), "Game ■ □ □ □ 【ソフトウェアモード】");
  EXPECT_EQ(gTitleGauge, 1);
  // The running template serves the information line's title too.
  gTitleInfoMode = -10;
  UpdateTitleInfoLine();
  EXPECT_EQ(GetWindowTitle(), "Game+ running 【ソフトウェアモード】");
}

TEST_F(WindowTitleTest, TheRunningTitleComesBackWhenTheModeTurnsToZero) {
  // Mode -10 asks for the running title and one update turns it to 0; mode -11, used further down,
  // asks for the test-play line and ends as 1.
  gTitleInfoMode = -10;
  UpdateTitleInfoLine();
  EXPECT_EQ(gTitleInfoMode, 0);
  EXPECT_EQ(GetWindowTitle(), RunningTitleText());

  // An event's title shows as it is.
  gGameSystem.TitleOverride = "Chapter <TITLE>";
  gTitleInfoMode = -10;
  UpdateTitleInfoLine();
  EXPECT_EQ(GetWindowTitle(), "Chapter <TITLE>");

  // F8 back from the information line: the next frame shows the title, the
  // frames after leave the caption alone.
  gGameSystem.TitleOverride.clear();
  // In mode 1 the fifth frame writes the "FPS[" line; switching to 0 writes the running title
  // once, and later frames in mode 0 leave a caption set elsewhere in place.
  gTitleInfoMode = 1;
  FiveFrames();
  EXPECT_EQ(GetWindowTitle().rfind("FPS[", 0), 0u) << GetWindowTitle();
  gTitleInfoMode = 0;
  UpdateTitleInfoLine();
  EXPECT_EQ(GetWindowTitle(), RunningTitleText());
  SetWindowTitle("set elsewhere");
  UpdateTitleInfoLine();
  EXPECT_EQ(GetWindowTitle(), "set elsewhere");
}

// An event that switches the language (system value 141) has the running
// title made again in it, back and forth; outside test play.
TEST_F(WindowTitleTest, ALanguageSwitchedByAnEventRetitlesTheWindow) {
  gTestPlay = 0;
  gVariableStore.systemState = &gGameSystem;
  gBasicInfo.options[kOptionLanguage] = kLanguageJapanese;
  gTitleInfoMode = -10;
  UpdateTitleInfoLine();
  const std::string japanese = GetWindowTitle();
  EXPECT_EQ(japanese, RunningTitleText());
  WriteSystemValue(gVariableStore, kLanguageValue, kLanguageEnglish);
  UpdateTitleInfoLine();
  EXPECT_EQ(GetWindowTitle(), RunningTitleText());
  EXPECT_NE(GetWindowTitle(), japanese);
  EXPECT_NE(GetWindowTitle().find("F4:Change Display"), std::string::npos) << GetWindowTitle();
  // Writing -1 brings back the title of the option language set above, so the caption matches the
  // Japanese one again.
  WriteSystemValue(gVariableStore, kLanguageValue, -1);
  UpdateTitleInfoLine();
  EXPECT_EQ(GetWindowTitle(), japanese);
}

TEST_F(WindowTitleTest, TheTestPlayLineShowsTheSlowestUpdateAsABarAndTheCommandsInThousands) {
  struct Case {
    std::int64_t update;
    int commands;
    std::string tail;
  };
  const Case cases[] = {
      {900, 0, "[(0.0k)Ev処理]=0.9ms"},
      {12'400, 12'345, "[(12.3k)Ev処理]=12.4ms||||||||||"},
      {13'000, 999, "[(0.9k)Ev処理]=13.0ms||||||||||■"},
      {56'000, 0, "[(0.0k)Ev処理]=56.0ms||||||||||■■■■■★★★★★★"},
      {900'000, 0, "[(0.0k)Ev処理]=900.0ms||||||||||■■■■■★★★★★★"},
  };
  for (const Case& c : cases) {
    ResetTitleInfoLine();
    // The slowest of these five times, c.update, is shown in milliseconds; the commands are shown
    // in thousands cut to one decimal (12,345 gives 12.3k, 999 gives 0.9k); the bar stops at ten
    // "|", five "■" and six "★", as 56 ms and 900 ms give the same tail.
    gAppState.frameStartTimes = {c.update / 2, -5, c.update, 0, 7};
    gCommandStepCount = c.commands;
    gTitleInfoMode = -11;
    FiveFrames();
    EXPECT_EQ(gTitleInfoMode, 1);
    const std::string caption = GetWindowTitle();
    ASSERT_GE(caption.size(), c.tail.size()) << caption;
    EXPECT_EQ(caption.substr(caption.size() - c.tail.size()), c.tail) << caption;
  }
}

TEST_F(WindowTitleTest, TheShortLineIsSetOnlyWhenOneOfItsNumbersChanges) {
  // Outside test play mode 1 gives the short line; a second update with the same numbers leaves
  // "unchanged", and only changing the frame-skip and cursor-lock settings makes it rewrite.
  gTestPlay = 0;
  gTitleInfoMode = 1;
  UpdateTitleInfoLine();
  EXPECT_EQ(GetWindowTitle(),
            "[描画FPS0/内部FPS0] [高スペック用/なめらか(F5で変更)]　 F8:情報変更");
  SetWindowTitle("unchanged");
  UpdateTitleInfoLine();
  EXPECT_EQ(GetWindowTitle(), "unchanged");

  gFrameSkip = 1;
  gBasicInfo.options[23] = 0;
  gAppState.cursorLockAvailable = 1;
  UpdateTitleInfoLine();
  EXPECT_EQ(GetWindowTitle(),
            "[描画FPS0/内部FPS0] [中スペック用/ノーマル]　 F8:情報変更 / "
            "F9:カーソルロック[ON]");
}

TEST_F(WindowTitleTest, TheDrawingRateCountsTheFramesOfEachSecond) {
  // Also over the second in which the millisecond clock passes the int range.
  for (const std::int64_t startMilliseconds :
       {std::int64_t{1'000}, std::int64_t{0x7FFFFFFF} - 500}) {
    // The clock counts microseconds: start is milliseconds times 1000, and Advance(1,000,000) is
    // one second.
    ManualClock clock(startMilliseconds * 1000);
    SetPlatformClock(&clock);
    ResetTitleInfoLine();
    for (int i = 0; i < 3; ++i) UpdateTitleInfoLine();
    clock.Advance(1'000'000);
    UpdateTitleInfoLine();
    // Three frames and a fourth one second later close the second: all four are counted, in
    // gDrawFps and in the game system's copy.
    EXPECT_EQ(gDrawFps, 4) << startMilliseconds;
    EXPECT_EQ(gGameSystem.DrawnFps, 4) << startMilliseconds;
  }
  // The local clock ends with each loop pass, so the fixture's clock is put back before the test
  // returns.
  SetPlatformClock(&clock_);
}

TEST_F(WindowTitleTest, HoldingF8DrawsTheDebugDataScreenInTestPlayOnly) {
  for (int testPlay : {0, 1}) {
    gTestPlay = testPlay;
    (void)SetDrawTarget(kBackScreen);
    (void)BackScreen().Fill(0xFFFFFFFF);
    gInput.f8Held = 1;
    UpdateTitleInfoLine();
    // The lower part is darkened twice, so even under the texts it is dark.
    const std::uint32_t pixel = BackScreen().Row(470)[630] & 0xFFFFFF;
    if (testPlay == 1) {
      EXPECT_LT(pixel & 0xFF, 0x40);
    } else {
      // Outside test play the white fill must stay untouched.
      EXPECT_EQ(pixel, 0xFFFFFFu);
    }
  }
}

}  // namespace
