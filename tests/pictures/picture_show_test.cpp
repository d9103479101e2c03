// Showing pictures: the range walk, the from-values of the show tween, the
// limits, cut-outs, shapes, frames, captures, strings and the scroll link.
#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

#include "presentation/font_cache.h"
#include "tests/pictures/picture_fixture.h"

namespace {

using zark::test::gPictureReports;
using zark::test::kKeep;
using zark::test::kKeepColour;
using zark::test::PictureNumbers;
using zark::test::PictureTest;

// Colour argument shared by the shows below that do not test colour; one test ORs 0x1000000 onto
// it.
constexpr int kNoColour = 6579300;

// Shows one string over every number from `from` to `to`. Only the text, position, tween length
// and delay vary; every other ShowTextPictures argument stays fixed.
void ShowText(int from, int to, const std::string& text, int x = 0, int y = 0, int duration = 0,
              int delay = 0) {
  ShowTextPictures(from, to, text, x, y, 1, 255, 0, duration, 100, 100, 0, 0, kNoColour, delay, 0);
}

TEST_F(PictureTest, AnEmptyRangeCreatesNothingButRebuildsTheKeys) {
  ShowText(1, 3, "a");
  // Drops record 3 straight from the vector, so the list's count and keys no longer match its
  // contents.
  gPictureList.pictures.pop_back();
  // 5 to 4 is an empty range, so no record is made, yet the count must come back as 2: the keys
  // are rebuilt even then.
  ShowText(5, 4, "b");
  EXPECT_EQ(PictureNumbers(gPictureList), (std::vector<int>{1, 2}));
  EXPECT_EQ(gPictureList.count, 2);
}

TEST_F(PictureTest, ARangeInsertsAroundAKeptRecord) {
  ShowText(6, 6, "a");
  // These are fields a show does not set. The range 5 to 7 must reuse record 6 rather than replace
  // it, or these would be lost.
  Find(6)->flashColour = 123;
  Find(6)->filters = {{1, 0, 0, 0, 0}};
  ShowText(0, 0, "z");
  ShowText(5, 7, "b");
  EXPECT_EQ(PictureNumbers(gPictureList), (std::vector<int>{0, 5, 6, 7}));
  EXPECT_EQ(Find(6)->flashColour, 123);
  EXPECT_EQ(Find(6)->filters.size(), 1u);
  EXPECT_EQ(Find(7)->textDrawer.sourceText, "b");
  // The records stay sorted by number, so 7 follows 0, 5 and 6 at index 3.
  EXPECT_EQ(FindPictureIndex(7), 3);
}

TEST_F(PictureTest, TenThousandNumbersAreReportedAndShown) {
  // Exactly 10000 numbers pass without a report.
  ShowText(0, 9999, "a");
  EXPECT_TRUE(gPictureReports.empty());
  // 10 to 10010 is 10001 numbers, one past that, so it is reported with its range. Only 10000 to
  // 10010 are new, giving 10000 + 11 = 10011 records.
  ShowText(10, 10010, "a");
  ASSERT_EQ(gPictureReports.size(), 1u);
  EXPECT_NE(gPictureReports[0].find("10 - 10010"), std::string::npos);
  EXPECT_EQ(gPictureList.pictures.size(), 10011u);
}

TEST_F(PictureTest, AHugeRangeStopsAtTheRecordLimit) {
  // Lowered so the walk over the whole int range reaches the limit after 50 records. It is
  // restored after each use so the later shows are unaffected.
  gPictureRecordLimit = 50;
  ShowText(INT32_MIN, INT32_MAX, "a");
  gPictureRecordLimit = kPictureRecordLimit;
  EXPECT_EQ(gPictureList.pictures.size(), 50u);
  // One report covers the whole range, not one per refused number.
  EXPECT_EQ(gPictureReports.size(), 1u);
  // Two more records under the normal limit bring the list to 52, above the 50 set next.
  ShowText(100, 101, "a");
  gPictureRecordLimit = 50;
  gPictureReports.clear();
  ShowText(200, 201, "a");
  gPictureRecordLimit = kPictureRecordLimit;
  EXPECT_EQ(gPictureReports.size(), 1u);  // small range past the limit: reported once
}

// The records a range lacks are made among the kept ones, as many as the
// limit leaves room for: the show stops at the first number without one.
TEST_F(PictureTest, ARangeMakesWhatRoomAllowsAmongKeptRecords) {
  ShowText(2, 2, "a");
  ShowText(4, 4, "a");
  ShowText(9, 9, "a");
  Find(4)->flashColour = 123;
  // Records 2, 4 and 9 leave room for two more, so 1 and 3 are made and 2 and 4 reused. Making 5
  // would need a sixth record, so the show stops there and 5 to 7 get nothing.
  gPictureRecordLimit = 5;
  ShowText(1, 7, "b");
  gPictureRecordLimit = kPictureRecordLimit;
  EXPECT_EQ(PictureNumbers(gPictureList), (std::vector<int>{1, 2, 3, 4, 9}));
  for (const int n : {1, 2, 3, 4}) EXPECT_EQ(Find(n)->textDrawer.sourceText, "b") << n;
  EXPECT_EQ(Find(9)->textDrawer.sourceText, "a");
  EXPECT_EQ(Find(4)->flashColour, 123);
  EXPECT_EQ(gPictureReports.size(), 1u);
  // Record 9 follows the four others once 1 and 3 are inserted.
  EXPECT_EQ(FindPictureIndex(9), 4);
}

TEST(PictureRecordLimitTest, AFullListStaysWellBelowAGigabyte) {
  // One show over a range from variables may fill the list to the limit.
  EXPECT_EQ(gPictureRecordLimit, kPictureRecordLimit);
  // 256 << 20 bytes is 256 MiB, a quarter of a gigabyte.
  EXPECT_LE(kPictureRecordLimit * sizeof(Picture), std::size_t{256} << 20);
  // There must be room at least for the 10000 numbers a show may cover without a report.
  EXPECT_GE(kPictureRecordLimit, 10000u);
}

TEST_F(PictureTest, ADelayedShowOnlyQueuesAndStamps) {
  PictureServices services;
  services.mapId = [] { return 7; };
  services.runningCommonEventId = [] { return 12; };
  services.runningLine = [] { return 4; };
  // Every service returns a fixed value, so the stamps below can be checked exactly.
  SetPictureServices(services);
  Image("a.png", 8, 8, 0xFF0000);
  // A delay of 30 is passed, so nothing is drawn yet.
  ShowShapePictures(2, 2, "a.png", 1, 1, 5, 6, 1, 200, 0, 10, 100, 100, 0, 0, kNoColour, 30, 1, 0);
  const Picture& p = *Find(2);
  // Until the delay runs out the picture stays hidden without an image, but it already carries
  // where the show was issued from.
  EXPECT_EQ(p.hidden, 1);
  EXPECT_EQ(p.image, 0);
  EXPECT_EQ(p.shownMapId, 7);
  EXPECT_EQ(p.shownMapEventId, -1);
  EXPECT_EQ(p.shownCommonEventId, 12);
  EXPECT_EQ(p.shownLine, 4);
  ASSERT_EQ(p.delayedCommands.size(), 1u);
  // The delay leads the queued numbers, followed by a 0. Then come the show's numeric arguments in
  // call order, from the divisions through the colour, and the 1 after the delay. The name is kept
  // apart in delayedTexts.
  EXPECT_EQ(p.delayedCommands[0],
            (std::vector<int>{30, 0, 1, 1, 5, 6, 1, 200, 0, 10, 100, 100, 0, 0, kNoColour, 1}));
  EXPECT_EQ(p.delayedTexts[0], (std::vector<std::string>{"a.png"}));
}

TEST_F(PictureTest, AShowOfAnInvisiblePictureFadesInWhereItEnds) {
  Image("a.png", 20, 10, 0xFF0000);
  // Colour is packed as R * 65536 + G * 256 + B; the asserts expect 150 red to become 127 and 50
  // blue to become -127.
  ShowShapePictures(1, 1, "a.png", 1, 1, 30, 20, 1, 200, 0, 60, 150, 50, 90, 0,
                    150 * 65536 + 100 * 256 + 50, 0, 0, 0);
  const Picture& p = *Find(1);
  EXPECT_EQ(p.hidden, 0);
  EXPECT_EQ(p.tweenLeft, 60);
  EXPECT_EQ(p.opacity, 200);
  // Only opacity starts from nothing. Position, zoom, angle, colour and cell size start at their
  // targets, so the picture fades in where it ends.
  EXPECT_EQ(p.opacityFrom, 0);
  EXPECT_EQ(p.xFrom, 30.0);
  EXPECT_EQ(p.yFrom, 20.0);
  EXPECT_EQ(p.zoomXFrom, 150.0);
  EXPECT_EQ(p.angleFrom, 90);
  EXPECT_EQ(p.colourR, 127);
  EXPECT_EQ(p.colourRFrom, 127);
  EXPECT_EQ(p.colourB, -127);
  EXPECT_EQ(p.cellWidth, 20);
  EXPECT_EQ(p.cellWidthFrom, 20);
}

TEST_F(PictureTest, AnotherAnchorKeepsAVisiblePictureInPlace) {
  Image("a.png", 20, 10, 0xFF0000);
  Show(1, "a.png", 30, 20, 1, 1, 0);
  // Re-shown while visible, with a different anchor and over a tween. The from-place must be the
  // new target under the new anchor, and the kept opacity stays 255 at both ends.
  ShowShapePictures(1, 1, "a.png", 1, 1, 40, 25, kKeep, kKeep, 15, 10, kKeep, kKeep, kKeep, 1,
                    kNoColour | 0x1000000, 0, 0, 0);
  const Picture& p = *Find(1);
  EXPECT_EQ(p.x, 40.0);
  EXPECT_EQ(p.xFrom, 40.0);
  EXPECT_EQ(p.yFrom, 25.0);
  EXPECT_EQ(p.anchorFrom, 1) << "the from-place is the new anchor's";
  EXPECT_EQ(p.anchor, 1);
  EXPECT_EQ(p.opacity, 255);
  EXPECT_EQ(p.opacityFrom, 255);
}

TEST_F(PictureTest, DivisionLimits) {
  Image("big.png", 200, 200, 0x00FF00);
  struct Case {
    int x;
    int y;
    bool shown;
  };
  // 100 x 100 and 200 x 50 both make 10000 cells; each is refused with a report, leaving the
  // picture erased. 99 x 101 makes 9999 cells and is shown.
  for (const Case c : {Case{100, 100, false}, Case{200, 50, false}, Case{99, 101, true}}) {
    gPictureReports.clear();
    Show(1, "big.png", 0, 0, c.x, c.y);
    EXPECT_EQ(Find(1)->erased == 0, c.shown) << c.x << " x " << c.y;
    EXPECT_EQ(gPictureReports.empty(), c.shown) << c.x << " x " << c.y;
    // Clears every record so each case starts without picture 1.
    gPictureList.Reset(true);
  }
  gPictureReports.clear();
  gTestPlay = 1;
  // Under test play a division count of 0 is reported and raised to 1, so 0 x 2 gives two cells.
  Show(1, "big.png", 0, 0, 0, 2);
  gTestPlay = 0;
  ASSERT_EQ(gPictureReports.size(), 1u);
  EXPECT_EQ(Find(1)->divisionsX, 1);
  EXPECT_EQ(Find(1)->cells.size(), 2u);
}

TEST_F(PictureTest, TheGraphHandleTotalIsLimited) {
  Image("big.png", 100, 100, 0x00FF00);
  std::vector<int> held;
  while (CountGraphHandles() + 100 < 32000) held.push_back(CreateEmptyGraph(1, 1));
  // At that count the 10 x 10 show is refused, reported and the picture erased.
  Show(1, "big.png", 0, 0, 10, 10);
  EXPECT_EQ(Find(1)->erased, 1);
  ASSERT_EQ(gPictureReports.size(), 1u);
  (void)ReleaseLibraryHandle(held.back());
  held.pop_back();
  gPictureReports.clear();
  Show(1, "big.png", 0, 0, 10, 10);
  EXPECT_EQ(Find(1)->erased, 0);
  EXPECT_TRUE(gPictureReports.empty());
  // Every held handle is released so later tests start from the usual count.
  for (const int graph : held) (void)ReleaseLibraryHandle(graph);
}

TEST_F(PictureTest, ACutOutUsesItsRectangleClampedToTheCell) {
  Image("a.png", 64, 16, 0x0000FF);
  // The 64 x 16 image in 2 x 1 divisions has 32 x 16 cells. X10-20 Y0-8 fits inside one, giving a
  // 10 x 8 cell and the plain file name.
  Show(1, "<CUT/X10-20/Y0-8>a.png", 0, 0, 2, 1);
  const Picture* p = Find(1);
  EXPECT_EQ(p->sourceName, "a.png");
  EXPECT_EQ(p->cutOut, 1);
  EXPECT_EQ(p->cutX, 10);
  EXPECT_EQ(p->cellWidth, 10);
  EXPECT_EQ(p->cellHeight, 8);
  // Clamped to the 32 x 16 cell, x 30 leaves width 2. y 40 is pulled back to 15, the last row,
  // leaving height 1.
  Show(2, "<CUT/X30-50/Y40-99>a.png", 0, 0, 2, 1);
  p = Find(2);
  EXPECT_EQ(p->cutX, 30);
  EXPECT_EQ(p->cutWidth, 2);
  EXPECT_EQ(p->cutY, 15);
  EXPECT_EQ(p->cutHeight, 1);
  EXPECT_EQ(p->cellWidth, 2);
}

TEST_F(PictureTest, ShapesAndTheirReports) {
  // With the trailing 1 the name is drawn as a shape. The six gradient digits become 999000, and
  // the division arguments are kept as given.
  Show(1, "<GRADX-999-000>", 0, 0, 30, 20, 0, 0, 1);
  EXPECT_EQ(Find(1)->shapeKind, 4);
  EXPECT_EQ(Find(1)->shapeParameter, 999000);
  EXPECT_EQ(Find(1)->divisionsX, 30);
  EXPECT_EQ(Find(1)->isShape, 1);
  Show(2, "<TRI-UP>", 0, 0, 10, 10, 0, 0, 1);
  // A bad triangle direction is reported but leaves the earlier TRI-UP shown, not erased.
  Show(2, "<TRI-SIDEWAYS>", 0, 0, 10, 10, 0, 0, 1);
  ASSERT_EQ(gPictureReports.size(), 1u);
  EXPECT_EQ(Find(2)->shapeKind, 3);
  EXPECT_EQ(Find(2)->shapeParameter, 4);
  EXPECT_EQ(Find(2)->erased, 0);
  // Only five gradient digits, so this is not a shape name at all: it is reported and the picture
  // erased.
  Show(3, "<GRADX-999-00>", 0, 0, 10, 10, 0, 0, 1);
  EXPECT_EQ(gPictureReports.size(), 2u);
  EXPECT_EQ(Find(3)->erased, 1);
  // The same name as a file show is a missing file.
  Show(4, "<SQUARE>", 0, 0);
  EXPECT_EQ(Find(4)->erased, 1);
}

TEST_F(PictureTest, AFrameKeepsItsNineCellsAndTakesItsSizeFromTheDivisions) {
  Image("frame.png", 12, 12, 0xFFFFFF);
  // With 0x200 the 12 x 12 image becomes nine 4 x 4 cells whatever the divisions, and the
  // divisions 40 x 30 stay stored.
  Show(1, "frame.png", 0, 0, 40, 30, 0, 0x200, 1);
  const Picture* p = Find(1);
  EXPECT_EQ(p->cells.size(), 9u);
  EXPECT_EQ(p->cellWidth, 4);
  EXPECT_EQ(p->divisionsX, 40);
  EXPECT_EQ(p->divisionsY, 30);
  EXPECT_EQ(p->shapeKind, -1);
  EXPECT_EQ(p->tileFrameEdges, 1);
}

TEST_F(PictureTest, APatternPastTheCellsIsReportedAndStartsNoTween) {
  Image("a.png", 8, 8, 0xFF0000);
  // 2 x 2 divisions give four cells, so pattern 5 lies past them. It is reported by number and
  // stored as asked, but the asked tween of 20 does not start.
  ShowShapePictures(1, 1, "a.png", 2, 2, 0, 0, 5, 255, 0, 20, 100, 100, 0, 0, kNoColour, 0, 0, 0);
  ASSERT_EQ(gPictureReports.size(), 1u);
  EXPECT_NE(gPictureReports[0].find("5"), std::string::npos);
  EXPECT_EQ(Find(1)->pattern, 5);
  EXPECT_EQ(Find(1)->tweenLength, 0);
}

TEST_F(PictureTest, TheScrollLinkAddsTheScrollOnce) {
  PictureServices services;
  services.mapScrollX = [] { return 400; };
  services.mapScrollY = [] { return -8; };
  SetPictureServices(services);
  Image("a.png", 8, 8, 0xFF0000);
  // With scroll 400, -8 the expected places are 10 + 400 / 4 = 110 and 10 - 8 / 4 = 8.
  Show(1, "a.png", 10, 10, 1, 1, 0, 0x100);
  EXPECT_EQ(Find(1)->x, 110.0);
  EXPECT_EQ(Find(1)->y, 8.0);
  EXPECT_EQ(Find(1)->followsScroll, 1);
  // A relative +5 while linked moves the picture from 110 to 115; the scroll is not added a second
  // time.
  ShowShapePictures(1, 1, "a.png", 1, 1, 5, 0, 1, 255, 0x100, 0, 100, 100, 0, 0, kNoColour, 0, 1,
                    0);
  EXPECT_EQ(Find(1)->x, 115.0);
  // Unlinked relatively: back to screen coordinates.
  ShowShapePictures(1, 1, "a.png", 1, 1, 0, 0, 1, 255, 0, 0, 100, 100, 0, 0, kNoColour, 0, 1, 0);
  // Unlinking takes the 100 of scroll back out: 115 - 100 = 15.
  EXPECT_EQ(Find(1)->x, 15.0);
  EXPECT_EQ(Find(1)->followsScroll, 0);
}

TEST_F(PictureTest, ACornerShowStartsFromTheDrawnRectangle) {
  Image("a.png", 8, 8, 0xFF0000);
  // The four points (0,0), (10,0), (0,10) and (10,10) put the picture in corner mode.
  ShowPictures(1, 1, "a.png", 1, 1, 0, 0, 10, 0, 0, 10, 10, 10, 1, 255, 0, 20, 100, 100, 0, 0,
               kNoColour, 0, 0);
  const Picture* p = Find(1);
  EXPECT_EQ(p->cornerMode, 1);
  EXPECT_EQ(p->cornerX[1], 10.0);
  EXPECT_EQ(p->cornerXFrom[1], 10.0);  // not visible before: from its targets
  Image("b.png", 8, 8, 0x00FF00);
  Show(2, "b.png", 0, 0);
  ShowPictures(2, 2, "b.png", 1, 1, 0, 0, 10, 0, 0, 10, 10, 10, 1, 255, 0, 20, 100, 100, 0, 0,
               kNoColour, 0, 0);
  p = Find(2);
  // Visible but never drawn: the default drawn rectangle.
  EXPECT_EQ(p->cornerXFrom[0], -100.0);
  EXPECT_EQ(p->cornerYFrom[3], -100.0);
  EXPECT_EQ(p->cornerX[3], 10.0);
}

// A corner picture moved, then shown again with its file: the show places
// its corners' centre where it asks (or shifts them from where they stand),
// wherever the last move left them, and the same show again keeps them.
TEST_F(PictureTest, ACornerPictureShownAgainGoesWhereTheShowAsks) {
  Image("q.png", 64, 64, 0xFF0000);
  // Mean of the four corner targets.
  const auto centre = [](const Picture* p) {
    double x = 0;
    double y = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      x += p->cornerX[i];
      y += p->cornerY[i];
    }
    return std::pair{x / 4, y / 4};
  };
  const auto showAgain = [](int x, int y, int relative) {
    ShowShapePictures(1, 1, "q.png", 1, 1, x, y, 1, 255, 0, 0, 100, 100, 0, 0, kNoColour, 0,
                      relative, 0);
  };
  // A 64 x 64 square with corners from 100 to 164, centred on 132, 132.
  ShowPictures(1, 1, "q.png", 1, 1, 100, 100, 164, 100, 100, 164, 164, 164, 1, 255, 0, 0, 100, 100,
               0, 0, kNoColour, 0, 0);
  ASSERT_EQ(Find(1)->cornerMode, 1);
  MovePictures(1, 1, 300, 300, kKeep, kKeep, 15, 0, kKeep, kKeep, kKeep, kKeepColour, 0, 0);
  EXPECT_EQ(centre(Find(1)), (std::pair{300.0, 300.0}));
  showAgain(300, 300, 0);
  EXPECT_EQ(centre(Find(1)), (std::pair{300.0, 300.0}));
  // Repeating the same show must not make the corners drift.
  showAgain(300, 300, 0);
  EXPECT_EQ(centre(Find(1)), (std::pair{300.0, 300.0}));
  MovePictures(1, 1, 200, 250, kKeep, kKeep, 15, 0, kKeep, kKeep, kKeep, kKeepColour, 0, 0);
  // A relative show shifts from the last move's centre of 200, 250: 200 + 10 and 250 - 20.
  showAgain(10, -20, 1);
  EXPECT_EQ(centre(Find(1)), (std::pair{210.0, 230.0}));
}

TEST_F(PictureTest, ACaptureEntryNeverReleasesTheCapture) {
  gGameSystem.CaptureGraph[1] = CreateDrawableGraph(kWidth, kHeight, 0);
  Show(1, "<SCREENSHOT>", 0, 0, 2, 1);
  Picture* p = Find(1);
  EXPECT_EQ(p->captureKind, 2);
  EXPECT_EQ(p->image, gGameSystem.CaptureGraph[1]);
  EXPECT_EQ(p->cells.size(), 2u);
  EXPECT_EQ(p->cellWidth, kWidth / 2);
  // Puts the capture's name into the picture file cache, so the release below has an entry to drop
  // for an erased picture.
  NotePictureFile(p->sourceName, 0, 1);
  p->erased = 1;
  ReleaseUnusedPictureFiles();
  EXPECT_EQ(gPictureFileCache.Size(), 0u);
  int w = 0;
  int h = 0;
  // QueryGraphSize returning 0 shows the capture graph still exists after its cache entry is gone.
  EXPECT_EQ(QueryGraphSize(gGameSystem.CaptureGraph[1], &w, &h), 0);
  // A screen-mode change with a new capture: the picture follows it.
  p->erased = 0;
  Show(1, "<SCREENSHOT>", 0, 0, 2, 1);
  // The handle is replaced after the show, so only the reload can carry the new handle into both
  // the picture and the cache entry.
  gGameSystem.CaptureGraph[1] = CreateDrawableGraph(kWidth, kHeight, 0);
  ReloadPictureImages(1);
  p = Find(1);
  EXPECT_EQ(p->image, gGameSystem.CaptureGraph[1]);
  EXPECT_EQ(gPictureFileCache.images[0], gGameSystem.CaptureGraph[1]);
  EXPECT_EQ(p->cells.size(), 2u);
  gPictureList.Reset(true);
  // Clearing the whole list does not free the capture graph either.
  EXPECT_EQ(QueryGraphSize(gGameSystem.CaptureGraph[1], &w, &h), 0);
}

TEST_F(PictureTest, AStringShowMeasuresItsTextAndGivesUpItsFile) {
  // A monospaced face: ASCII is half the font size wide.
  gFontHandleCache = FontHandleCache();
  gFontHandleCache.defaultFace = "IPAGothic";
  gFontHandleCache.slotFaces.assign(4, "IPAGothic");
  ResetFontCache();
  gGameSystem.BaseFontSize = 24;
  gGameSystem.DefaultTypingSpeed = 3;
  gGameSystem.NextPictureNearest = 1;
  Image("a.png", 8, 8, 0xFF0000);
  // A file picture comes first, so the text show has an image to give up.
  Show(1, "a.png", 0, 0);
  ShowText(1, 1, "hello", 7, 9, 30);
  const Picture& p = *Find(1);
  EXPECT_EQ(p.isText, 1);
  EXPECT_EQ(p.image, 0);
  EXPECT_TRUE(p.sourceName.empty());
  // The displaced file becomes a release candidate that no picture owns.
  EXPECT_EQ(gPictureReleaseCandidates.count("a.png"), 1u);
  EXPECT_EQ(gPictureReleaseOwners.count("a.png"), 0u);
  // Five ASCII letters at half of 24 each: 5 x 12 = 60.
  EXPECT_EQ(p.cellWidth, 60);
  EXPECT_GE(p.cellHeight, 24);
  EXPECT_EQ(p.textDrawer.baseX, 7.0F);
  // Typing speed and nearest sampling come from the game system values set above.
  EXPECT_EQ(p.textDrawer.typingSpeed, 3);
  EXPECT_EQ(p.textDrawer.nearestSampling, 1);
  EXPECT_EQ(p.opacityFrom, 0);
  EXPECT_EQ(p.tweenLeft, 30);
}

}  // namespace
