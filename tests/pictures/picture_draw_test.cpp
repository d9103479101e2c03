// Drawing pictures into the back screen, pixels read back.
#include <gtest/gtest.h>

#include <climits>

#include "data/basic_info.h"
#include "pictures/picture_effects.h"
#include "tests/pictures/picture_fixture.h"

namespace {

using zark::test::gPictureReports;
using zark::test::PictureTest;

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

int R(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int G(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }

void DrawAll() {
  for (const int layer : {-2, -1, 0, 1}) DrawPictureLayer(layer);
}

class PictureDrawTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    gBasicInfo.values[kValueDataVersion] = 320;
    (void)SetTextureSampling(0);
  }
  void TearDown() override {
    gBasicInfo.values[kValueDataVersion] = 0;
    PictureTest::TearDown();
  }
};

TEST_F(PictureDrawTest, LayersByNumber) {
  Image("a.png", 2, 2, kWhite);
  struct Case {
    int number;
    int layer;
  };
  for (const Case c : {Case{99999, 0}, Case{100000, 1}, Case{-1, -1}, Case{-99999, -1},
                       Case{-100000, -2}, Case{0, 0}}) {
    gPictureList.Reset(true);
    Show(c.number, "a.png", 4, 4);
    for (const int layer : {-2, -1, 0, 1, 2}) {
      ClearScreen(0);
      DrawPictureLayer(layer);
      EXPECT_EQ(At(4, 4), layer == c.layer ? kWhite : 0u) << c.number << " layer " << layer;
    }
  }
}

TEST_F(PictureDrawTest, TheBlendTable) {
  Image("a.png", 2, 2, 0x808080);
  struct Case {
    int blend;
    int opacity;
    std::uint32_t background;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {0, 255, 0x202020, 0x808080}, {0, 128, 0x000000, 0x404040}, {1, 255, 0x202020, 0xA0A0A0},
      {2, 255, 0xA0A0A0, 0x202020}, {5, 10, 0x202020, 0x808080},  {12, 10, 0x202020, 0x808080},
      {13, 10, 0x202020, 0x808080}, {14, 10, 0x202020, 0x808080},
  };
  for (const Case& c : cases) {
    gPictureList.Reset(true);
    ClearScreen(c.background);
    ShowShapePictures(1, 1, "a.png", 1, 1, 0, 0, 1, c.opacity, c.blend, 0, 100, 100, 0, 0, 6579300,
                      0, 0, 0);
    DrawAll();
    const std::uint32_t got = At(0, 0);
    EXPECT_NEAR(R(got), R(c.expected), 1) << "blend " << c.blend << " opacity " << c.opacity;
    EXPECT_EQ(Find(1)->drawnOpacity, c.opacity);
  }
}

TEST_F(PictureDrawTest, PositiveColourAddsASecondPassNegativeDarkens) {
  Image("a.png", 2, 2, 0x808080);
  // Red 200 %: drawn, then drawn again additively in red.
  ShowShapePictures(1, 1, "a.png", 1, 1, 0, 0, 1, 255, 0, 0, 100, 100, 0, 0,
                    200 * 65536 + 100 * 256 + 100, 0, 0, 0);
  // All 0 %: black.
  ShowShapePictures(2, 2, "a.png", 1, 1, 4, 0, 1, 255, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0);
  ClearScreen(kBlue);
  DrawAll();
  const std::uint32_t red = At(0, 0);
  EXPECT_EQ(R(red), 255);
  EXPECT_NEAR(G(red), 128, 1);
  EXPECT_EQ(At(4, 0), 0u);
}

// A loaded save may hold any colour and tween: the levels are held to the
// int range on the way (the sanitizer build reports an overflow), a colour
// far below 0 draws black and one far above draws the picture brightened,
// also where a tween left longer than its length carries it past both ends.
TEST_F(PictureDrawTest, ColoursAndTweensOfAnySizeDrawWithoutOverflow) {
  Image("a.png", 2, 2, 0x808080);
  struct Case {
    int colour;
    int from;
    int left;
    int length;
    std::uint32_t pixel;
  };
  for (const Case c :
       {Case{-2036336146, 0, 0, 1, 0u}, Case{INT_MIN, INT_MIN, 0, 1, 0u},
        Case{INT_MAX, INT_MAX, 0, 1, kWhite}, Case{INT_MIN, INT_MAX, 7, 1, kWhite}}) {
    SCOPED_TRACE(c.colour);
    gPictureList.Reset(true);
    ShowShapePictures(1, 1, "a.png", 1, 1, 0, 0, 1, 255, 0, 0, 100, 100, 0, 0, 6579300, 0, 0, 0);
    Picture& p = *Find(1);
    p.colourR = p.colourG = p.colourB = c.colour;
    p.colourRFrom = p.colourGFrom = p.colourBFrom = c.from;
    p.opacityFrom = p.opacity;
    p.tweenLeft = c.left;
    p.tweenLength = c.length;
    ClearScreen(kBlue);
    DrawAll();
    EXPECT_EQ(At(0, 0), c.pixel);
  }
}

// A colour tween's level is truncated before the effects' colour is added:
// while a move to a brighter colour begins under a darkening tone effect,
// the picture is not a step brighter than the two give.
TEST_F(PictureDrawTest, TheTweenedColourIsTruncatedBeforeTheEffectsAdd) {
  Image("a.png", 2, 2, kWhite);
  ShowShapePictures(1, 1, "a.png", 1, 1, 0, 0, 1, 255, 0, 0, 100, 100, 0, 0, 6579300, 0, 0, 0);
  Picture& p = *Find(1);
  // 255 - 255 x 19 / 20 = 12.75 of the move, and a tone effect of level 80
  // adds (80 - 100) x 2.55 x 2 = -102: 12 - 102 = -90, brightness 165.
  p.colourR = p.colourG = p.colourB = 255;
  p.colourRFrom = p.colourGFrom = p.colourBFrom = 0;
  p.opacityFrom = p.opacity;
  p.tweenLeft = 19;
  p.tweenLength = 20;
  p.toneColour = p.toneColourFrom = 80 * 65536 + 80 * 256 + 80;
  ClearScreen(kBlue);
  DrawAll();
  EXPECT_EQ(At(0, 0), 0xA5A5A5u);
}

// The effects' levels and lengths come from a save as well: a tone or flash
// far above neutral brightens the picture fully, and a tween carried far
// past its ends or an offset at the end of the range with a shake on top
// draws without overflow.
TEST_F(PictureDrawTest, EffectsOfAnySizeDrawWithoutOverflow) {
  Image("a.png", 2, 2, 0x808080);
  struct Case {
    int tone, toneFrom, toneLeft, toneLength;
    int flash, flashLeft, flashLength;
    int offset, shake;
    bool white;
  };
  for (const Case c : {Case{INT_MAX, 0, 0, 1, 0, 0, 1, 0, 0, true},
                       Case{kNeutralEffectColour, 0, 0, 1, INT_MAX, INT_MAX, 1, 0, 0, true},
                       Case{INT_MAX, 0, INT_MAX, 1, INT_MIN, INT_MAX, 1, 0, 0, false},
                       Case{805306267, INT_MIN, 1, 1, 0, 0, 1, INT_MAX, INT_MAX, false}}) {
    SCOPED_TRACE(c.tone);
    gPictureList.Reset(true);
    ShowShapePictures(1, 1, "a.png", 1, 1, 0, 0, 1, 255, 0, 0, 100, 100, 0, 0, 6579300, 0, 0, 0);
    Picture& p = *Find(1);
    p.toneColour = c.tone;
    p.toneColourFrom = c.toneFrom;
    p.toneLeft = c.toneLeft;
    p.toneLength = c.toneLength;
    p.flashColour = c.flash;
    p.flashLeft = c.flashLeft;
    p.flashLength = c.flashLength;
    p.offsetX = p.offsetY = c.offset;
    p.shakeX = p.shakeY = c.shake;
    p.shakeCount = c.shake != 0 ? 1 : 0;
    p.shakeHalfPeriod = 1;
    ClearScreen(kBlue);
    DrawAll();
    if (c.white) {
      EXPECT_EQ(At(0, 0), kWhite);
    }
  }
}

// A scale percent from a variable at the integer limits scales by its
// difference from 100 as the game's 32-bit numbers give it.
TEST_F(PictureDrawTest, AScaleOfAnyPercentDrawsWithoutOverflow) {
  Image("a.png", 4, 4, kWhite);
  ShowShapePictures(1, 1, "a.png", 1, 1, 10, 10, 1, 255, 0, 0, 100, 100, 0, 0, 6579300, 0, 0, 0);
  PictureEffectCommand(1, 1, 4, 0, 0, INT_MIN, 0);
  DrawAll();
  // INT_MIN - 100 wraps to 2147483548: the left edge 10 moves by 10 times that, over 100.
  EXPECT_EQ(Find(1)->drawnLeft, 10.0 + 214748354.0);
}

TEST_F(PictureDrawTest, TheScreenToneDarkensPicturesBelowTheMap) {
  Image("a.png", 2, 2, kWhite);
  Show(-5, "a.png", 0, 0);
  Show(5, "a.png", 4, 0);
  gGameSystem.Tone.Current[0] = -128;
  gGameSystem.Tone.Current[1] = 100;
  DrawAll();
  EXPECT_EQ(At(0, 0), 0x7FFFFFu);
  EXPECT_EQ(At(4, 0), kWhite);
  gBasicInfo.values[kValueDataVersion] = 305;
  DrawAll();
  EXPECT_EQ(At(0, 0), kWhite);
}

TEST_F(PictureDrawTest, NegativeZoomMirrors) {
  Image("a.png", 4, 2, [](int x, int) { return x < 2 ? kRed : kBlue; });
  ShowShapePictures(1, 1, "a.png", 1, 1, 10, 0, 1, 255, 0, 0, -100, 100, 0, 0, 6579300, 0, 0, 0);
  DrawAll();
  EXPECT_EQ(At(6, 0), kBlue);
  EXPECT_EQ(At(9, 0), kRed);
  EXPECT_EQ(At(10, 0), 0u);
}

// A visible picture shown again with another anchor at the same place stays
// where it is through the new show's tween.
TEST_F(PictureDrawTest, AnotherAnchorKeepsTheDrawnPictureInPlace) {
  Image("a.png", 4, 4, kWhite);
  ShowShapePictures(1, 1, "a.png", 1, 1, 10, 10, 1, 255, 0, 0, 100, 100, 0, 0, 6579300, 0, 0, 0);
  DrawAll();
  ASSERT_EQ(Find(1)->drawnLeft, 10.0);
  // Anchor 4 is the bottom-right corner: (14, 14) is the same place.
  ShowShapePictures(1, 1, "a.png", 1, 1, 14, 14, 1, 255, 0, 20, 100, 100, 0, 4, 6579300, 0, 0, 0);
  for (int frame = 0; frame < 20; frame += 5) {
    DrawAll();
    EXPECT_EQ(Find(1)->drawnLeft, 10.0) << frame;
    EXPECT_EQ(Find(1)->drawnTop, 10.0) << frame;
    for (int i = 0; i < 5; ++i) UpdatePictures();
  }
}

// A corner move of a zoomed picture starts from the rectangle drawn and
// ends on the corners given: the zoom is in the corners it starts from.
TEST_F(PictureDrawTest, ACornerMoveOfAZoomedPictureEndsOnItsCorners) {
  Image("a.png", 4, 4, kWhite);
  ShowShapePictures(1, 1, "a.png", 1, 1, 10, 10, 1, 255, 0, 0, 200, 200, 0, 0, 6579300, 0, 0, 0);
  DrawAll();
  ASSERT_EQ(Find(1)->drawnRight, 18.0);
  using zark::test::kKeep;
  MovePicturesPattern(1, 1, 30, 10, 34, 10, 30, 14, 34, 14, kKeep, kKeep, 15, 10, kKeep, kKeep,
                      kKeep, zark::test::kKeepColour, 0, 0);
  DrawAll();
  EXPECT_EQ(Find(1)->drawnCornerX[0], 10.0) << "where it was";
  EXPECT_EQ(Find(1)->drawnCornerX[3], 18.0);
  for (int i = 0; i < 10; ++i) UpdatePictures();
  DrawAll();
  EXPECT_EQ(Find(1)->drawnCornerX[0], 30.0);
  EXPECT_EQ(Find(1)->drawnCornerX[3], 34.0);
  EXPECT_EQ(Find(1)->drawnCornerY[3], 14.0);
}

TEST_F(PictureDrawTest, OpacityZeroAndTheDrawFlag) {
  Image("a.png", 4, 4, kWhite);
  ShowShapePictures(1, 1, "a.png", 1, 1, 3, 5, 1, 0, 0, 0, 200, 100, 0, 0, 6579300, 0, 0, 0);
  DrawAll();
  EXPECT_EQ(At(3, 5), 0u);
  EXPECT_EQ(Find(1)->drawnOpacity, -1);
  Find(1)->opacity = 255;
  DrawPicture(*Find(1), false);
  EXPECT_EQ(At(3, 5), 0u);
  EXPECT_EQ(Find(1)->drawnLeft, 3.0);
  EXPECT_EQ(Find(1)->drawnRight, 11.0);
  EXPECT_EQ(Find(1)->drawnBottom, 9.0);
  EXPECT_EQ(Find(1)->drawnOpacity, -1);
}

TEST_F(PictureDrawTest, ATurnedPictureTurnsAboutItsCentre) {
  Image("a.png", 20, 6, kWhite);
  for (const int version : {320, 200}) {
    gBasicInfo.values[kValueDataVersion] = static_cast<std::int16_t>(version);
    gPictureList.Reset(true);
    ClearScreen(0);
    ShowShapePictures(1, 1, "a.png", 1, 1, 32, 24, 1, 255, 0, 0, 100, 100, 900, 1, 6579300, 0, 0,
                      0);
    DrawAll();
    EXPECT_EQ(At(32, 24 + 8), kWhite) << version;
    EXPECT_EQ(At(32, 24 - 8), kWhite) << version;
    EXPECT_EQ(At(32 + 8, 24), 0u) << version;
  }
  // Anchor 3 (top-right): the centre lies left of and below the point.
  gBasicInfo.values[kValueDataVersion] = 320;
  gPictureList.Reset(true);
  ClearScreen(0);
  ShowShapePictures(1, 1, "a.png", 1, 1, 40, 10, 1, 255, 0, 0, 100, 100, 1800, 3, 6579300, 0, 0, 0);
  DrawAll();
  EXPECT_EQ(At(21, 11), kWhite);
  EXPECT_EQ(At(38, 14), kWhite);
  EXPECT_EQ(At(41, 11), 0u);
}

// Before data version 230 a turned picture has one scale: the x zoom as the
// effects leave it, unless that is 100 %, then the y zoom, and the same
// choice made on the from zooms.
TEST_F(PictureDrawTest, OldTurnedPicturesTakeTheirOneScaleFromTheEffectiveZooms) {
  Image("a.png", 20, 6, kWhite);
  gBasicInfo.values[kValueDataVersion] = 200;
  struct Case {
    const char* what;
    double zoomX, zoomXFrom, zoomYFrom;
    int stretchX;
    int inside, outside;  // rows above the centre: covered, left empty
  };
  // Turned by 90 degrees about (32, 24), the image's 20 pixels run down.
  const Case cases[] = {
      // A 50 % stretch on a plain x zoom: scale 0.5, 10 pixels tall.
      {"stretched", 100, 100, 100, 50, 4, 7},
      // Half way from x 100 % and y 200 % to 50 %: the from scale is the y
      // zoom, (50 + 200) / 2 = 125 %, 25 pixels tall.
      {"from", 50, 100, 200, 100, 11, 14},
  };
  for (const Case& c : cases) {
    gPictureList.Reset(true);
    ClearScreen(0);
    ShowShapePictures(1, 1, "a.png", 1, 1, 32, 24, 1, 255, 0, 0, 100, 100, 900, 1, 6579300, 0, 0,
                      0);
    Picture& p = *Find(1);
    p.zoomX = c.zoomX;
    p.zoomXFrom = c.zoomXFrom;
    p.zoomYFrom = c.zoomYFrom;
    p.opacityFrom = p.opacity;
    p.stretchActive = 1;
    p.stretchX = p.stretchXFrom = c.stretchX;
    p.stretchY = p.stretchYFrom = 100;
    p.tweenLeft = c.zoomX == c.zoomXFrom ? 0 : 1;
    p.tweenLength = 2;
    DrawAll();
    EXPECT_EQ(At(32, 24 - c.inside), kWhite) << c.what;
    EXPECT_EQ(At(32, 24 - c.outside), 0u) << c.what;
  }
}

TEST_F(PictureDrawTest, TurnedTopAndBottomCentreAnchors) {
  Image("a.png", 10, 6, kWhite);
  // Anchor 5 puts (x, y) on the top centre, anchor 6 on the bottom centre.
  ShowShapePictures(1, 1, "a.png", 1, 1, 20, 10, 1, 255, 0, 0, 100, 100, 1800, 5, 6579300, 0, 0, 0);
  ShowShapePictures(2, 2, "a.png", 1, 1, 40, 40, 1, 255, 0, 0, 100, 100, 1800, 6, 6579300, 0, 0, 0);
  DrawAll();
  EXPECT_EQ(At(16, 11), kWhite);
  EXPECT_EQ(At(23, 15), kWhite);
  EXPECT_EQ(At(20, 8), 0u);
  EXPECT_EQ(At(36, 35), kWhite);
  EXPECT_EQ(At(43, 39), kWhite);
  EXPECT_EQ(At(40, 41), 0u);
}

TEST_F(PictureDrawTest, CornerModeMapsOntoTheFourPoints) {
  Image("a.png", 4, 4, kWhite);
  ShowPictures(1, 1, "a.png", 1, 1, 10, 10, 30, 10, 10, 20, 30, 20, 1, 255, 0, 0, 100, 100, 0, 0,
               6579300, 0, 0);
  DrawAll();
  EXPECT_EQ(At(11, 11), kWhite);
  EXPECT_EQ(At(29, 19), kWhite);
  EXPECT_EQ(At(31, 15), 0u);
  EXPECT_EQ(At(20, 21), 0u);
  const Picture& p = *Find(1);
  EXPECT_EQ(p.drawnCornerX[0], 10.0);
  EXPECT_EQ(p.drawnCornerX[2], 30.0);  // top-right x
  EXPECT_EQ(p.drawnCornerY[3], 20.0);  // bottom-right y
  EXPECT_EQ(p.drawnCornerX[1], 10.0);  // bottom-left x
}

// A 6 x 6 frame: 2 x 2 cells, each cell's left column red and right column
// blue, except the corners, which are white.
std::uint32_t FramePixel(int x, int y) {
  const bool corner = (x / 2 != 1) && (y / 2 != 1);
  if (corner) return kWhite;
  return x % 2 == 0 ? kRed : kBlue;
}

TEST_F(PictureDrawTest, NineSliceFramesStretchOrTileTheirEdges) {
  Image("frame.png", 6, 6, FramePixel);
  Show(1, "frame.png", 4, 4, 20, 14, 0, 0, 1);
  Show(2, "frame.png", 4, 24, 20, 14, 0, 0x200, 1);
  DrawAll();
  // Corners at their size.
  EXPECT_EQ(At(4, 4), kWhite);
  EXPECT_EQ(At(23, 17), kWhite);
  EXPECT_EQ(At(22, 4), kWhite);
  // Stretched: the top edge's 16 pixels are 8 red, then 8 blue.
  EXPECT_EQ(At(6, 4), kRed);
  EXPECT_EQ(At(13, 4), kRed);
  EXPECT_EQ(At(14, 4), kBlue);
  // Tiled: red and blue alternate along the edge (16 is a whole number of
  // double tiles, so the pattern starts at the edge).
  EXPECT_EQ(At(6, 24), kRed);
  EXPECT_EQ(At(7, 24), kBlue);
  EXPECT_EQ(At(8, 24), kRed);
  EXPECT_EQ(At(10, 30), kRed);
  EXPECT_EQ(At(11, 30), kBlue);
}

TEST_F(PictureDrawTest, AFrameOfFewerThanNineCellsDrawsNothing) {
  Image("tiny.png", 2, 2, kWhite);
  Show(1, "tiny.png", 0, 0, 20, 20, 0, 0, 1);
  EXPECT_EQ(gPictureReports.size(), 1u);
  EXPECT_EQ(Find(1)->cells.size(), 1u);
  DrawAll();
  EXPECT_EQ(At(1, 1), 0u);
  EXPECT_EQ(At(10, 10), 0u);
}

TEST_F(PictureDrawTest, EveryShape) {
  struct Case {
    const char* name;
    int inX;
    int inY;
    int outX;
    int outY;
  };
  // Each drawn at (10, 10), 20 x 10.
  const Case cases[] = {
      {"<SQUARE>", 20, 15, 30, 15},      {"<SQUARE>FRAME", 10, 12, 15, 15},
      {"<LINE>", 20, 15, 20, 10},        {"<CIRCLE>", 20, 15, 10, 10},
      {"<CIRCLE>FRAME", 10, 15, 20, 15}, {"<TRI-DOWN>", 20, 11, 11, 18},
      {"<TRI-UP>", 20, 18, 11, 11},      {"<TRI-LEFT>", 28, 11, 11, 11},
      {"<TRI-RIGHT>", 11, 11, 28, 11},
  };
  for (const Case& c : cases) {
    gPictureList.Reset(true);
    ClearScreen(0);
    Show(1, c.name, 10, 10, 20, 10, 0, 0, 1);
    DrawAll();
    EXPECT_EQ(At(c.inX, c.inY), kWhite) << c.name;
    EXPECT_EQ(At(c.outX, c.outY), 0u) << c.name;
  }
}

TEST_F(PictureDrawTest, AGradientRunsBetweenItsTwoColours) {
  Show(1, "<GRADX-900-009>", 0, 0, 30, 4, 0, 0, 1);
  Show(2, "<GRADY-090-000>", 40, 0, 4, 10, 0, 0, 1);
  DrawAll();
  EXPECT_EQ(At(0, 0), 0xFF0000u);
  EXPECT_EQ(At(29, 3), 0x0900F6u);
  EXPECT_EQ(At(15, 0), 0x80007Fu);
  EXPECT_EQ(At(30, 0), 0u);
  EXPECT_EQ(At(40, 0), 0x00FF00u);
  EXPECT_EQ(At(40, 9), 0x001A00u);
}

TEST_F(PictureDrawTest, HugeShapesCostOnlyTheScreen) {
  Show(1, "<GRADX-900-009>", -2000000000, 0, 2100000000, 4, 0, 0, 1);
  Show(2, "<CIRCLE>", -2000000000, -2000000000, 2100000000, 2100000000, 0, 0, 1);
  Show(3, "<SQUARE>FRAME", -2000000000, 20, 2100000000, 10, 0, 0, 1);
  DrawAll();
  EXPECT_NE(At(10, 0), 0u);
}

TEST_F(PictureDrawTest, ScrollFollowingPicturesWrapOnLoopingMaps) {
  PictureServices services;
  services.mapScrollX = [] { return 600; };
  services.mapLoopsX = [] { return true; };
  services.mapWidth = [] { return 10; };
  SetPictureServices(services);
  Image("a.png", 4, 4, kWhite);
  Show(1, "a.png", 0, 0, 1, 1, 0, 0x100);
  // Stored in map pixels: 0 + 150.
  EXPECT_EQ(Find(1)->x, 150.0);
  services.mapScrollX = [] { return 1240; };  // 310 pixels: the left edge lies at -160
  SetPictureServices(services);
  DrawAll();
  EXPECT_EQ(Find(1)->wrapOffsetX, 160);
  EXPECT_EQ(Find(1)->drawnLeft, 0.0);
  EXPECT_EQ(At(1, 1), kWhite);
}

// A picture across the seam of a looping map, with its left edge right of
// the screen, shows its part beyond the seam at the screen's left.
TEST_F(PictureDrawTest, APictureAcrossTheSeamOfALoopingMapShowsBothSides) {
  PictureServices services;
  services.mapLoopsX = [] { return true; };
  services.mapWidth = [] { return 10; };
  services.mapLoopsY = [] { return true; };
  services.mapHeight = [] { return 10; };
  SetPictureServices(services);
  Image("a.png", 40, 40, kWhite);
  // The 160-pixel map: (150, 140) to (190, 180) reaches 30 and 20 pixels
  // past the seams.
  Show(1, "a.png", 150, 140, 1, 1, 0, 0x100);
  DrawAll();
  EXPECT_EQ(Find(1)->wrapOffsetX, -160);
  EXPECT_EQ(Find(1)->wrapOffsetY, -160);
  EXPECT_EQ(Find(1)->drawnLeft, -10.0);
  EXPECT_EQ(Find(1)->drawnTop, -20.0);
  EXPECT_EQ(At(29, 19), kWhite);
  EXPECT_EQ(At(30, 19), 0u);
}

TEST_F(PictureDrawTest, WrappingMeasuresTheScreenInGamePixels) {
  PictureServices services;
  services.mapLoopsX = [] { return true; };
  services.mapWidth = [] { return 3; };
  SetPictureServices(services);
  Image("a.png", 4, 4, kWhite);
  Show(1, "a.png", -20, 0, 1, 1, 0, 0x100);
  gScreenWidth = 2 * kWidth;
  gWindowScale = 2;
  // A 48-pixel map centred on the 64-pixel game screen leaves 8 pixels each
  // side: -20 lies beyond them and wraps one map width right.
  DrawPicture(*Find(1), false);
  gScreenWidth = kWidth;
  gWindowScale = 1;
  EXPECT_EQ(Find(1)->wrapOffsetX, 48);
  EXPECT_EQ(Find(1)->drawnLeft, 28.0);
}

TEST_F(PictureDrawTest, APatternPastTheCellsDrawsNothing) {
  Image("a.png", 4, 4, kWhite);
  Show(1, "a.png", 0, 0, 2, 2);
  ShowShapePictures(1, 1, "a.png", 2, 2, 0, 0, 9, 255, 0, 0, 100, 100, 0, 0, 6579300, 0, 0, 0);
  ASSERT_EQ(Find(1)->pattern, 9);
  ClearScreen(0);
  DrawAll();
  EXPECT_EQ(At(0, 0), 0u);
  // An animation past the cells shows the last cell.
  Find(1)->animStep = 1;
  Find(1)->animPattern = 7;
  DrawAll();
  EXPECT_EQ(At(0, 0), kWhite);
}

TEST_F(PictureDrawTest, EffectsOfOneFramePulseAndRealStretch) {
  Image("a.png", 10, 2, kWhite);
  Show(1, "a.png", 0, 0);
  Picture& p = *Find(1);
  p.pulseColour = 200 * 65536 + 100 * 256 + 100;
  p.pulseLength = 1;
  p.pulseLeft = 1;
  p.stretchActive = 1;
  p.stretchX = 150;
  DrawAll();
  EXPECT_EQ(At(0, 0), kWhite);
  EXPECT_EQ(p.drawnRight, 15.0);
  EXPECT_EQ(At(14, 0), kWhite);
}

TEST_F(PictureDrawTest, AnEmptyCutOutDrawsNothing) {
  Image("a.png", 4, 4, kWhite);
  Show(1, "<CUT/X2-1/Y0-3>a.png", 0, 0);
  ASSERT_LE(Find(1)->cutWidth, 0);
  DrawAll();
  EXPECT_EQ(At(0, 0), 0u);
  EXPECT_EQ(At(2, 0), 0u);
}

}  // namespace
