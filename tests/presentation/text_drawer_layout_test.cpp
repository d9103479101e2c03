// Line widths, tops, heights, alignment and pen advances, measured with
// IPAGothic.
#include <gtest/gtest.h>

#include "tests/presentation/text_drawer_test_support.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

using TextLayoutTest = TextDrawerTest;

TEST_F(TextLayoutTest, LinesHaveWidthsTopsHeightsAndGaps) {
  TextDrawer drawer = Drawer("ab\nあいう");
  EXPECT_EQ(Measure(drawer), std::make_pair(72, 52));
  EXPECT_EQ(drawer.lineWidths, (std::vector<int>{24, 72}));
  // Line 2 starts below line 1's 24 plus the gap (16 × 8) / 32.
  EXPECT_EQ(drawer.lineTops, (std::vector<int>{0, 28}));
  EXPECT_EQ(drawer.lineHeights, (std::vector<int>{24, 24}));
  EXPECT_EQ(drawer.maxLineWidthPx, 72);
  // A larger size raises the line; an empty line keeps the font's height but
  // records no top of its own.
  TextDrawer sized = Drawer("a\\f[40]b\n\nc");
  Measure(sized);
  EXPECT_EQ(sized.lineHeights[0], 40);
  EXPECT_EQ(sized.lineTops, (std::vector<int>{0, 0, 88}));
  // The line-spacing code replaces the option.
  TextDrawer spaced = Drawer("\\space[10]a\nb");
  Measure(spaced);
  EXPECT_EQ(spaced.lineTops[1], 24 + 10 * 16 / 32);
  // Nothing to measure in an empty text.
  TextDrawer empty = Drawer("");
  EXPECT_EQ(Measure(empty), std::make_pair(0, 0));
}

TEST_F(TextLayoutTest, OldLayoutDropsOnlyTheBlankLinesBeforeAnyContent) {
  gBasicInfo.values[kValueDataVersion] = 202;
  gAppState.oldTextLayout = 1;
  struct Case {
    const char* source;
    std::vector<int> tops;
  };
  for (const Case& c : {
           // A line feed before anything was written moves nothing.
           Case{"\na", {0, 0}},
           // Once the text has content, a blank line takes its height and gap.
           Case{"a\n\nb", {0, 0, 56}},
           Case{"a\nb\n\nc", {0, 28, 0, 84}},
       }) {
    TextDrawer drawer = Drawer(c.source);
    Measure(drawer);
    EXPECT_EQ(drawer.lineTops, c.tops) << c.source;
  }
}

TEST_F(TextLayoutTest, ChoiceModeUsesItsSpacingAndRunningHeights) {
  gAppState.choiceCount = 2;
  TextDrawer drawer = Drawer("ab\ncd");
  drawer.choiceMode = 1;
  Measure(drawer);
  // Option byte 12: (16 × 16) / 32 = 8.
  EXPECT_EQ(drawer.lineTops, (std::vector<int>{0, 32}));
  EXPECT_EQ(drawer.lineHeights.size(), 2u);
}

TEST_F(TextLayoutTest, AlignmentNeedsAMeasuringPass) {
  TextDrawer drawer = Drawer("abcd\n<R>ab");
  drawer.instantAtReset = 1;
  DrawMessageText(drawer, 1.0, 1.0, 1, 0.0);
  // Without measuring, every line is left-aligned: nothing to shift by.
  EXPECT_EQ(drawer.maxLineWidthPx, 0);
  Measure(drawer);
  EXPECT_EQ(drawer.lineWidthsPx, (std::vector<int>{48, 24}));
}

TEST_F(TextLayoutTest, EdgedSpacesSpacingAndNarrowing) {
  struct Case {
    const char* source;
    int width;
  };
  // Edged characters are one pixel wider; an edged space 2 more on top.
  const Case cases[] = {
      {"a b", 36},       {"\\Ea", 13},     {"\\E ", 15},     {"\\Ea b", 41},     {"\\-[2]ab", 20},
      {"\\-[-3]ab", 30}, {"\\f+[4]a", 14}, {"\\mx[5]a", 17}, {"a\\ax[40]b", 52},
  };
  for (const Case& c : cases) {
    TextDrawer drawer = Drawer(c.source);
    EXPECT_EQ(Measure(drawer).first, c.width) << c.source;
  }
  gBasicInfo.options[10] = 4;
  TextDrawer narrowed = Drawer("abあ");
  // Each byte (at most two per character) takes 4 × 2 / 4 off.
  EXPECT_EQ(Measure(narrowed).first, 48 - 2 - 2 - 4);
}

TEST_F(TextLayoutTest, IconAndImageSizesFollowThePercent) {
  TempDir dir;
  ScopedCurrentDir current(dir.Path());
  gGameDataPath = "Data/";
  ASSERT_TRUE(WriteSolidPng(dir.Path() / "Data/BasicData/icon001.png", 20, 10, kGreen));
  ASSERT_TRUE(WriteSolidPng(dir.Path() / "Data/Picture/p.png", 30, 40, kBlue));
  LoadIconList();
  struct Case {
    const char* source;
    int width;
    int height;
  };
  // A line of icons alone is as high as its tallest icon.
  const Case cases[] = {
      {"a\\i[1]", 32, 24},
      {"\\isize[200]\\i[1]", 40, 20},
      {"\\i[2]a", 12, 24},
      {"\\img[Picture/p.png]", 30, 40},
      {"\\isize[50]\\imgS[Picture/p.png]", 15, 20},
      {"\\img[<CUT/X5-15/Y0-20>Picture/p.png]", 10, 20},
      {"\\img[<CUT/X5-5/Y0-20>Picture/p.png]x", 12, 24},
      {"\\img[<ANIME/X3/Y2/5>Picture/p.png]", 10, 20},
      {"\\img[<ANIME/X0003>Picture/p.png]x", 12, 24},
  };
  for (const Case& c : cases) {
    TextDrawer drawer = Drawer(c.source);
    EXPECT_EQ(Measure(drawer), std::make_pair(c.width, c.height)) << c.source;
  }
  EXPECT_TRUE(gTextReports.empty());
  gFontHandleCache.iconHandles.clear();
  (void)ReleaseAllGraphics();
  gGameDataPath.clear();
}

TEST_F(TextLayoutTest, RubyAdvancesByItsBaseOnly) {
  TextDrawer drawer = Drawer("\\r[漢字,かんじ]a");
  EXPECT_EQ(Measure(drawer).first, 60);
  TextDrawer narrow = Drawer("\\r[a,abcdef]b");
  EXPECT_EQ(Measure(narrow).first, 24);
}

TEST_F(TextLayoutTest, DamagedCodesEndTheText) {
  for (const std::string& text :
       {std::string("ab\x01", 3), std::string("ab\x01\x09\x02\x0E", 6),
        std::string("ab\x01\x01\x05", 5), std::string("ab\x01\x00\x05", 5)}) {
    TextDrawer drawer;
    drawer.sourceText = text;
    EXPECT_EQ(Measure(drawer).first, 24);
  }
}

}  // namespace
}  // namespace zark::test
