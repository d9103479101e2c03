/*
 * Tests the mask screen, a byte-per-pixel coverage buffer that masked drawing reads row by row,
 * and the mask images loaded from PNG files and stamped into it. Each test starts with a clear 4 ×
 * 3 screen and masked drawing on. Setting up, PaintMaskScreen and DrawMaskToMaskScreen change the
 * buffer, and Coverage reads it back through MaskRowForDrawing. In a row, 255 leaves a pixel open
 * and 0 masks it. Mode 0 writes 255 minus the image's luminance, and mode 1 keeps the lower of old
 * and new. TearDown turns masking off, releases the screen and deletes every mask, so no test sees
 * another's state.
 */
#include "platform/drawing/mask_screen.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/images/mask_images.h"
#include "platform/system/handles.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes an 8-bit PNG of the given format (PNG_FORMAT_RGBA, PNG_FORMAT_GRAY, ...).
std::string WritePng(const zark::test::TempDir& dir, const std::string& name, int width, int height,
                     png_uint_32 format, const std::vector<std::uint8_t>& bytes) {
  const std::string path = dir.Text() + name;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  // With a row stride of 0, libpng takes the bytes as tightly packed rows of width × channels;
  // none of these formats uses a colour map, so none is passed, and a result of 0 means the write
  // failed.
  EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr), 0);
  return path;
}

// 2 × 2: white, black / grey 128, white at half alpha.
std::string WriteTestMask(const zark::test::TempDir& dir) {
  // The four pixels carry luminance over black of 255, 0, 128 and 128, the last from white at half
  // alpha.
  return WritePng(dir, "mask_2x2.png", 2, 2, PNG_FORMAT_RGBA,
                  {255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 128});
}

// The mask screen row by row as pass coverage, with masked drawing on.
std::vector<std::vector<int>> Coverage(int width, int height) {
  std::vector<std::vector<int>> rows;
  for (int y = 0; y < height; ++y) {
    // A null row comes back when masking is off or y is outside the screen; the early return gives
    // fewer rows, so the caller's comparison fails instead of reading through null.
    const std::uint8_t* row = MaskRowForDrawing(y);
    EXPECT_NE(row, nullptr) << y;
    if (row == nullptr) return rows;
    rows.emplace_back(row, row + width);
  }
  return rows;
}

using Rows = std::vector<std::vector<int>>;

class MaskScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    // Every test relies on the 4 × 3 size, so a failure here stops the test before its body runs.
    ASSERT_EQ(SetUpMaskScreenSized(4, 3), 0);
    EnableMaskScreen(1);
  }
  void TearDown() override {
    // Masking is switched off before release because the switch outlives the screen, as
    // RowsOnlyWhileMaskedDrawingIsOn shows.
    EnableMaskScreen(0);
    ReleaseMaskScreen();
    DeleteAllMasks();
  }
  zark::test::TempDir dir_;
};

TEST_F(MaskScreenTest, StartsClearAndPaintsSetOrClear) {
  EXPECT_EQ(Coverage(4, 3), Rows(3, std::vector<int>(4, 255)));
  ASSERT_EQ(PaintMaskScreen(1), 0);
  EXPECT_EQ(Coverage(4, 3), Rows(3, std::vector<int>(4, 0)));
  ASSERT_EQ(PaintMaskScreen(0), 0);
  EXPECT_EQ(Coverage(4, 3), Rows(3, std::vector<int>(4, 255)));
  // Only 0 clears, and any other value, negative ones included, masks everything.
  ASSERT_EQ(PaintMaskScreen(-7), 0);  // any non-zero value sets
  EXPECT_EQ(Coverage(4, 3), Rows(3, std::vector<int>(4, 0)));
  // Setting up again clears the buffer even though the size is unchanged.
  ASSERT_EQ(SetUpMaskScreenSized(4, 3), 0);  // set up again: clear
  EXPECT_EQ(Coverage(4, 3), Rows(3, std::vector<int>(4, 255)));
}

TEST_F(MaskScreenTest, RowsOnlyWhileMaskedDrawingIsOn) {
  EXPECT_NE(MaskRowForDrawing(0), nullptr);
  EXPECT_EQ(MaskRowForDrawing(-1), nullptr);
  // Row 3 is one past the last of the three rows, and -1 is before the first.
  EXPECT_EQ(MaskRowForDrawing(3), nullptr);
  EnableMaskScreen(0);
  EXPECT_EQ(MaskRowForDrawing(0), nullptr);
  EnableMaskScreen(1);
  ReleaseMaskScreen();
  EXPECT_EQ(MaskRowForDrawing(0), nullptr);
  // With no screen there is nothing to paint, so painting fails with -1 rather than doing nothing.
  EXPECT_EQ(PaintMaskScreen(1), -1);
  ReleaseMaskScreen();
  // No EnableMaskScreen call follows, yet rows come back, because the switch stayed on through the
  // releases.
  ASSERT_EQ(SetUpMaskScreenSized(2, 2), 0);  // the switch outlived the screen
  EXPECT_NE(MaskRowForDrawing(1), nullptr);
}

TEST_F(MaskScreenTest, SizeComesFromTheSetterAndBadSizesAreRefused) {
  EXPECT_EQ(SetUpMaskScreenSized(0, 3), -1);
  EXPECT_EQ(SetUpMaskScreenSized(4, 16385), -1);
  EXPECT_EQ(SetMaskScreenSize(-1, 5), -1);
  // The size set here is the one the argument-less SetUpMaskScreen uses, 5 × 2, and the check at
  // row 2 confirms only two rows exist.
  ASSERT_EQ(SetMaskScreenSize(5, 2), 0);
  ASSERT_EQ(SetUpMaskScreen(), 0);
  EXPECT_EQ(Coverage(5, 2), Rows(2, std::vector<int>(5, 255)));
  EXPECT_EQ(MaskRowForDrawing(2), nullptr);
}

TEST_F(MaskScreenTest, MaskImageValuesAreLuminanceOverBlack) {
  const int mask = LoadMaskFromFile(WriteTestMask(dir_));
  ASSERT_NE(mask, -1);
  EXPECT_EQ(KindOfHandle(mask), HandleKind::kMask);
  int width = 0, height = 0;
  ASSERT_EQ(QueryMaskSize(mask, &width, &height), 0);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  // Replace into a clear screen: coverage is 255 minus the value.
  ASSERT_EQ(DrawMaskToMaskScreen(1, 1, mask, 0), 0);
  // Placed at (1, 1), the image's white gives 255 - 255 = 0, its black gives 255, and both 128
  // pixels give 127.
  EXPECT_EQ(Coverage(4, 3), (Rows{{255, 255, 255, 255}, {255, 0, 255, 255}, {255, 127, 127, 255}}));

  // Colour weights 77, 150, 29 of 256 (pure red 77, green 149, blue 29);
  // grey levels map to themselves.
  const int colours = LoadMaskFromFile(
      WritePng(dir_, "mask_rgb.png", 3, 1, PNG_FORMAT_RGB, {255, 0, 0, 0, 255, 0, 0, 0, 255}));
  const int grey =
      LoadMaskFromFile(WritePng(dir_, "mask_grey.png", 2, 1, PNG_FORMAT_GRAY, {200, 17}));
  ASSERT_NE(colours, -1);
  ASSERT_NE(grey, -1);
  ASSERT_EQ(PaintMaskScreen(0), 0);
  ASSERT_EQ(DrawMaskToMaskScreen(0, 0, colours, 0), 0);
  ASSERT_EQ(DrawMaskToMaskScreen(0, 1, grey, 0), 0);
  // The weights give red 255 × 77 / 256 ≈ 77 and green 255 × 150 / 256 ≈ 149, and the grey values
  // 200 and 17 give 55 and 238; the pixels that no image covers stay at 255.
  EXPECT_EQ(Coverage(4, 2), (Rows{{255 - 77, 255 - 149, 255 - 29, 255}, {55, 238, 255, 255}}));
}

// Mode 1 keeps the lower coverage of screen and image. Over the image's open black pixel, for
// example, min(255, 0) leaves the screen's 0, so a union can only mask more.
TEST_F(MaskScreenTest, ModeZeroReplacesModeOneOnlyAddsMasking) {
  const int mask = LoadMaskFromFile(WriteTestMask(dir_));
  ASSERT_NE(mask, -1);
  // Everything masked: union cannot open anything, replace can.
  ASSERT_EQ(PaintMaskScreen(1), 0);
  ASSERT_EQ(DrawMaskToMaskScreen(1, 1, mask, 1), 0);
  EXPECT_EQ(Coverage(4, 3), Rows(3, std::vector<int>(4, 0)));
  ASSERT_EQ(DrawMaskToMaskScreen(1, 1, mask, 0), 0);
  // A replace writes every pixel the image covers, reopening its black pixel to 255 in a fully
  // masked screen.
  EXPECT_EQ(Coverage(4, 3), (Rows{{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 127, 127, 0}}));
  // Over that, a union one pixel to the right keeps the stronger mask.
  ASSERT_EQ(DrawMaskToMaskScreen(2, 1, mask, 1), 0);
  // At (2, 1) the image's white lands on the 255 left by the last replace, and min(255, 0) masks
  // it again.
  EXPECT_EQ(Coverage(4, 3), (Rows{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 127, 127, 0}}));
  ASSERT_EQ(PaintMaskScreen(0), 0);
  ASSERT_EQ(DrawMaskToMaskScreen(0, 0, mask, 1), 0);
  ASSERT_EQ(DrawMaskToMaskScreen(1, 0, mask, 1), 0);
  EXPECT_EQ(Coverage(4, 3), (Rows{{0, 0, 255, 255}, {127, 127, 127, 255}, {255, 255, 255, 255}}));
}

TEST_F(MaskScreenTest, DrawsAreClippedAndBadCallsDrawNothing) {
  const int mask = LoadMaskFromFile(WriteTestMask(dir_));
  ASSERT_NE(mask, -1);
  // At (-1, -1) only the image's bottom-right value lands, at (0, 0); at (3, 2) only its top-left
  // lands, at (3, 2).
  ASSERT_EQ(DrawMaskToMaskScreen(-1, -1, mask, 0), 0);  // only its bottom-right pixel lands
  ASSERT_EQ(DrawMaskToMaskScreen(3, 2, mask, 0), 0);    // only its top-left pixel lands
  EXPECT_EQ(Coverage(4, 3), (Rows{{127, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 0}}));
  ASSERT_EQ(PaintMaskScreen(0), 0);
  // Positions wholly off the screen return 0 and change nothing, including the int extremes where
  // adding the image's width would overflow.
  for (const int x : {-9998, 4, 2147483647, -2147483647 - 1}) {
    EXPECT_EQ(DrawMaskToMaskScreen(x, x, mask, 0), 0) << x;
  }
  EXPECT_EQ(DrawMaskToMaskScreen(0, 0, mask, 2), -1);
  EXPECT_EQ(DrawMaskToMaskScreen(0, 0, mask, -1), -1);
  EXPECT_EQ(DrawMaskToMaskScreen(0, 0, -1, 0), -1);
  // A handle of another kind fails even with the same index, so a handle's kind is part of its
  // identity.
  EXPECT_EQ(DrawMaskToMaskScreen(0, 0, MakeHandle(HandleKind::kGraph, IndexOfHandle(mask)), 0), -1);
  // None of the refused calls wrote a pixel.
  EXPECT_EQ(Coverage(4, 3), Rows(3, std::vector<int>(4, 255)));
  ReleaseMaskScreen();
  EXPECT_EQ(DrawMaskToMaskScreen(0, 0, mask, 0), -1);
}

TEST_F(MaskScreenTest, MaskHandlesDieOnceAndFailuresGiveMinusOne) {
  const std::string path = WriteTestMask(dir_);
  const int first = LoadMaskFromFile(path);
  const int second = LoadMaskFromFile(path);
  ASSERT_NE(first, -1);
  ASSERT_NE(second, -1);
  // Loading one file twice gives two separate handles, each deleted on its own.
  EXPECT_NE(first, second);
  EXPECT_EQ(DeleteMask(first), 0);
  EXPECT_EQ(DeleteMask(first), -1);
  int width = -5;
  // A failed query leaves the output untouched, and a null height pointer is accepted.
  EXPECT_EQ(QueryMaskSize(first, &width, nullptr), -1);
  EXPECT_EQ(width, -5);
  EXPECT_EQ(QueryMaskSize(second, &width, nullptr), 0);
  ASSERT_EQ(DeleteAllMasks(), 0);
  EXPECT_EQ(QueryMaskSize(second, &width, nullptr), -1);
  const int third = LoadMaskFromFile(path);
  // A new handle matches neither deleted one, so stale handles cannot reach a later mask.
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  EXPECT_EQ(CloseLibraryHandle(third), 0);  // the one release call reaches masks
  EXPECT_EQ(QueryMaskSize(third, &width, nullptr), -1);
  EXPECT_EQ(CloseLibraryHandle(third), -1);

  // A missing file, a PNG signature followed by junk and a folder all give -1.
  EXPECT_EQ(LoadMaskFromFile(dir_.Text() + "no_such_mask.png"), -1);
  const std::string junk = dir_.Text() + "junk_mask.png";
  dir_.Write("junk_mask.png", "\x89PNG\r\n\x1a\n not really");
  EXPECT_EQ(LoadMaskFromFile(junk), -1);
  EXPECT_EQ(LoadMaskFromFile(dir_.Text()), -1);  // a folder
}

}  // namespace
