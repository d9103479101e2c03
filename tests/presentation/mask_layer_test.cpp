/*
 * Drives the mask layer's recorded operations against a 160 x 120 mask screen and checks both the
 * operation record and the coverage bytes it produces. Setup sends error reports into gReports,
 * writes three PNGs into a temporary data directory and resets the layer. Teardown resets it again
 * and switches the mask screen off. MaskBytes turns the mask screen on, copies every row, then
 * turns it off, so byte checks do not leave it enabled.
 */
#include "presentation/mask_layer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/error_report.h"
#include "common/game_setup.h"
#include "platform/drawing/mask_screen.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kMaskWidth = 160;
constexpr int kMaskHeight = 120;

std::vector<std::string> gReports;

// Keeps only the first two report lines joined by '|', enough to count reports and search them for
// a file name.
void RecordReport(std::string line1, std::string line2, std::string, bool) {
  gReports.push_back(line1 + "|" + line2);
}

// The whole mask as pass coverage, row by row (255 lets drawing through).
std::vector<std::uint8_t> MaskBytes() {
  (void)EnableMaskScreen(1);
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < kMaskHeight; ++y) {
    const std::uint8_t* row = MaskRowForDrawing(y);
    // A missing row yields an empty vector, which then fails every comparison that indexes it.
    if (row == nullptr) return {};
    bytes.insert(bytes.end(), row, row + kMaskWidth);
  }
  (void)EnableMaskScreen(0);
  return bytes;
}

std::uint8_t CoverageAt(const std::vector<std::uint8_t>& bytes, int x, int y) {
  // Row-major: (x, y) = (3, 2) reads byte 2 * 160 + 3 = 323.
  return bytes[static_cast<std::size_t>(y) * kMaskWidth + x];
}

class MaskLayerTest : public testing::Test {
 protected:
  void SetUp() override {
    gReports.clear();
    SetErrorReportHandler(RecordReport);
    ASSERT_EQ(SetMaskScreenSize(kMaskWidth, kMaskHeight), 0);
    gGameDataPath = dir_.Text();
    gWindowScale = 1;
    // White masks fully; a 100 x 80 and a 4 x 2 image.
    dir_.Write("big.png", zark::test::EncodeRgbaPng(100, 80, [](int, int) { return 0xFFFFFFFFu; }));
    dir_.Write("small.png", zark::test::EncodeRgbaPng(4, 2, [](int, int) { return 0xFFFFFFFFu; }));
    // Black masks nothing: drawn in mode 0 it clears a hole.
    dir_.Write("hole.png", zark::test::EncodeRgbaPng(4, 2, [](int, int) { return 0xFF000000u; }));
    InitMaskLayer();
  }
  void TearDown() override {
    InitMaskLayer();
    (void)EnableMaskScreen(0);
    SetErrorReportHandler(nullptr);
    gWindowScale = 1;
  }

  zark::test::TempDir dir_;
};

// Before any fill or draw, switching use on gives no rows. After FillMask(255) it does, and the
// 255 fill reads back as coverage 0. An unknown use value leaves the rows as they were, and -1
// takes them away.
TEST_F(MaskLayerTest, UseBeforeAnyOperationDoesNothing) {
  SetMaskUse(1);
  EXPECT_EQ(MaskRowForDrawing(0), nullptr);
  gMaskLayer.FillMask(255);
  SetMaskUse(1);
  ASSERT_NE(MaskRowForDrawing(0), nullptr);
  EXPECT_EQ(MaskRowForDrawing(0)[0], 0);
  SetMaskUse(7);  // neither on nor off
  EXPECT_NE(MaskRowForDrawing(0), nullptr);
  SetMaskUse(-1);
  EXPECT_EQ(MaskRowForDrawing(0), nullptr);
}

// Centring subtracts half the image: big.png is 100 x 80, so (50, 50) is recorded as (50 - 50, 50
// - 40) = (0, 10). At scale 2, (10, 10) is recorded as (20, 20). The white image masks its corner
// (0), while the pixel to its left keeps the fill's pass coverage. The far-left case checks only
// the record.
TEST_F(MaskLayerTest, ImagesLandAtScaledAndCentredPositions) {
  struct Case {
    int scale;
    int x, y, centred;
    int recordedX, recordedY;
  };
  for (const Case c : {Case{1, 50, 50, 1, 0, 10}, Case{1, 7, 3, 0, 7, 3},
                       Case{2, 10, 10, 0, 20, 20}, Case{1, -20000, 5, 0, -9998, 5}}) {
    gWindowScale = c.scale;
    gMaskLayer.FillMask(0);
    gMaskLayer.DrawMaskImage(c.x, c.y, 0, c.centred, c.centred == 1 ? "big.png" : "small.png");
    // The fill that activates the layer, then the draw.
    ASSERT_EQ(gMaskLayer.Operations.size(), 2u);
    EXPECT_EQ(gMaskLayer.Operations[1].x, c.recordedX) << c.x;
    EXPECT_EQ(gMaskLayer.Operations[1].y, c.recordedY) << c.x;
    if (c.recordedX < 0) continue;
    const std::vector<std::uint8_t> bytes = MaskBytes();
    EXPECT_EQ(CoverageAt(bytes, c.recordedX, c.recordedY), 0) << c.x;
    if (c.recordedX > 0) {
      EXPECT_EQ(CoverageAt(bytes, c.recordedX - 1, c.recordedY), 255) << c.x;
    }
  }
}

TEST_F(MaskLayerTest, OtherModesDrawAndRecordNothing) {
  gMaskLayer.DrawMaskImage(0, 0, 2, 0, "small.png");
  EXPECT_EQ(gMaskLayer.Operations.size(), 1u);  // the activation's fill only
  EXPECT_EQ(CoverageAt(MaskBytes(), 0, 0), 255);
}

TEST_F(MaskLayerTest, ReplayRebuildsTheSameBytesAndKeepsTheRecord) {
  gWindowScale = 2;
  gMaskLayer.DrawMaskImage(1, 1, 0, 0, "small.png");  // dropped by the fill below
  gMaskLayer.FillMask(255);
  gMaskLayer.DrawMaskImage(10, 10, 0, 0, "hole.png");
  gMaskLayer.DrawMaskImage(40, 30, 1, 1, "big.png");
  const std::vector<std::uint8_t> before = MaskBytes();
  const std::vector<MaskOperation> record = gMaskLayer.Operations;
  const std::vector<std::string> names = gMaskLayer.OperationNames;
  // FillMask restarts the record, leaving the fill and the two later draws.
  ASSERT_EQ(record.size(), 3u);
  EXPECT_EQ(record[0].x, kMaskFillMarker);
  EXPECT_EQ(record[0].value, 255);
  EXPECT_EQ(CoverageAt(before, 20, 20), 255);  // the hole clears what the fill set
  EXPECT_EQ(CoverageAt(before, 2, 2), 0);

  // Replay must redraw from the record without appending to it or leaving Recording off.
  ReplayMaskOperations();
  EXPECT_EQ(MaskBytes(), before);
  ASSERT_EQ(gMaskLayer.Operations.size(), record.size());
  for (std::size_t i = 0; i < record.size(); ++i) {
    EXPECT_EQ(gMaskLayer.Operations[i].x, record[i].x);
    EXPECT_EQ(gMaskLayer.Operations[i].y, record[i].y);
    EXPECT_EQ(gMaskLayer.Operations[i].value, record[i].value);
  }
  EXPECT_EQ(gMaskLayer.OperationNames, names);
  EXPECT_EQ(gMaskLayer.Recording, 1);
}

TEST_F(MaskLayerTest, AMissingFileIsReportedOnceAndDrawsNothing) {
  gMaskLayer.DrawMaskImage(0, 0, 0, 1, "none.png");
  gMaskLayer.DrawMaskImage(5, 5, 0, 0, "none.png");
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_NE(gReports[0].find("none.png"), std::string::npos);
  // The failed load is cached as -1 under its name, which keeps the second draw and the replay
  // silent.
  EXPECT_EQ(gMaskLayer.LoadedMasks.at("none.png"), -1);
  EXPECT_EQ(CoverageAt(MaskBytes(), 0, 0), 255);
  ReplayMaskOperations();  // the replay reports nothing again
  EXPECT_EQ(gReports.size(), 1u);
}

TEST_F(MaskLayerTest, ClearKeepsTheLayerActiveAndEmpty) {
  ClearMaskLayer();  // inactive: nothing to clear, no screen made
  EXPECT_EQ(gMaskLayer.Active, 0);
  // Any fill activates the layer.
  gMaskLayer.FillMask(1);
  gMaskLayer.DrawMaskImage(0, 0, 0, 0, "small.png");
  ClearMaskLayer();
  EXPECT_EQ(gMaskLayer.Active, 1);
  EXPECT_TRUE(gMaskLayer.LoadedMasks.empty());
  ASSERT_EQ(gMaskLayer.Operations.size(), 1u);
  // Clearing leaves a single fill of 0, which reads back as full pass coverage from corner to
  // corner.
  EXPECT_EQ(gMaskLayer.Operations[0].value, 0);
  const std::vector<std::uint8_t> bytes = MaskBytes();
  EXPECT_EQ(CoverageAt(bytes, 0, 0), 255);
  EXPECT_EQ(CoverageAt(bytes, kMaskWidth - 1, kMaskHeight - 1), 255);
}

}  // namespace
