// Where draws land and how they sample: mirroring, turning, quads, parts,
// tiling and bilinear weights.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/drawing/draw_graph.h"
#include "platform/drawing/raster.h"
#include "tests/platform/draw_test_support.h"

namespace zark::test {
namespace {

// A w x h graph whose pixel (x, y) is 0xFF000000 | (y + 1) << 8 | (x + 1).
int NumberedGraph(int width, int height) {
  Pixels p;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) p.push_back(0xFF000000u | ((y + 1) << 8) | (x + 1));
  }
  return MakeGraph(width, height, p);
}

std::uint32_t Numbered(int x, int y) { return 0xFF000000u | ((y + 1) << 8) | (x + 1); }

// The back screen's rows as lists.
std::vector<Pixels> Screen() {
  std::vector<Pixels> rows;
  for (int y = 0; y < 8; ++y) {
    Pixels row;
    for (int x = 0; x < 8; ++x) row.push_back(BackPixel(x, y));
    rows.push_back(row);
  }
  return rows;
}

using DrawGeometry = DrawTest;

TEST_F(DrawGeometry, StretchedDrawsMirrorWhenCornersSwap) {
  const int g = NumberedGraph(3, 2);
  DrawGraphStretched(5, 0, 2, 2, g, 0);  // x2 < x1: mirrored into [2, 5)
  EXPECT_EQ(BackPixel(2, 0), Numbered(2, 0));
  EXPECT_EQ(BackPixel(4, 0), Numbered(0, 0));
  EXPECT_EQ(BackPixel(5, 0), kBlack);
  DrawGraphStretched(0, 7, 3, 5, g, 0);  // y2 < y1: upside down into rows 5, 6
  EXPECT_EQ(BackPixel(0, 5), Numbered(0, 1));
  EXPECT_EQ(BackPixel(0, 6), Numbered(0, 0));
  EXPECT_EQ(BackPixel(0, 7), kBlack);
  // Doubling covers exactly (x1, y1)-(x2, y2), half-open.
  DrawGraphStretched(0, 2, 6, 4, NumberedGraph(3, 1), 0);
  EXPECT_EQ(Screen()[2], (Pixels{Numbered(0, 0), Numbered(0, 0), Numbered(1, 0), Numbered(1, 0),
                                 Numbered(2, 0), Numbered(2, 0), kBlack, kBlack}));
  EXPECT_EQ(Screen()[3], Screen()[2]);
}

TEST_F(DrawGeometry, QuarterTurnWithNearestSamplingIsExact) {
  const int g = NumberedGraph(3, 2);
  // Centre of the 3 x 2 graph at (4, 3.5): turned clockwise it covers x 3..4, y 2..4.
  DrawGraphRotatedF(4, 3.5, 1.0, std::numbers::pi / 2, g, 0);
  const std::vector<Pixels> s = Screen();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      std::uint32_t want = kBlack;
      // Clockwise: source (u, v) lands on (3 + (1 - v), 2 + u).
      if (x >= 3 && x <= 4 && y >= 2 && y <= 4) want = Numbered(y - 2, 1 - (x - 3));
      EXPECT_EQ(s[y][x], want) << x << "," << y;
    }
  }
  // A half turn and the mirror flag: mirrored then turned by pi is upside down.
  FillBackScreen(kBlack);
  DrawGraphRotatedF(3.5, 3, 1.0, std::numbers::pi, g, 0, 1);
  EXPECT_EQ(BackPixel(2, 2), Numbered(0, 1));
  EXPECT_EQ(BackPixel(4, 3), Numbered(2, 0));
}

TEST_F(DrawGeometry, ScaledTurnAboutAPivot) {
  const int g = NumberedGraph(2, 2);
  // Pivot (1, 1) at (4, 4), scaled 2 x 1, no turn: covers x 2..5, y 3..4.
  DrawGraphRotatedScaledXY(4, 4, 1, 1, 2.0, 1.0, 0.0, g, 0);
  EXPECT_EQ(BackPixel(2, 3), Numbered(0, 0));
  EXPECT_EQ(BackPixel(5, 4), Numbered(1, 1));
  EXPECT_EQ(BackPixel(1, 3), kBlack);
  EXPECT_EQ(BackPixel(6, 3), kBlack);
  // Negative scale mirrors about the pivot.
  FillBackScreen(kBlack);
  DrawGraphRotatedScaledXYF(4, 4, 1, 1, -1.0, 1.0, 0.0, g, 0);
  EXPECT_EQ(BackPixel(4, 3), Numbered(0, 0));
  EXPECT_EQ(BackPixel(3, 3), Numbered(1, 0));
}

TEST_F(DrawGeometry, ParallelogramQuadEqualsTheAffineDraw) {
  const int g = NumberedGraph(4, 3);
  SetUpBackScreen(16, 12);
  // A sheared parallelogram: u axis (1.25, 0.5), v axis (0.75, 2.25).
  // Binary fractions, so the corners give back the axes exactly.
  const double ox = 1.25, oy = 0.75;
  const double ux = 1.25, uy = 0.5, vx = 0.75, vy = 2.25;
  for (int sampling : {0, 1}) {
    SetTextureSampling(sampling);
    FillBackScreen(kBlack);
    SourceImage source;
    ASSERT_TRUE(SourceFromGraph(g, &source));
    ForwardMap m{ox, oy, ux, uy, vx, vy};
    DrawMappedSource(source, m, false);
    const Pixels affine = ReadPixels(kBackScreen);
    FillBackScreen(kBlack);
    DrawGraphOnQuad(ox, oy, ox + 4 * ux, oy + 4 * uy, ox + 4 * ux + 3 * vx, oy + 4 * uy + 3 * vy,
                    ox + 3 * vx, oy + 3 * vy, g, 0);
    EXPECT_EQ(ReadPixels(kBackScreen), affine) << "sampling " << sampling;
    EXPECT_NE(affine, Pixels(16 * 12, kBlack));
  }
  // A rectangle quad is the stretched draw.
  FillBackScreen(kBlack);
  DrawGraphStretched(2, 1, 10, 7, g, 0);
  const Pixels stretched = ReadPixels(kBackScreen);
  FillBackScreen(kBlack);
  DrawGraphOnQuad(2, 1, 10, 1, 10, 7, 2, 7, g, 0);
  EXPECT_EQ(ReadPixels(kBackScreen), stretched);
}

TEST_F(DrawGeometry, QuadSplitsOnTheTopLeftToBottomRightDiagonal) {
  // A kite whose bottom-right corner is pulled out: the upper-right half of
  // the image follows TL-TR-BR, the lower-left half TL-BR-BL, and no pixel is
  // drawn twice (additive blending would show it).
  const int g = MakeGraph(2, 2, Pixels(4, 0xFF101010u));
  SetBlendModeForDrawing(2, 255);
  DrawGraphOnQuad(0, 0, 4, 0, 7, 7, 0, 4, g, 0);
  for (std::uint32_t p : ReadPixels(kBackScreen)) EXPECT_TRUE(p == kBlack || p == 0xFF101010u);
  EXPECT_EQ(BackPixel(5, 5), 0xFF101010u);  // inside only because BR moved out
  EXPECT_EQ(BackPixel(7, 0), kBlack);
}

TEST_F(DrawGeometry, PartsAreClippedToTheGraphAndKeepTheirPlace) {
  const int g = NumberedGraph(3, 3);
  DrawGraphPart(1, 1, 1, 1, 5, 5, g, 0);  // only 2 x 2 exists
  EXPECT_EQ(BackPixel(1, 1), Numbered(1, 1));
  EXPECT_EQ(BackPixel(2, 2), Numbered(2, 2));
  EXPECT_EQ(BackPixel(3, 1), kBlack);
  FillBackScreen(kBlack);
  DrawGraphPart(4, 4, -1, 0, 2, 1, g, 0);  // the column left of the graph is skipped
  EXPECT_EQ(BackPixel(4, 4), kBlack);
  EXPECT_EQ(BackPixel(5, 4), Numbered(0, 0));
  // Part stretched: a 6-wide source of a 3-wide graph doubled keeps scale 2
  // and draws only the existing half.
  FillBackScreen(kBlack);
  DrawGraphPartStretched(0, 0, 12, 2, 0, 0, 6, 1, g, 0);
  EXPECT_EQ(BackPixel(0, 0), Numbered(0, 0));
  EXPECT_EQ(BackPixel(5, 1), Numbered(2, 0));
  EXPECT_EQ(BackPixel(6, 0), kBlack);
  EXPECT_EQ(DrawGraphPart(0, 0, 0, 0, 1, 1, -1, 0), -1);
}

TEST_F(DrawGeometry, RealCoordinatesTakeThePixelsWhoseCentresTheyCover) {
  const int g = MakeGraph(1, 1, {0xFFFFFFFFu});
  DrawGraphStretchedF(0.4, 0.6, 2.6, 1.6, g, 0);  // centres x 0.5..2.5, y 1.5 only
  EXPECT_EQ(Screen()[0], (Pixels{kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack}));
  EXPECT_EQ(Screen()[1], (Pixels{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, kBlack, kBlack, kBlack,
                                 kBlack, kBlack}));
}

TEST_F(DrawGeometry, BilinearWeightsAndEdges) {
  // Black and white doubled: centres at u = 0.25, 0.75, 1.25, 1.75.
  const int g = MakeGraph(2, 1, {0xFF000000u, 0xFFFFFFFFu});
  SetTextureSampling(2);
  DrawGraphStretched(0, 0, 4, 1, g, 0);
  auto grey = [](int v) { return 0xFF000000u | 0x010101u * static_cast<std::uint32_t>(v); };
  // u - 0.5 = -0.25 clamps to pixel 0; 0.25 gives fu 64: (255 * 64 + 128) >> 8.
  EXPECT_EQ(Screen()[0][0], grey(0));
  EXPECT_EQ(Screen()[0][1], grey((255 * 64 + 128) >> 8));
  EXPECT_EQ(Screen()[0][2], grey((255 * 192 + 128) >> 8));
  EXPECT_EQ(Screen()[0][3], grey(255));
  // Unscaled bilinear is an exact copy.
  DrawGraphAt(0, 1, NumberedGraph(3, 1), 0);
  EXPECT_EQ(BackPixel(1, 1), Numbered(1, 0));
  // A cell never samples its neighbour in the shared store.
  const int sheet = MakeGraph(2, 1, {0xFFFF0000u, 0xFF0000FFu});
  const int left = CreateSubGraph(0, 0, 1, 1, sheet);
  DrawGraphStretchedF(0, 2, 3.3, 3, left, 0);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(BackPixel(x, 2), 0xFFFF0000u) << x;
}

TEST_F(DrawGeometry, TilesRepeatFromThePhaseAndStayInTheRectangle) {
  const int g = MakeGraph(2, 1, {0xFF0000AAu, 0xFF0000BBu});
  DrawGraphTiled(1, 0, 6, 2, 1, 0, g, 0.0, 0);  // copies at x = 2, 4 and 0 (clipped)
  EXPECT_EQ(Screen()[0], (Pixels{kBlack, 0xFF0000BBu, 0xFF0000AAu, 0xFF0000BBu, 0xFF0000AAu,
                                 0xFF0000BBu, kBlack, kBlack}));
  EXPECT_EQ(Screen()[1], Screen()[0]);
  EXPECT_EQ(Screen()[2][1], kBlack);
  // Turned copies are clipped to the rectangle too.
  FillBackScreen(kBlack);
  DrawGraphTiled(2, 2, 6, 6, 0, 0, NumberedGraph(3, 1), 0.7, 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (x < 2 || x >= 6 || y < 2 || y >= 6) {
        EXPECT_EQ(BackPixel(x, y), kBlack);
      }
    }
  }
}

TEST_F(DrawGeometry, DrawingAGraphIntoItselfReadsTheOldPixels) {
  const int g = MakeGraph(3, 1, {0xFF000001u, 0xFF000002u, 0xFF000003u});
  SetDrawTarget(g);
  DrawGraphAt(1, 0, g, 0);
  EXPECT_EQ(ReadPixels(g), (Pixels{0xFF000001u, 0xFF000001u, 0xFF000002u}));
}

TEST_F(DrawGeometry, HugeAndDegenerateCoordinatesAreHarmless) {
  const int g = NumberedGraph(2, 2);
  EXPECT_EQ(DrawGraphStretched(3, 3, 3, 6, g, 0), 0);  // zero width
  EXPECT_EQ(DrawGraphAt(2000000000, -2000000000, g, 0), 0);
  EXPECT_EQ(DrawGraphStretchedF(-1e300, 0, 1e300, 8, g, 0), 0);
  EXPECT_EQ(DrawGraphRotatedF(NAN, 4, 1, 0, g, 0), 0);
  EXPECT_EQ(DrawGraphOnQuad(0, 0, 0, 0, 0, 0, 0, 0, g, 0), 0);
  EXPECT_EQ(DrawGraphTiled(-2000000000, -2000000000, 2000000000, 2000000000, 0, 0,
                           MakeGraph(1, 1, {0xFF000001u}), 0, 1),
            0);  // visits only the copies on the screen
  EXPECT_EQ(BackPixel(3, 3), 0xFF000001u);
  EXPECT_EQ(DrawGraphTiled(0, 0, 8, 8, 0, 0, g, 0, 1), 0);
  EXPECT_EQ(BackPixel(7, 7), Numbered(1, 1));
}

// Erasing sets every pixel of the target, and only those: the back screen
// (an odd count of pixels) to opaque black, a graph with alpha to clear, and
// a cell of a graph without touching the pixels around it.
TEST_F(DrawGeometry, EraseSetsEveryPixelOfTheTargetAndNoOther) {
  SetUpBackScreen(37, 23);
  FillBackScreen(0x12345678u);
  EXPECT_EQ(EraseDrawTarget(), 0);
  EXPECT_EQ(ReadPixels(kBackScreen), Pixels(37 * 23, kBlack));

  const int sheet = NumberedGraph(9, 7);
  const int cell = CreateSubGraph(2, 1, 5, 4, sheet);
  SetDrawTarget(cell);
  EXPECT_EQ(EraseDrawTarget(), 0);
  SetDrawTarget(sheet);
  const Pixels sheetPixels = ReadPixels(sheet);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      const bool inCell = x >= 2 && x < 7 && y >= 1 && y < 5;
      EXPECT_EQ(sheetPixels[static_cast<std::size_t>(y) * 9 + x], inCell ? 0u : Numbered(x, y))
          << x << ", " << y;
    }
  }
  EXPECT_EQ(EraseDrawTarget(), 0);
  EXPECT_EQ(ReadPixels(sheet), Pixels(9 * 7, 0u));
  SetDrawTarget(kBackScreen);
}

// Mapped points are rounded to 16.16 as std::llround rounds: halves away
// from zero, and values just below a half down.
TEST(FixedPoint, RoundsAsLlroundDoes) {
  const double unit = 1.0 / 65536;
  const double cases[] = {0.0,
                          -0.0,
                          0.5 * unit,
                          -0.5 * unit,
                          2.5 * unit,
                          -2.5 * unit,
                          std::nextafter(0.5, 0.0) * unit,
                          std::nextafter(-0.5, 0.0) * unit,
                          std::nextafter(1.5, 2.0) * unit,
                          123.456,
                          -98765.4321,
                          std::ldexp(1.0, 36) + 0.5 * unit,
                          -std::ldexp(1.0, 37) - 0.5 * unit,
                          1e13,
                          -1e13,
                          std::numeric_limits<double>::max()};
  for (const double v : cases) {
    EXPECT_EQ(ToFixed(v), std::llround(std::clamp(v, -1e12, 1e12) * 65536.0)) << v;
  }
}

}  // namespace
}  // namespace zark::test
