// The picture file cache: sharing, divisions, release of files no picture
// shows, and the rebuild after a graphics reset.
#include <gtest/gtest.h>

#include "tests/pictures/picture_fixture.h"

namespace {

using zark::test::gPictureReports;
using zark::test::PictureTest;
using zark::test::PixelColour;

// A handle counts as live when its size query succeeds, so a released image reads as not live.
bool IsLive(int graph) {
  int w = 0;
  int h = 0;
  return QueryGraphSize(graph, &w, &h) == 0;
}

// Erases a picture the way the immediate erase does.
void Erase(int number) {
  for (Picture& p : gPictureList.pictures) {
    if (p.number != number) continue;
    p.erased = 1;
    // Passing 0 drops this number's use of the file, as an erase does.
    NotePictureFile(p.sourceName, 0, number);
  }
}

TEST_F(PictureTest, PicturesShareOneEntryPerNameAndDivisions) {
  Image("a.png", 16, 8, 0xFF0000);
  Show(1, "a.png", 0, 0, 2, 1);
  Show(2, "a.png", 0, 0, 2, 1);
  Show(3, "a.png", 0, 0, 1, 1);
  // Divisions are part of the key: the two 2 x 1 shows share one entry and the 1 x 1 show has its
  // own.
  ASSERT_EQ(gPictureFileCache.Size(), 2u);
  EXPECT_EQ(Find(1)->image, Find(2)->image);
  EXPECT_EQ(Find(1)->cells, Find(2)->cells);
  EXPECT_NE(Find(1)->image, Find(3)->image);
  // 16 pixels over 2 divisions gives cells 8 wide.
  EXPECT_EQ(Find(1)->cellWidth, 8);
  EXPECT_EQ(Find(3)->cellWidth, 16);
  EXPECT_EQ(Find(1)->imageWidth, 16);
}

TEST_F(PictureTest, AFileIsReleasedWhenItsLastPictureIsErased) {
  Image("a.png", 8, 8, 0xFF0000);
  Show(1, "a.png", 0, 0, 1, 1);
  Show(2, "a.png", 0, 0, 2, 2);
  const int image = gPictureFileCache.images[0];
  Erase(1);
  // Picture 2 still shows a.png, so nothing is released and the candidate list is emptied.
  ReleaseUnusedPictureFiles();
  EXPECT_EQ(gPictureFileCache.Size(), 2u);
  EXPECT_TRUE(gPictureReleaseCandidates.empty());
  Erase(2);
  // The update removes erased records before it releases their files.
  std::erase_if(gPictureList.pictures, [](const Picture& p) { return p.erased != 0; });
  ReleaseUnusedPictureFiles();
  EXPECT_EQ(gPictureFileCache.Size(), 0u);
  EXPECT_FALSE(IsLive(image));
}

TEST_F(PictureTest, AFileGivenUpForAnotherIsReleasedUnlessStillShown) {
  Image("a.png", 8, 8, 0xFF0000);
  Image("b.png", 8, 8, 0x00FF00);
  Show(1, "a.png", 0, 0);
  Show(2, "a.png", 0, 0);
  Show(1, "b.png", 0, 0);
  // Picture 2 still shows a.png, so giving it up for picture 1 does not release it.
  ReleaseUnusedPictureFiles();
  EXPECT_EQ(gPictureFileCache.Size(), 2u);
  Show(2, "b.png", 0, 0);
  ReleaseUnusedPictureFiles();
  ASSERT_EQ(gPictureFileCache.Size(), 1u);
  EXPECT_EQ(gPictureFileCache.names[0], "b.png");
}

TEST_F(PictureTest, DivisionsLargerThanTheImageCutOneCellOnce) {
  Image("wide.png", 100, 50, 0xFF0000);
  // 200 divisions of a 100-wide image give one report that names the 200, and a single full-size
  // cell.
  Show(1, "wide.png", 0, 0, 200, 1);
  ASSERT_EQ(gPictureReports.size(), 1u);
  EXPECT_NE(gPictureReports[0].find("200"), std::string::npos);
  const Picture* p = Find(1);
  EXPECT_EQ(p->cells.size(), 1u);
  EXPECT_EQ(p->cellWidth, 100);
  EXPECT_EQ(p->cellHeight, 50);
  // The requested 200 is what the entry records, so the second show matches it and adds no report.
  EXPECT_EQ(gPictureFileCache.divisionsX[0], 200);
  Show(2, "wide.png", 0, 0, 200, 1);
  EXPECT_EQ(gPictureReports.size(), 1u);
  EXPECT_EQ(gPictureFileCache.Size(), 1u);
}

// Cells of an image its divisions do not fit spread over the whole image:
// cell c starts at c x width / divisions, not at c x the cell width.
TEST_F(PictureTest, CellsSpreadOverAnImageTheirDivisionsDoNotFit) {
  Image("a.png", 10, 10,
        [](int x, int y) { return static_cast<std::uint32_t>(x * 20 << 16 | y * 20 << 8); });
  Show(1, "a.png", 0, 0, 4, 4);
  Picture& p = *Find(1);
  ASSERT_EQ(p.cells.size(), 16u);
  // 10 / 4 = 2 in integer division.
  EXPECT_EQ(p.cellWidth, 2);
  // Cell 10 is (2, 2) and starts at 2 x 10 / 4 = 5. Its colour is 5 x 20 = 100 = 0x64 in red and
  // green.
  EXPECT_EQ(PixelColour(p.cells[10], 0, 0), 0x646400u) << "cell (2, 2) at (5, 5)";
  // Cell 15 starts at 3 x 10 / 4 = 7, so pixel (1, 1) lies at (8, 8): 160 = 0xA0. Starting at 3 x
  // 2 = 6 would give 0x8C.
  EXPECT_EQ(PixelColour(p.cells[15], 1, 1), 0xA0A000u) << "cell (3, 3) at (7, 7)";
  ASSERT_TRUE(ReloadPictureSource(p, 4, 4, "a.png"));
  EXPECT_EQ(PixelColour(p.cells[10], 0, 0), 0x646400u) << "a private copy is cut alike";
}

TEST_F(PictureTest, MissingAndUndecodableFiles) {
  Show(1, "none.png", 0, 0);
  ASSERT_EQ(gPictureReports.size(), 1u);
  // The report names the full path: the data folder joined with the name.
  EXPECT_NE(gPictureReports[0].find(gGameDataPath + "none.png"), std::string::npos);
  EXPECT_EQ(Find(1)->erased, 1);
  // An empty name and "<<ERROR>>" erase the picture without adding a report.
  Show(2, "", 0, 0);
  Show(3, "<<ERROR>>", 0, 0);
  EXPECT_EQ(gPictureReports.size(), 1u);
  EXPECT_EQ(Find(2)->erased, 1);
  data_.Write("bad.png", "not an image");
  gTestPlay = 1;
  // With gTestPlay set, an undecodable file is reported too.
  Show(4, "bad.png", 0, 0);
  gTestPlay = 0;
  ASSERT_EQ(gPictureReports.size(), 2u);
  EXPECT_NE(gPictureReports[1].find("bad.png"), std::string::npos);
  EXPECT_EQ(Find(4)->erased, 1);
  EXPECT_EQ(gPictureFileCache.Size(), 0u);
}

TEST_F(PictureTest, ReleasingByNameReloadsThePicturesThatShowIt) {
  Image("a.png", 8, 8, 0xFF0000);
  Show(1, "<CUT/X0-4/Y0-2>a.png", 0, 0);
  const int old = Find(1)->image;
  Image("a.png", 8, 8, 0x0000FF);
  // The upper-case name still matches a.png. The picture is reloaded from the file now on disk,
  // and the old handle is freed.
  ReleasePictureFilesNamed("A.PNG");
  const Picture* p = Find(1);
  EXPECT_NE(p->image, old);
  EXPECT_FALSE(IsLive(old));
  EXPECT_EQ(PixelColour(p->image, 1, 1), 0x0000FFu);
  // The cut 0..4 by 0..2 gives a 4 x 2 cell.
  EXPECT_EQ(p->cellWidth, 4);
  EXPECT_EQ(p->cellHeight, 2);
  EXPECT_EQ(gPictureFileCache.Size(), 1u);
}

TEST_F(PictureTest, AScreenModeChangeGivesNewHandlesAndAppliesFiltersInOrder) {
  Image("a.png", 8, 8, 0xFF0000);
  Image("frame.png", 9, 9, 0x00FF00);
  Show(1, "a.png", 0, 0, 2, 2);
  Show(2, "frame.png", 0, 0, 50, 40, 0, 0, 1);
  Show(3, "<CUT/X2-5/Y1-3>a.png", 0, 0, 2, 2);
  const int oldImage = Find(1)->image;
  const int oldFrame = Find(2)->image;
  // A filtered picture holds its own copy.
  Picture* filtered = Find(1);
  // These four assignments put picture 1 into the filtered state without running a filter command.
  filtered->unfilteredImage = filtered->image;
  filtered->unfilteredCells = filtered->cells;
  filtered->filteredImage = CreateDrawableGraph(8, 8, 1);
  filtered->image = filtered->filteredImage;
  // Inversion, then levels with the output top at 128: red becomes
  // (0, 128, 128); the other order would give (127, 255, 255).
  filtered->filters = {{3, 0, 0, 0, 0}, {5, 0, 255, 0, 128}};
  const int copy = filtered->filteredImage;
  // Argument 1 frees every old handle and loads new ones, then rebuilds each filtered copy by
  // applying its filters in list order.
  ReloadPictureImages(1);
  EXPECT_NE(Find(1)->unfilteredImage, -1);
  EXPECT_FALSE(IsLive(oldImage));
  EXPECT_FALSE(IsLive(copy));
  EXPECT_NE(Find(1)->filteredImage, -1);
  EXPECT_TRUE(IsLive(Find(1)->filteredImage));
  EXPECT_EQ(Find(1)->image, Find(1)->filteredImage);
  EXPECT_EQ(PixelColour(Find(1)->image, 1, 1), 0x008080u);
  EXPECT_EQ(Find(1)->cells.size(), 4u);
  EXPECT_TRUE(IsLive(Find(1)->cells[3]));
  EXPECT_NE(Find(2)->image, oldFrame);
  EXPECT_TRUE(IsLive(Find(2)->image));
  EXPECT_EQ(Find(2)->divisionsX, 50);
  // The frame picture keeps the 50 divisions it asked for and nine cells.
  EXPECT_EQ(Find(2)->cells.size(), 9u);
  // The cut (2..5, 1..3) clamped to the 4 x 4 cell.
  EXPECT_EQ(Find(3)->cellWidth, 2);
  EXPECT_EQ(Find(3)->cellHeight, 2);
  EXPECT_EQ(Find(3)->cellWidthFrom, 2);
}

TEST_F(PictureTest, ALostDeviceRefillsTheSameHandles) {
  Image("a.png", 8, 8, 0xFF0000);
  Show(1, "a.png", 0, 0, 2, 1);
  const int image = Find(1)->image;
  const int cell = Find(1)->cells[1];
  Image("a.png", 8, 8, 0x00FF00);
  // Argument 0 keeps every handle and refills it from the file, so the new green content shows
  // through the old cell handle.
  ReloadPictureImages(0);
  EXPECT_EQ(Find(1)->image, image);
  EXPECT_EQ(Find(1)->cells[1], cell);
  EXPECT_EQ(PixelColour(cell, 0, 0), 0x00FF00u);
}

TEST_F(PictureTest, APrivateReloadBypassesTheCache) {
  Image("a.png", 8, 4, 0xFF0000);
  Show(1, "a.png", 0, 0);
  Picture& p = *Find(1);
  // The private copy bypasses the cache: the cache keeps its single entry, and the picture's image
  // is a different handle.
  ASSERT_TRUE(ReloadPictureSource(p, 2, 1, "a.png"));
  EXPECT_EQ(gPictureFileCache.Size(), 1u);
  EXPECT_NE(p.image, gPictureFileCache.images[0]);
  EXPECT_EQ(p.cells.size(), 2u);
  EXPECT_EQ(p.cellWidth, 4);
  EXPECT_EQ(p.cellWidthFrom, 8);
  // A file that is missing makes the reload return false.
  EXPECT_FALSE(ReloadPictureSource(p, 1, 1, "none.png"));
}

}  // namespace
