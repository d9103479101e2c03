// Picture effects, filters, the copy to a range, and the state queries.
#include <gtest/gtest.h>

#include <functional>

#include "common/input_state.h"
#include "data/basic_info.h"
#include "pictures/picture_effects.h"
#include "pictures/picture_queries.h"
#include "tests/pictures/picture_fixture.h"

namespace zark::test {
namespace {

// Each effects test runs with the data version value at 300 and an 8 x 4 solid red a.png in the
// data folder.
class PictureEffectsTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    // The version is saved here and put back in TearDown, so the 300 used by these tests does not
    // carry into other suites.
    savedVersion_ = gBasicInfo.values[kValueDataVersion];
    gBasicInfo.values[kValueDataVersion] = 300;
    Image("a.png", 8, 4, 0xFF0000);
  }
  void TearDown() override {
    gBasicInfo.values[kValueDataVersion] = savedVersion_;
    // The mouse test writes gInput directly, so the position is zeroed to keep later tests from
    // seeing it.
    gInput.mouseX = gInput.mouseY = 0;
    PictureTest::TearDown();
  }
  // Each UpdatePictures call is one update of every picture, so with gFramePeriod at 1, Frames(n)
  // runs n frames.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) UpdatePictures();
  }
  int savedVersion_ = 0;
};

TEST_F(PictureEffectsTest, EachEffectSetsItsFieldsAndCountsDown) {
  struct Case {
    int code, p1, p2, p3, frames, updates;
    std::function<void(const Picture&)> check;
  };
  // Each row holds an effect code, three parameters, a length in frames, how many updates to run,
  // and a check on picture 1 afterwards. Rows that share a code check the state at different
  // update counts. The shake row with a count of 100000 only checks that, after 501 one-frame
  // updates, the count is still at least 100000.
  const Case cases[] = {
      {0, 200, 0, -200, 10, 3,
       [](const Picture& p) {
         // Every colour expectation in this table fits (v + 200) / 2 per channel, packed as red,
         // green and blue bytes: 200, 0 and -200 give 200, 100 and 0.
         EXPECT_EQ(p.flashColour, 200 * 65536 + 100 * 256 + 0);
         // 10 frames less 3 updates leave 7.
         EXPECT_EQ(p.flashLeft, 7);
       }},
      {1, 100, 100, 100, 4, 4,
       [](const Picture& p) {
         // 100 gives (100 + 200) / 2 = 150 in each channel. After 4 updates of a 4-frame tone, no
         // time is left and the start colour reads as the neutral one.
         EXPECT_EQ(p.toneColour, 150 * 65536 + 150 * 256 + 150);
         EXPECT_EQ(p.toneColourFrom, kNeutralEffectColour);
         EXPECT_EQ(p.toneLeft, 0);
       }},
      {2, 10, -4, 0, 5, 2, [](const Picture& p) { EXPECT_EQ(p.offsetLeft, 3); }},
      // Three counts, each over twice the 2 frames: done after 12 updates.
      {3, 4, 0, 3, 2, 11, [](const Picture& p) { EXPECT_EQ(p.shakeCount, 1); }},
      {3, 4, 0, 3, 2, 12, [](const Picture& p) { EXPECT_EQ(p.shakeCount, 0); }},
      {3, 4, 0, 100000, 1, 501, [](const Picture& p) { EXPECT_GE(p.shakeCount, 100000); }},
      {4, 10, 20, 200, 3, 3,
       [](const Picture& p) {
         EXPECT_EQ(p.scaleCentreXFrom, 10);  // nothing scaled before: the new point
         EXPECT_EQ(p.scalePercentFrom, 200);
       }},
      {5, 0, 0, 0, 3, 4, [](const Picture& p) { EXPECT_EQ(p.blinkPhase, 4); }},
      {6, 0, 0, 0, 3, 4, [](const Picture& p) { EXPECT_EQ(p.blinkPhase, 1); }},
      {7, 10, 10, 2, 2, 6, [](const Picture& p) { EXPECT_EQ(p.wobblePhase, 4); }},
      // Once from 1 to 3, a step every 2 frames: stops on 3 and keeps it.
      {8, 1, 3, 0, 2, 6,
       [](const Picture& p) {
         EXPECT_EQ(p.animStep, 0);
         EXPECT_EQ(p.pattern, 3);
       }},
      // Once from 3 to 3: it ends at once and the picture keeps the cell it
      // had, as no step ever set it.
      {8, 3, 3, 0, 2, 2,
       [](const Picture& p) {
         EXPECT_EQ(p.animStep, 0);
         EXPECT_EQ(p.pattern, 1);
       }},
      {9, 1, 3, 0, 1, 3, [](const Picture& p) { EXPECT_EQ(p.animPattern, 1); }},
      {10, 1, 3, 0, 1, 3,
       [](const Picture& p) {
         // Code 10 reaches pattern 2 twice: with animMode -2 after 3 updates and with 2 after 5.
         // Only the sign of the mode tells the two passes apart.
         EXPECT_EQ(p.animPattern, 2);
         EXPECT_EQ(p.animMode, -2);
       }},
      {10, 1, 3, 0, 1, 5,
       [](const Picture& p) {
         EXPECT_EQ(p.animPattern, 2);
         EXPECT_EQ(p.animMode, 2);
       }},
      {11, 5, 6, 0, 2, 2,
       [](const Picture& p) {
         // Codes 11, 12 and 13 keep their first parameter as the start value and raise an active
         // flag.
         EXPECT_EQ(p.pivotXFrom, 5);
         EXPECT_EQ(p.pivotActive, 1);
       }},
      {12, 150, 100, 0, 2, 2,
       [](const Picture& p) {
         EXPECT_EQ(p.stretchXFrom, 150);
         EXPECT_EQ(p.stretchActive, 1);
       }},
      {13, 90, 0, 0, 2, 2,
       [](const Picture& p) {
         EXPECT_EQ(p.angleOffsetFrom, 90);
         EXPECT_EQ(p.angleOpacityOffsetActive, 1);
       }},
      {14, 0, 0, 0, 2, 2, [](const Picture& p) { EXPECT_EQ(p.angleOpacityOffsetActive, 0); }},
      {17, -200, 0, 200, 6, 2,
       [](const Picture& p) {
         // The same rule maps -200, 0 and 200 to 0, 100 and 200. 6 frames less 2 updates leave 4.
         EXPECT_EQ(p.pulseColour, 0 * 65536 + 100 * 256 + 200);
         EXPECT_EQ(p.pulseLeft, 4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << " after " << c.updates);
    // The list is reset each round, so every case starts from a fresh picture 1 rather than one
    // still running the last effect.
    gPictureList.Reset(true);
    Show(1, "a.png", 0, 0, 4, 1);
    // Arguments: first and last number of the range, the code, three parameters, then the length
    // in frames.
    PictureEffectCommand(1, 1, c.code, c.p1, c.p2, c.p3, c.frames);
    Frames(c.updates);
    c.check(*Find(1));
  }
}

TEST_F(PictureEffectsTest, ResetAndFramePeriodAndScaleFromTheCurrentCentre) {
  Show(1, "a.png", 0, 0);
  // With a frame period of 2, the 30 frames become a length of 30 / 2 = 15.
  gFramePeriod = 2;
  PictureEffectCommand(1, 1, 0, 0, 0, 0, 30);
  EXPECT_EQ(Find(1)->flashLength, 15);
  // A 1-frame effect keeps a length of 1 instead of dropping to 1 / 2 = 0.
  PictureEffectCommand(1, 1, 0, 0, 0, 0, 1);
  EXPECT_EQ(Find(1)->flashLength, 1);
  gFramePeriod = 1;
  // A scale to 200 percent about (10, 10) over 10 frames. After 5 updates it is halfway, at 150.
  PictureEffectCommand(1, 1, 4, 10, 10, 200, 10);
  Frames(5);
  // A scale started while one runs keeps the current centre, not the new one.
  PictureEffectCommand(1, 1, 4, 30, 30, 100, 10);
  EXPECT_EQ(Find(1)->scaleCentreXFrom, 10);
  EXPECT_EQ(Find(1)->scalePercentFrom, 150);
  // Code 25 puts scale, tone and flash back to their resting values in one call.
  PictureEffectCommand(1, 1, 25, 0, 0, 0, 0);
  EXPECT_EQ(Find(1)->scalePercent, 100);
  EXPECT_EQ(Find(1)->toneColour, kNeutralEffectColour);
  EXPECT_EQ(Find(1)->flashLength, 0);
}

TEST_F(PictureEffectsTest, FiltersAccumulateAndRemovingThemRestoresTheImage) {
  Show(1, "a.png", 0, 0, 2, 1);
  // Kept to check that removing the filters gives back exactly the shared handles.
  const int original = Find(1)->image;
  const std::vector<int> originalCells = Find(1)->cells;
  // Two turns of 90 degrees make 180: red becomes cyan.
  PictureEffectCommand(1, 1, 21, 90, 0, 0, 0);
  PictureEffectCommand(1, 1, 21, 90, 0, 0, 0);
  const Picture& p = *Find(1);
  // The first filter gives the picture a private image, and the cells are cut from it too, so
  // cells[1] is cyan as well.
  ASSERT_NE(p.filteredImage, -1);
  EXPECT_EQ(p.image, p.filteredImage);
  EXPECT_EQ(p.filters.size(), 2u);
  EXPECT_EQ(PixelColour(p.image, 1, 1), 0x00FFFFu);
  EXPECT_EQ(PixelColour(p.cells[1], 0, 0), 0x00FFFFu);
  EXPECT_EQ(PixelColour(original, 1, 1), 0xFF0000u);  // the shared image is untouched
  PictureEffectCommand(1, 1, 27, 0, 0, 0, 0);
  EXPECT_EQ(Find(1)->image, original);
  EXPECT_EQ(Find(1)->cells, originalCells);
  EXPECT_EQ(Find(1)->filteredImage, -1);
  EXPECT_TRUE(Find(1)->filters.empty());
  // Removing filters a second time, with none left, leaves the image as it is.
  PictureEffectCommand(1, 1, 27, 0, 0, 0, 0);
  EXPECT_EQ(Find(1)->image, original);
  // Strings and drawn shapes take no filter.
  ShowShapePictures(2, 2, "<SQUARE>", 10, 10, 0, 0, 1, 255, 0, 0, 100, 100, 0, 0, 6579300, 0, 0, 1);
  PictureEffectCommand(2, 2, 24, 0, 0, 0, 0);
  EXPECT_TRUE(Find(2)->filters.empty());
  // An inversion and a levels filter in the 23..26 range.
  PictureEffectCommand(1, 1, 24, 0, 0, 0, 0);
  EXPECT_EQ(PixelColour(Find(1)->image, 0, 0), 0x00FFFFu);
  // Levels with an output top of 128 (the last argument) turn cyan (0, 255, 255) into (0, 128,
  // 128).
  PictureEffectCommand(1, 1, 26, 0, 255, 0, 128);
  EXPECT_EQ(PixelColour(Find(1)->image, 0, 0), 0x008080u);
  PictureEffectCommand(1, 1, 23, 2000000000, 0, 0, 0);  // a huge blur stays in range
  // The list now holds the inversion, the levels filter and the blur.
  EXPECT_EQ(Find(1)->filters.size(), 3u);
}

TEST_F(PictureEffectsTest, CopyingToARangeReplacesAndErasesTheSource) {
  Show(5, "a.png", 3, 4);
  Show(11, "a.png", 50, 50);
  Show(20, "a.png", 0, 0);
  PictureEffectCommand(1, 1, 21, 90, 0, 0, 0);  // no picture 1: nothing
  PictureEffectCommand(5, 5, 24, 0, 0, 0, 0);
  // Code 16 copies picture 5 onto 10..12. The old picture 11 is replaced, picture 5 is erased and
  // dropped by the update, and picture 20 is untouched; the list stays in number order.
  PictureEffectCommand(10, 12, 16, 5, 0, 0, 0);
  UpdatePictures();
  std::vector<int> numbers;
  for (const Picture& p : gPictureList.pictures) numbers.push_back(p.number);
  EXPECT_EQ(numbers, (std::vector<int>{10, 11, 12, 20}));
  for (int n : {10, 11, 12}) {
    const Picture& p = *Find(n);
    // Every copy takes x 3 from picture 5, including 11, which had been at 50.
    EXPECT_EQ(p.x, 3.0);
    ASSERT_NE(p.filteredImage, -1);
    EXPECT_EQ(PixelColour(p.image, 0, 0), 0x00FFFFu);
  }
  // Each copy owns its filtered image.
  EXPECT_NE(Find(10)->filteredImage, Find(11)->filteredImage);
  // The copy's unfiltered image is still the red source, so its filters can be removed later.
  EXPECT_EQ(PixelColour(Find(10)->unfilteredImage, 0, 0), 0xFF0000u);
}

TEST_F(PictureEffectsTest, MaskUseCodesSetTheMaskModeOfTheRange) {
  Show(1, "a.png", 0, 0);
  Show(2, "a.png", 0, 0);
  // Code 1001 reaches every picture in 1..2; the later 1002 changes only picture 2.
  PictureEffectCommand(1, 2, 1001, 0, 0, 0, 0);
  EXPECT_EQ(Find(1)->maskMode, 1);
  EXPECT_EQ(Find(2)->maskMode, 1);
  PictureEffectCommand(2, 2, 1002, 0, 0, 0, 0);
  EXPECT_EQ(Find(2)->maskMode, 0);
}

TEST_F(PictureEffectsTest, QueriesReadEachKindOfPicture) {
  Show(1, "a.png", 10, 20, 2, 1);  // cells 4 x 4
  // Codes 4 to 7, 11 and 12 in the table below read back values this move set.
  MovePictures(1, 1, 10, 20, 2, 128, 15, 0, 120, 150, 300, kKeepColour, 0, 0);
  ShowShapePictures(2, 2, "<SQUARE>", 30, 10, 0, 0, 1, 255, 0, 0, 200, 50, 0, 0, 6579300, 0, 0, 1);
  ShowTextPictures(3, 3, "x", 0, 0, 1, 255, 0, 0, 100, 100, 0, 0, kKeepColour, 0, 0);
  struct Row {
    int number, code, value;
  };
  // Shape picture 2 gives 60 and 5 for codes 2 and 3, which match its 30 x 10 size times its 200
  // and 50 percents. Missing picture 9 gives 0 for code 9 and -1 for codes 4 and 8, and picture 1
  // gives -1 for code 23.
  const Row rows[] = {{1, 0, 10},   {1, 1, 20},   {1, 2, 4},   {1, 3, 4},   {1, 4, 2},
                      {1, 5, 128},  {1, 6, 300},  {1, 7, 120}, {1, 9, 1},   {1, 10, -1},
                      {1, 11, 120}, {1, 12, 150}, {1, 13, -1}, {1, 23, -1}, {2, 2, 60},
                      {2, 3, 5},    {3, 10, 0},   {9, 9, 0},   {9, 4, -1},  {9, 8, -1}};
  for (const Row& r : rows) {
    EXPECT_EQ(ReadPictureState(r.number, r.code), r.value) << r.number << "/" << r.code;
  }
  EXPECT_EQ(PictureTextByNumber(1), "a.png");
  EXPECT_EQ(PictureTextByNumber(3), "x");
  // A number with no picture gives the "<<NotFound>>" text, not an empty string.
  EXPECT_EQ(PictureTextByNumber(4), "<<NotFound>>");
  // Corner mode: the corners and their average position.
  MovePicturesPattern(1, 1, 0, 0, 20, 0, 0, 10, 20, 10, kKeep, kKeep, 15, 0, kKeep, kKeep, kKeep,
                      kKeepColour, 0, 0);
  // Corners (0, 0), (20, 0), (0, 10) and (20, 10) average to x = 40 / 4 = 10 and y = 20 / 4 = 5.
  EXPECT_EQ(ReadPictureState(1, 0), 10);
  EXPECT_EQ(ReadPictureState(1, 1), 5);
  EXPECT_EQ(ReadPictureState(1, 15), 20);
  EXPECT_EQ(ReadPictureState(1, 18), 10);
}

TEST_F(PictureEffectsTest, TheMouseTestOnUprightTurnedAndCornerPictures) {
  Show(1, "a.png", 20, 20, 1, 1, 1);  // centred: 16..24 x 18..22
  struct Probe {
    int x, y, over;
  };
  const auto probe = [](int number, std::initializer_list<Probe> probes) {
    for (const Probe& m : probes) {
      gInput.mouseX = m.x;
      gInput.mouseY = m.y;
      EXPECT_EQ(ReadPictureState(number, 8), m.over) << number << " at " << m.x << "," << m.y;
    }
  };
  // Both edges count: the corners (16, 18) and (24, 22) are over it, while 25 and 23, one past an
  // edge, are not.
  probe(1, {{20, 20, 1}, {16, 18, 1}, {24, 22, 1}, {25, 20, 0}, {20, 23, 0}});
  // Turned a quarter: now 4 wide and 8 high about the centre.
  MovePictures(1, 1, 20, 20, kKeep, kKeep, 15, 0, kKeep, kKeep, 900, kKeepColour, 0, 0);
  // Turned, the box is 18..22 across and 16..24 down, so (20, 23) is now over it and (23, 20) is
  // not.
  probe(1, {{20, 20, 1}, {20, 23, 1}, {23, 20, 0}, {20, 26, 0}});
  // Corner mode on a quadrilateral.
  MovePicturesPattern(1, 1, 0, 0, 30, 0, 0, 30, 30, 30, kKeep, kKeep, 15, 0, kKeep, kKeep, kKeep,
                      kKeepColour, 0, 0);
  // The corner (0, 0) of the 0..30 quadrilateral counts; 31 is one past its right edge.
  probe(1, {{15, 15, 1}, {0, 0, 1}, {31, 15, 0}, {15, 40, 0}});
  // An erased picture is never under the mouse.
  ErasePictures(1, 1, 0, 0, kKeepColour);
  probe(1, {{15, 15, 0}});
}

}  // namespace
}  // namespace zark::test

namespace zark::test {
namespace {

TEST_F(PictureEffectsTest, FramesFromVariablesAsLargeAsTheIntRangeStayInIt) {
  Show(1, "a.png", 0, 0);
  // An int-max length is stored as the phase without overflowing.
  PictureEffectCommand(1, 1, 3, 1, 1, 5, 2147483647);
  EXPECT_EQ(Find(1)->shakePhase, 2147483647);
  PictureEffectCommand(1, 1, 7, 1, 1, -2147483647 - 1, 2147483647);
  PictureEffectCommand(1, 1, 5, 0, 0, 0, 2147483647);
  UpdatePictures();
  EXPECT_EQ(Find(1)->wobblePhase, 2147483647);
  // After one update, blink code 5 with an int-max length is at phase 1.
  EXPECT_EQ(Find(1)->blinkPhase, 1);
}

}  // namespace
}  // namespace zark::test
