// The test-play information screens: their rows, and how they open, page and
// close under a scripted player.
#include "shell/info_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/message_catalogue.h"
#include "data/database.h"
#include "data/database_files.h"
#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_state.h"
#include "shell/picture_list_rows.h"
#include "tests/shell/test_play_fixture.h"
#include "tests/support/database_writer.h"

namespace {

using zark::test::kKeyDown;
using zark::test::kKeyEnter;
using zark::test::kKeyLeftCtrl;

// Tests of the test-play information screens: the text rows built for each picture, the anchor
// names in both languages, and how the picture and variable lists page and close while a scripted
// player taps keys through clock_. SetUp saves the language and zeroes the list page and the
// variable offset. TearDown restores the language and empties the system database, so a database
// loaded by one test does not reach the next.
class InfoScreenTest : public zark::test::TestPlayTest {
 protected:
  void SetUp() override {
    TestPlayTest::SetUp();
    language_ = gLanguage;
    gPictureListPage = 0;
    gVariableListOffset = 0;
  }
  void TearDown() override {
    gLanguage = language_;
    gSystemDatabase = Database{};
    gPictureListPage = 0;
    TestPlayTest::TearDown();
  }

 private:
  int language_ = 0;
};

TEST_F(InfoScreenTest, PictureRowsNamePositionSourceMotionAndEvents) {
  gLanguage = kLanguageJapanese;
  PictureListEntry file;
  file.number = 5;
  file.anchor = 1;
  file.fileName = "Picture/a.png";
  file.x = 10;
  file.y = -3;
  file.width = 64;
  file.height = 32;
  file.opacity = 128;
  file.angle = 45;
  file.zoomY = 50;
  file.remainingFrames = 3;
  file.delay = 2;
  file.shown = {2, 4, -1, 7};
  file.moved = {-1, -1, 12, -1};
  // Anchor 1 reads [中心], and with only zoomY set the horizontal zoom shows 100. shown {2, 4, -1,
  // 7} prints as Map2 Ev4 / 7行, and moved, with 12 alone in its third slot, prints as コモン12.
  const auto rows = PictureListRows(file);
  EXPECT_EQ(rows[0], "■ID: 5 / X:10 Y:-3 [中心] サイズ=X:64 Y:32 / ファイル:Picture/a.png");
  EXPECT_EQ(rows[1],
            "　不透明度:128 / 角度:45 / 拡大率 横100％ 縦50％ /動作フレーム:残3(ディレイ:2)");
  EXPECT_EQ(rows[2],
            "　最後に[表示]したEv 【 Map2 Ev4 / 7行 】 /  最後に[移動]したEv 【 コモン12】");

  // A string picture's text: its first 150 bytes, line feeds written "\n".
  PictureListEntry text;
  text.kind = PictureListKind::kString;
  // The text is 203 bytes in all. The first 150 are "a", the line feed, "b" and 147 c's, and the
  // line feed is written as the two characters \n.
  text.text = "a\nb" + std::string(200, 'c');
  EXPECT_EQ(PictureListRows(text)[0],
            "■ID: 0 / X:0 Y:0 [左上] サイズ=X:0 Y:0 / 文字列:a\\nb" + std::string(147, 'c'));

  PictureListEntry window;
  window.kind = PictureListKind::kWindow;
  window.fileName = "Window.png";
  // Anchor 9 has no text, so its brackets stay empty.
  window.anchor = 9;
  EXPECT_EQ(PictureListRows(window)[0],
            "■ID: 0 / X:0 Y:0 [] サイズ=X:0 Y:0 / ウィンドウ:Window.png");

  PictureListEntry free;
  free.number = 1;
  // A freely transformed picture shows its four corners in place of its position and size. Empty
  // shown and moved values give an empty 【】.
  free.freeTransform = true;
  free.fileName = "Free.png";
  free.corners = {{{0, 0}, {10, 0}, {0, 10}, {10, 10}}};
  EXPECT_EQ(PictureListRows(free)[0],
            "■ID: 1 / 左上[0,0] 右上[10,0] 左下[0,10] 右下[10,10] / 自由変形:Free.png");
  EXPECT_EQ(PictureListRows(free)[2], "　最後に[表示]したEv 【】 /  最後に[移動]したEv 【】");
}

TEST_F(InfoScreenTest, EveryAnchorHasATextInBothLanguages) {
  struct Case {
    int language;
    int anchor;
    const char* text;
  };
  // Anchors outside the table, 7 and -1, give an empty text.
  const Case cases[] = {
      {kLanguageJapanese, 0, "左上"}, {kLanguageJapanese, 2, "左下"},
      {kLanguageJapanese, 4, "右下"}, {kLanguageEnglish, 1, "Center"},
      {kLanguageEnglish, 2, "LB"},    {kLanguageEnglish, 4, "RB"},
      {kLanguageEnglish, 6, "CB"},    {kLanguageEnglish, 7, ""},
      {kLanguageEnglish, -1, ""},
  };
  for (const Case& c : cases) {
    gLanguage = c.language;
    EXPECT_EQ(PictureAnchorText(c.anchor), c.text) << c.language << " " << c.anchor;
  }
}

TEST_F(InfoScreenTest, AnEmptyPictureListClosesOnDecideAndNotOnDown) {
  // The list starts on page 3 and is empty. Down moves on without closing it, and only Enter
  // closes it, resetting the page to 0 and leaving the scene at 1.
  gPictureListPage = 3;
  clock_.ThenTap(kKeyDown);
  clock_.ThenTap(kKeyEnter);
  ShowPictureList();
  EXPECT_EQ(clock_.ActionsDone(), 3) << "down went on; decide on the last page closed it";
  EXPECT_EQ(gPictureListPage, 0);
  EXPECT_EQ(gSceneNumber, 1);
}

TEST_F(InfoScreenTest, CtrlClosesThePictureListKeepingThePage) {
  // Ctrl alone closes the list in one action.
  clock_.ThenTap(kKeyLeftCtrl);
  ShowPictureList();
  EXPECT_EQ(clock_.ActionsDone(), 1);
  EXPECT_EQ(gPictureListPage, 0);
}

TEST_F(InfoScreenTest, TheListsWaitOverTheGameScreenAndAClosedWindowEndsTheGame) {
  (void)SetDrawTarget(kBackScreen);
  BackScreen().Fill(0xFFFFFFFF);
  // With the back screen filled white, a low byte below 0x60 at (630, 240) shows that the list
  // darkened the game screen while it waits.
  clock_.Then([] {
    // The list shows over the darkened game screen while it waits.
    EXPECT_LT(BackScreen().Row(240)[630] & 0xFF, 0x60u);
    ASSERT_TRUE(InjectWindowCloseEvent(GetMainWindow()));
  });
  ShowVariableList(true);
  EXPECT_EQ(gSceneNumber, -1);
  // Reset so that the -1 checked next shows the picture list ended the game as well.
  gSceneNumber = 1;
  ShowPictureList();
  EXPECT_EQ(gSceneNumber, -1);
}

TEST_F(InfoScreenTest, OutsideTestPlayNeitherListOpens) {
  gTestPlay = 0;
  // Outside test play neither list waits, so the queued Enter is never consumed.
  clock_.ThenTap(kKeyEnter);
  ShowPictureList();
  ShowVariableList(true);
  EXPECT_EQ(clock_.ActionsDone(), 0);
}

TEST_F(InfoScreenTest, TheVariableListTurnsItsPagesOnDecideAndClosesAfterTheLast) {
  // Ten names in each of the 24 types: 130 variables in all, in the columns
  // of two pages.
  zark::test::WriteDatabaseFiles(dir_, "", "BasicData/SysDataBase",
                                 zark::test::MakeDatabase(24, 1, 10));
  ASSERT_TRUE(LoadDatabase(gSystemDatabase, "BasicData/SysDataBase"));
  for (int press = 0; press < 2; ++press) clock_.ThenTap(kKeyEnter);
  ShowVariableList(true);
  EXPECT_EQ(clock_.ActionsDone(), 3) << "two pages, each closed by a press";
  EXPECT_EQ(gSceneNumber, 1);
  FinishPlayer();

  // Holding decide turns the pages too: the first on the press, the second
  // after 30 more polls with it held.
  const int before = clock_.ActionsDone();
  // Enter is pressed and then held over 60 empty actions that act as polls. Subtracting the
  // actions done before and the press itself leaves the polls spent on the pages, which must be
  // from 30 to 39.
  clock_.Then([] { ASSERT_TRUE(InjectKeyEvent(kKeyEnter, true)); });
  for (int i = 0; i < 60; ++i) clock_.Then([] {});
  ShowVariableList(true);
  const int polls = clock_.ActionsDone() - before - 1;
  EXPECT_GE(polls, 30);
  EXPECT_LT(polls, 40);
  // Queued to release Enter when the clock next runs, so the key is not left held.
  clock_.Then([] { ASSERT_TRUE(InjectKeyEvent(kKeyEnter, false)); });
}

TEST_F(InfoScreenTest, ThePageBarMarksTheShareShown) {
  (void)SetDrawTarget(kBackScreen);
  (void)EraseWholeDrawTarget();
  // Two bars are drawn at row 475; the check expects x 10 inked and x 2 still black.
  DrawInfoScrollBar(0, 10, 0);  // a total of 0 counts as 1
  DrawInfoScrollBar(0, 1, 2);
  const std::uint32_t* row = BackScreen().Row(475);
  EXPECT_NE(row[10] & 0xFFFFFF, 0u);
  EXPECT_EQ(row[2] & 0xFFFFFF, 0u);
}

}  // namespace
