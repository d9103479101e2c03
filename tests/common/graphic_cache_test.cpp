// The graphic cache over real PNG files in a data folder made here.
#include "common/graphic_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "platform/images/graphs.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace {

using zark::test::IsValidGraph;
using zark::test::PixelColour;
using zark::test::TempDir;
using zark::test::WritePng;
using zark::test::WriteSolidPng;

// One captured error report: the three text lines and the flush flag, in the order the handler
// receives them.
struct GraphicReport {
  std::string line1, line2, line3;
  bool flush;
};
// Every report made since SetUp cleared it. Tests check its size to prove that a failure is
// reported exactly once, or not at all.
std::vector<GraphicReport> gGraphicReports;

// Installed by SetUp as the error-report handler. It appends each report to gGraphicReports,
// moving the strings in.
void RecordGraphicReport(std::string line1, std::string line2, std::string line3, bool flush) {
  gGraphicReports.push_back({std::move(line1), std::move(line2), std::move(line3), flush});
}

// Each column of 25 pixels in its own colour, so every cell can be told apart.
std::uint32_t Stripes(int x, int y) {
  // Each 25 x 25 square gets its own colour. For example, pixel (60, 30) is in column 2, row 1, so
  // its colour is 2 * 0x400000 + 1 * 0x40 = 0x800040.
  return static_cast<std::uint32_t>((x / 25) * 0x400000 + (y / 25) * 0x40);
}

// Each test starts with an empty cache and a data folder inside its own temporary directory.
// Messages are in Japanese and reports are captured. TearDown puts back English and clears both
// handlers, so later tests see neither.
class GraphicCacheTest : public zark::test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The cache tables are global. Entries left by an earlier test would shift the indexes these
    // tests expect, such as 0 for the first name loaded.
    ASSERT_TRUE(ReleaseAllGraphics());
    // The trailing slash matters: reports join gGameDataPath and the file name directly, as in the
    // expected text for "late.png".
    gGameDataPath = dir_.Text() + "Data/";
    gTestPlay = 0;
    gLanguage = kLanguageJapanese;
    gGraphicReports.clear();
    SetErrorReportHandler(RecordGraphicReport);
  }
  void TearDown() override {
    (void)ReleaseAllGraphics();
    SetErrorReportHandler(nullptr);
    SetLocationTextHandler(nullptr);
    gGameDataPath.clear();
    gLanguage = kLanguageEnglish;
    PlatformTest::TearDown();
  }
  // Builds the on-disk path of a name under Data, the same folder gGameDataPath points to.
  std::filesystem::path DataFile(const std::string& name) const {
    return dir_.Path() / "Data" / name;
  }

  TempDir dir_;
};

TEST_F(GraphicCacheTest, LoadsEachNameOnceAndKeepsTheFirstCut) {
  ASSERT_TRUE(WriteSolidPng(DataFile("a.png"), 64, 64, 0x123456));
  ASSERT_TRUE(LoadGraphic(2, 2, 0, "a.png"));
  // Five handles: index 0 is the whole image, then one handle for each of the 2 x 2 cells.
  const std::vector<int> first = gGraphicHandles.at(0);
  ASSERT_EQ(first.size(), 5u);
  // The file is not read again, even when it is gone; other sizes change nothing.
  std::filesystem::remove(DataFile("a.png"));
  // Entries are keyed by name alone, so a name already loaded returns true with its first grid,
  // whatever sizes or mode are passed.
  EXPECT_TRUE(LoadGraphic(4, 4, 0, "a.png"));
  EXPECT_TRUE(LoadGraphic(8, 8, 1, "a.png"));
  ASSERT_EQ(gGraphicHandles.size(), 1u);
  EXPECT_EQ(gGraphicHandles[0], first);
  EXPECT_EQ(gGraphicColumns[0], 2);
  EXPECT_EQ(gGraphicRows[0], 2);
  // An empty name loads nothing.
  EXPECT_TRUE(LoadGraphic(1, 1, 0, ""));
  // An empty name returns true but adds no entry.
  EXPECT_EQ(gGraphicIndex.size(), 1u);
  EXPECT_TRUE(gGraphicReports.empty());
}

TEST_F(GraphicCacheTest, NamesKeepTheirLetterCase) {
  ASSERT_TRUE(WriteSolidPng(DataFile("abc.png"), 8, 8, 0x00FF00));
  ASSERT_TRUE(LoadGraphic(1, 1, 0, "abc.png"));
  ASSERT_TRUE(LoadGraphic(1, 1, 0, "ABC.png"));
  // Keys are compared with their exact letter case, so each spelling gets its own entry, numbered
  // in load order.
  EXPECT_EQ(gGraphicIndex.size(), 2u);
  EXPECT_EQ(gGraphicIndex.at("abc.png"), 0);
  EXPECT_EQ(gGraphicIndex.at("ABC.png"), 1);
}

TEST_F(GraphicCacheTest, CutsIntoCellsRowByRow) {
  ASSERT_TRUE(WritePng(DataFile("grid.png"), 100, 50, Stripes));
  struct Case {
    std::string name;  // the same file under another name, so it loads again
    int first, second, mode;
    int columns, rows;
    int cellWidth, cellHeight;
  };
  // The image is 100 x 50. In mode 1, first and second are the cell size: 32 x 16 gives 100 / 32 =
  // 3 columns and 50 / 16 = 3 rows. In mode 0 they are the counts: 4 x 2 gives 25 x 25 cells. A
  // zero column count, or a cell width that rounds to 0 (100 / 200), still records columns and
  // rows but cuts no cells.
  const Case cases[] = {
      {"grid.png", 32, 16, 1, 3, 3, 32, 16},  // 4 pixels right, 2 below belong to no cell
      {"Grid.png", 4, 2, 0, 4, 2, 25, 25},
      {"GRID.png", 1, 1, 0, 1, 1, 100, 50},   // one cell: the whole image twice
      {"gRid.png", 0, 3, 0, 0, 3, 0, 0},      // no columns: the whole image only
      {"grId.png", 0, 10, 1, 0, 5, 0, 0},     // a cell width of 0: no grid
      {"griD.png", 200, 1, 0, 200, 1, 0, 0},  // cells of no width are not cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(LoadGraphic(c.first, c.second, c.mode, c.name));
    const int entry = gGraphicIndex.at(c.name);
    EXPECT_EQ(gGraphicColumns[entry], c.columns);
    EXPECT_EQ(gGraphicRows[entry], c.rows);
    const std::vector<int>& handles = gGraphicHandles[entry];
    // Without a cell width only handle 0, the whole image, exists.
    const bool cut = c.cellWidth > 0;
    ASSERT_EQ(handles.size(), cut ? 1u + c.columns * c.rows : 1u);
    int width = 0;
    int height = 0;
    ASSERT_EQ(QueryGraphSize(handles[0], &width, &height), 0);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 50);
    if (!cut) continue;
    for (int r = 0; r < c.rows; ++r) {
      for (int col = 0; col < c.columns; ++col) {
        // Cells follow the whole image row by row. Row r, column col is at 1 + r * columns + col.
        const int cell = handles[1 + r * c.columns + col];
        ASSERT_EQ(QueryGraphSize(cell, &width, &height), 0);
        EXPECT_EQ(width, c.cellWidth);
        EXPECT_EQ(height, c.cellHeight);
        // The corner pixels of each cell must match Stripes at the source coordinates. For
        // example, mode 0 row 1, column 3 spans (75, 25) to (99, 49).
        EXPECT_EQ(PixelColour(cell, 0, 0), Stripes(col * c.cellWidth, r * c.cellHeight));
        EXPECT_EQ(PixelColour(cell, c.cellWidth - 1, c.cellHeight - 1),
                  Stripes((col + 1) * c.cellWidth - 1, (r + 1) * c.cellHeight - 1));
      }
    }
  }
}

// A missing file is reported once, and loads once it is there.
// "%" and dots inside a file's name are part of it: the image loads.
TEST_F(GraphicCacheTest, NamesWithPercentOrDotsInsideLoad) {
  // The program folder points at the temporary directory for this test. File names containing "%"
  // or runs of dots load with no report.
  const zark::test::ScopedProgramFolder program(dir_.Text());
  for (const char* name : {"Picture/50%.png", "Picture/wait...png"}) {
    ASSERT_TRUE(WriteSolidPng(DataFile(name), 8, 8, 0x123456));
    EXPECT_TRUE(LoadGraphic(1, 1, 0, name)) << name;
  }
  EXPECT_TRUE(gGraphicReports.empty());
}

// A failed name gets no index entry. The failure is remembered, so asking again does not report it
// again. Both ForgetGraphicFailures and ReleaseAllGraphics clear that memory, as the count rising
// from 1 to 2 to 3 shows.
TEST_F(GraphicCacheTest, MissingFileIsReportedAndTriedAgainLater) {
  EXPECT_FALSE(LoadGraphic(1, 1, 0, "late.png"));
  ASSERT_EQ(gGraphicReports.size(), 1u);
  EXPECT_EQ(gGraphicReports[0].line1, "■LoadGraphic error:以下のファイルが見つかりません");
  EXPECT_EQ(gGraphicReports[0].line2,
            "■エラー:「" + gGameDataPath + "late.png」が見つかりません\n");
  EXPECT_EQ(gGraphicReports[0].line3,
            "ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります");
  // The flush flag is set for this report.
  EXPECT_TRUE(gGraphicReports[0].flush);
  EXPECT_TRUE(gGraphicIndex.empty());
  // Asked for again (a text that shows it, every frame): not reported again
  // until the failures are forgotten.
  EXPECT_FALSE(LoadGraphic(1, 1, 0, "late.png"));
  EXPECT_EQ(gGraphicReports.size(), 1u);
  ForgetGraphicFailures();
  EXPECT_FALSE(LoadGraphic(1, 1, 0, "late.png"));
  EXPECT_EQ(gGraphicReports.size(), 2u);
  (void)ReleaseAllGraphics();
  EXPECT_FALSE(LoadGraphic(1, 1, 0, "late.png"));
  EXPECT_EQ(gGraphicReports.size(), 3u);
  // Drops the repeated reports. The check below can then show that the successful load adds no
  // report.
  gGraphicReports.resize(1);

  ASSERT_TRUE(WriteSolidPng(DataFile("late.png"), 4, 4, 0xFFFFFF));
  // Once the file exists, the name loads, because ReleaseAllGraphics cleared the record of its
  // failure.
  EXPECT_TRUE(LoadGraphic(1, 1, 0, "late.png"));
  EXPECT_EQ(gGraphicIndex.size(), 1u);
  EXPECT_EQ(gGraphicReports.size(), 1u);
}

// A run-length bitmap of red pixels, one run per pixel: 2 bytes a pixel,
// and decodable from any front part of it.
std::string RedRunLengthBitmap(int width, int height) {
  // Each row is one two-byte run per red pixel (count 1, palette index 1), followed by an
  // end-of-line pair 0, 0. A final 0, 1 ends the bitmap. For 320 x 240 that is 240 * 642 + 2 =
  // 154082 bytes.
  std::string pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels += std::string("\x01\x01", 2);
    pixels += std::string("\x00\x00", 2);
  }
  pixels += std::string("\x00\x01", 2);
  std::string bmp;
  const auto put = [&bmp](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  // The pixels start after the 14-byte file header, the 40-byte info header and 256 palette
  // entries of 4 bytes each: 1078 bytes in.
  const std::uint32_t offset = 14 + 40 + 256 * 4;
  bmp += "BM";
  // Total file size: 1078 + 154082 = 155160 bytes for 320 x 240, well past the 65536 bytes the
  // failing disk allows.
  put(offset + static_cast<std::uint32_t>(pixels.size()), 4);
  put(0, 4);
  put(offset, 4);
  put(40, 4);
  // A positive height means a bottom-up bitmap: the first row stored is the bottom row of the
  // image.
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(8, 2);
  put(1, 4);  // run-length, 8 bits
  put(static_cast<std::uint32_t>(pixels.size()), 4);
  // Horizontal and vertical resolution in pixels per metre.
  put(2835, 4);
  put(2835, 4);
  put(256, 4);
  put(0, 4);
  put(0, 4);         // palette 0: black
  put(0xFF0000, 4);  // palette 1: red
  // The other 254 palette entries are zero, which brings the palette to its full 1024 bytes.
  bmp += std::string(254 * 4, '\0');
  return bmp + pixels;
}

// An image the disk fails to read whole is a failure, not the front part of
// the image shown as the whole.
TEST_F(GraphicCacheTest, AnImageTheDiskFailsToReadWholeIsNotLoaded) {
  dir_.Write("Data/red.bmp", RedRunLengthBitmap(320, 240));
  {
    // The disk fails past the first 64 KiB the cache reads.
    const zark::test::ScopedFailingDisk failing(1 << 16);
    // A read that stops part-way is a failure, even though the front part alone would decode.
    EXPECT_FALSE(LoadGraphic(1, 1, 0, "red.bmp"));
  }
  EXPECT_EQ(gGraphicReports.size(), 1u);
  ForgetGraphicFailures();
  ASSERT_TRUE(LoadGraphic(1, 1, 0, "red.bmp"));
  const int image = gGraphicHandles[static_cast<std::size_t>(gGraphicIndex["red.bmp"])].front();
  // Row 0 is the top row, which a bottom-up bitmap stores last. It is red only if the whole file
  // was read.
  EXPECT_EQ(PixelColour(image, 100, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(GraphicCacheTest, UndecodableFilesGetTheirOwnMessages) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string line1, line2, line3;
  };
  const std::string access = "【アクセスエラー】ファイルにアクセスできませんでした。 ";
  const std::string advice =
      "WindowsVistaの場合「管理者として実行」でゲームを起動することで問題が解消されます。";
  const std::string movie = "■LoadGraphic error:動画ファイルは読み込めません";
  const Case cases[] = {
      {"broken.png", "\x89PNG\r\n\x1a\n-cut-short", access, advice, "broken.png"},
      {"empty.png", "", access, advice, "empty.png"},
      {"clip.mp4", "....ftypisom", movie, "clip.mp4", ""},
      {"clip.Ogv", "OggS", movie, "clip.Ogv", ""},
      {"clip.MPG", "pack-header", movie, "clip.MPG", ""},
      {"clip.avi", "RIFF....AVI ", movie, "clip.avi", ""},
      {"clip.mp4.png", "....ftypisom", access, advice, "clip.mp4.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gGraphicReports.clear();
    dir_.Write("Data/" + c.name, c.bytes);
    EXPECT_FALSE(LoadGraphic(1, 1, 0, c.name));
    ASSERT_EQ(gGraphicReports.size(), 1u);
    EXPECT_EQ(gGraphicReports[0].line1, c.line1);
    EXPECT_EQ(gGraphicReports[0].line2, c.line2);
    EXPECT_EQ(gGraphicReports[0].line3, c.line3);
    // A failed load leaves no index entry behind.
    EXPECT_FALSE(gGraphicIndex.contains(c.name));
  }
}

TEST_F(GraphicCacheTest, MessagesFollowTheLanguage) {
  gLanguage = kLanguageEnglish;
  EXPECT_FALSE(LoadGraphic(1, 1, 0, "none.png"));
  ASSERT_EQ(gGraphicReports.size(), 1u);
  EXPECT_EQ(gGraphicReports[0].line1, "LoadGraphic ERROR: Cannot find the following files");
  EXPECT_EQ(gGraphicReports[0].line2, "ERROR: Cannot find [" + gGameDataPath + "none.png]\n");
}

// ReLoadGraphic(1) gives every entry new handles and frees the old ones. It keeps each entry's
// column and row counts and cuts them from the new image. a.png keeps 2 x 2 cells of 20 x 10 out
// of 60 x 30. b.png keeps 2 x 1 cells, now 80 / 2 = 40 wide.
TEST_F(GraphicCacheTest, ReloadWithNewHandlesCutsTheSameGrid) {
  ASSERT_TRUE(WriteSolidPng(DataFile("a.png"), 40, 20, 0x111111));
  ASSERT_TRUE(WriteSolidPng(DataFile("b.png"), 40, 20, 0x222222));
  ASSERT_TRUE(LoadGraphic(2, 1, 0, "b.png"));
  ASSERT_TRUE(LoadGraphic(20, 10, 1, "a.png"));
  const std::vector<std::vector<int>> before = gGraphicHandles;

  // The files change on disk, to new sizes; then the screen mode changes.
  ASSERT_TRUE(WriteSolidPng(DataFile("a.png"), 60, 30, 0x333333));
  ASSERT_TRUE(WriteSolidPng(DataFile("b.png"), 80, 20, 0x444444));
  ASSERT_TRUE(ReLoadGraphic(1));
  EXPECT_TRUE(gGraphicReports.empty());
  ASSERT_EQ(gGraphicHandles.size(), 2u);
  for (std::size_t entry = 0; entry < 2; ++entry) {
    const std::vector<int>& handles = gGraphicHandles[entry];
    ASSERT_EQ(handles.size(), before[entry].size());
    for (std::size_t i = 0; i < handles.size(); ++i) {
      EXPECT_TRUE(IsValidGraph(handles[i]));
      // The old handle numbers must no longer be valid.
      EXPECT_FALSE(IsValidGraph(before[entry][i]));
    }
  }
  struct Cell {
    const char* name;
    int index, width, height;
    std::uint32_t colour;
  };
  // a.png keeps its 2 x 2 grid of 20 x 10 pixels; b.png its 2 x 1 grid, cut
  // from the new image's size.
  for (const Cell& c : {Cell{"a.png", 4, 20, 10, 0x333333}, Cell{"b.png", 2, 40, 20, 0x444444}}) {
    // Index 4 is row 1, column 1 of a.png's 2 x 2 grid (1 + 1 * 2 + 1). Index 2 is b.png's second
    // cell.
    const int cell = gGraphicHandles[gGraphicIndex.at(c.name)][c.index];
    int width = 0;
    int height = 0;
    ASSERT_EQ(QueryGraphSize(cell, &width, &height), 0);
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
    EXPECT_EQ(PixelColour(cell, c.width - 1, c.height - 1), c.colour) << c.name;
  }
}

// ReLoadGraphic(0) keeps the handle numbers and fills them with the file's new pixels. This
// includes the cells cut earlier.
TEST_F(GraphicCacheTest, RestoreRefillsTheSameHandles) {
  ASSERT_TRUE(WriteSolidPng(DataFile("a.png"), 40, 20, 0x111111));
  ASSERT_TRUE(LoadGraphic(2, 2, 0, "a.png"));
  const std::vector<int> before = gGraphicHandles[0];
  ASSERT_TRUE(WriteSolidPng(DataFile("a.png"), 40, 20, 0x555555));
  ASSERT_TRUE(ReLoadGraphic(0));
  EXPECT_EQ(gGraphicHandles[0], before);
  // The cells cut earlier show the new pixels.
  for (int handle : before) EXPECT_EQ(PixelColour(handle, 0, 0), 0x555555u);
}

// The data file is replaced by a link to an image outside the program folder. Reloading fails with
// one report that names the file, and no handle ends up showing the outside image's colour.
TEST_F(GraphicCacheTest, ReloadReadsNoFileThatNowLeadsOutTheGameFolder) {
  const zark::test::ScopedProgramFolder program(dir_.Text());
  zark::test::TempDir outside;
  ASSERT_TRUE(WriteSolidPng(outside.Path() / "p.png", 8, 8, 0xFF00FF));
  ASSERT_TRUE(WriteSolidPng(DataFile("a.png"), 8, 8, 0x010101));
  ASSERT_TRUE(LoadGraphic(1, 1, 0, "a.png"));
  std::filesystem::remove(DataFile("a.png"));
  std::filesystem::create_symlink(outside.Path() / "p.png", DataFile("a.png"));
  EXPECT_FALSE(ReLoadGraphic(1));
  ASSERT_EQ(gGraphicReports.size(), 1u);
  EXPECT_NE(gGraphicReports[0].line1.find("a.png"), std::string::npos);
  for (const int handle : gGraphicHandles[gGraphicIndex.at("a.png")]) {
    EXPECT_NE(PixelColour(handle, 0, 0), 0xFF00FFu);
  }
}

// Reload visits entries in name order (a, b, c), not load order (c, a, b), and stops at the first
// missing file. So a.png gets new handles, while b.png and c.png keep theirs, and c.png's stay
// valid.
TEST_F(GraphicCacheTest, ReloadStopsAtAMissingFileInNameOrder) {
  for (const char* name : {"c.png", "a.png", "b.png"}) {
    ASSERT_TRUE(WriteSolidPng(DataFile(name), 8, 8, 0x010101));
    ASSERT_TRUE(LoadGraphic(1, 1, 0, name));
  }
  const std::vector<std::vector<int>> before = gGraphicHandles;
  std::filesystem::remove(DataFile("b.png"));
  EXPECT_FALSE(ReLoadGraphic(1));
  ASSERT_EQ(gGraphicReports.size(), 1u);
  EXPECT_EQ(gGraphicReports[0].line1,
            "■ReLoadGraphic error:ファイル " + gGameDataPath + "b.png が見つかりません\nb.png");
  EXPECT_EQ(gGraphicReports[0].line2, "ファイル読み込みエラー");
  EXPECT_EQ(gGraphicReports[0].line3, "");
  // a.png was reloaded; c.png, after the missing one, was not visited.
  EXPECT_NE(gGraphicHandles[gGraphicIndex.at("a.png")], before[gGraphicIndex.at("a.png")]);
  EXPECT_EQ(gGraphicHandles[gGraphicIndex.at("b.png")], before[gGraphicIndex.at("b.png")]);
  EXPECT_EQ(gGraphicHandles[gGraphicIndex.at("c.png")], before[gGraphicIndex.at("c.png")]);
  for (int handle : gGraphicHandles[gGraphicIndex.at("c.png")]) EXPECT_TRUE(IsValidGraph(handle));
}

// Releasing empties all four tables and frees every handle. Index numbering starts again from 0
// afterwards.
TEST_F(GraphicCacheTest, ReleaseAllEmptiesTheTableAndItsHandles) {
  ASSERT_TRUE(WriteSolidPng(DataFile("a.png"), 8, 8, 0x010101));
  ASSERT_TRUE(LoadGraphic(2, 2, 0, "a.png"));
  const std::vector<int> handles = gGraphicHandles[0];
  EXPECT_TRUE(ReleaseAllGraphics());
  EXPECT_TRUE(gGraphicIndex.empty());
  EXPECT_TRUE(gGraphicHandles.empty());
  EXPECT_TRUE(gGraphicColumns.empty());
  EXPECT_TRUE(gGraphicRows.empty());
  for (int handle : handles) EXPECT_FALSE(IsValidGraph(handle));
  // The name loads again afterwards.
  EXPECT_TRUE(LoadGraphic(1, 1, 0, "a.png"));
  EXPECT_EQ(gGraphicIndex.at("a.png"), 0);
}

// LoadDividedGraphic returns the whole image's handle and adds nothing to the cache index. With 1
// x 1 the caller's list is left as it was. With more cells the list is replaced by the whole image
// followed by its cells. A null list is allowed. Both test-play values behave the same here.
TEST_F(GraphicCacheTest, DividedGraphicsBelongToTheCaller) {
  ASSERT_TRUE(WritePng(DataFile("skin.png"), 100, 50, Stripes));
  for (int testPlay : {0, 1}) {
    SCOPED_TRACE(testPlay);
    gTestPlay = testPlay;
    std::vector<int> cells = {42};
    // 1 x 1 leaves the list as it was.
    const int whole = LoadDividedGraphic(1, 1, &cells, 0, "skin.png");
    EXPECT_TRUE(IsValidGraph(whole));
    EXPECT_EQ(cells, std::vector<int>{42});

    const int divided = LoadDividedGraphic(4, 2, &cells, 0, "skin.png");
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_EQ(cells[0], divided);
    // Row 1, column 3 of the 4 x 2 grid is at 1 + 4 + 3. Its cell starts at pixel (75, 25).
    EXPECT_EQ(PixelColour(cells[1 + 4 + 3], 0, 0), Stripes(75, 25));
    EXPECT_TRUE(gGraphicIndex.empty());
    EXPECT_NE(LoadDividedGraphic(3, 1, nullptr, 0, "skin.png"), -1);
  }
  // An empty name returns -1 without a report.
  EXPECT_EQ(LoadDividedGraphic(2, 2, nullptr, 0, ""), -1);
  EXPECT_TRUE(gGraphicReports.empty());
}

TEST_F(GraphicCacheTest, DividedGraphicFailuresAreReportedUnlessQuiet) {
  SetLocationTextHandler([] { return std::string("【コモン 3 行 7 】"); });
  std::vector<int> cells = {42};
  EXPECT_EQ(LoadDividedGraphic(3, 4, &cells, 1, "gone.png"), -1);
  EXPECT_TRUE(gGraphicReports.empty());
  EXPECT_EQ(LoadDividedGraphic(3, 4, &cells, 0, "gone.png"), -1);
  ASSERT_EQ(gGraphicReports.size(), 1u);
  EXPECT_EQ(gGraphicReports[0].line1,
            "■ファイル " + gGameDataPath + "gone.png (分割 3,4)が見つかりません\n");
  EXPECT_EQ(gGraphicReports[0].line2, "ファイル読み込みエラー");
  EXPECT_EQ(gGraphicReports[0].line3, "");

  gGraphicReports.clear();
  dir_.Write("Data/bad.png", "not an image");
  EXPECT_EQ(LoadDividedGraphic(3, 4, &cells, 1, "bad.png"), -1);
  ASSERT_EQ(gGraphicReports.size(), 1u);
  EXPECT_EQ(gGraphicReports[0].line1,
            "【ERROR】 ファイル[ bad.png ]が正常に読み込めませんでした。");
  EXPECT_EQ(gGraphicReports[0].line2, "");
  EXPECT_EQ(gGraphicReports[0].line3, "【コモン 3 行 7 】");
  EXPECT_EQ(cells, std::vector<int>{42});
}

}  // namespace
