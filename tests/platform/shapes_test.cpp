// Shapes: which pixels they take, each once.
#include "platform/drawing/shapes.h"
#include "tests/platform/draw_test_support.h"

namespace zark::test {
namespace {

// Added once onto black this ink gives exactly kInk, and added twice it gives 0xFF202020.
constexpr std::uint32_t kInk = 0xFF101010u;

// The screen as text rows: '#' where one coat of ink landed, '.' where none,
// '2' where two did (drawn additively in 0x101010, so overlaps show).
std::vector<std::string> Picture() {
  std::vector<std::string> rows;
  for (int y = 0; y < 8; ++y) {
    std::string row;
    for (int x = 0; x < 8; ++x) {
      const std::uint32_t p = BackPixel(x, y);
      // '?' marks any other value, so a stray colour fails the comparison.
      row += p == kBlack ? '.' : p == kInk ? '#' : p == 0xFF202020u ? '2' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

class Shapes : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    SetBlendModeForDrawing(2, 255);  // additive: a pixel drawn twice shows as '2'
  }
};

TEST_F(Shapes, RectanglesAreHalfOpen) {
  // Corners (1,1) and (4,3) fill x 1..3 and y 1..2, because the far corner is excluded. The next
  // call, (7,7) to (5,5), likewise fills x 5..6 and y 5..6.
  DrawRectangleShape(1, 1, 4, 3, 0x101010u, 1);
  DrawRectangleShape(7, 7, 5, 5, 0x101010u, 0);  // corners in either order
  EXPECT_EQ(Picture(), (std::vector<std::string>{"........", ".###....", ".###....", "........",
                                                 "........", ".....##.", ".....##.", "........"}));
  FillBackScreen(kBlack);
  // The outline of (0,0) to (5,4) borders x 0..4 and y 0..3. Its corners show '#' rather than '2',
  // so each pixel is drawn once.
  DrawRectangleShape(0, 0, 5, 4, 0x101010u, 0);
  DrawRectangleShape(6, 0, 7, 3, 0x101010u, 0);  // one pixel wide
  DrawRectangleShape(0, 6, 0, 8, 0x101010u, 1);  // empty
  EXPECT_EQ(Picture(), (std::vector<std::string>{"#####.#.", "#...#.#.", "#...#.#.", "#####...",
                                                 "........", "........", "........", "........"}));
}

TEST_F(Shapes, AnAdditiveBlackDotChangesNothing) {
  FillBackScreen(0xFF405060u);
  // Adding black adds zero to every channel, so 0x405060 stays.
  DrawRectangleShape(0, 0, 1, 1, 0, 1);
  EXPECT_EQ(BackPixel(0, 0), 0xFF405060u);
}

TEST_F(Shapes, LinesStopBeforeTheirEndAndThickLinesAreBands) {
  DrawLineSegment(0, 0, 5, 0, 0x101010u, 1);
  // The diagonal from (0,2) lights (0,2) through (3,5) and stops before (4,6).
  DrawLineSegment(0, 2, 4, 6, 0x101010u, 1);
  DrawLineSegment(7, 7, 7, 7, 0x101010u, 1);  // length 0
  EXPECT_EQ(Picture(), (std::vector<std::string>{"#####...", "........", "#.......", ".#......",
                                                 "..#.....", "...#....", "........", "........"}));
  FillBackScreen(kBlack);
  // From centre (1.5, 3.5) to (6.5, 3.5), 3 wide: y 2..5; the far end is
  // left out like a thin line's.
  DrawLineSegment(1, 3, 6, 3, 0x101010u, 3);
  EXPECT_EQ(Picture(), (std::vector<std::string>{"........", "........", ".#####..", ".#####..",
                                                 ".#####..", "........", "........", "........"}));
}

TEST_F(Shapes, EllipsesTakeThePixelsWhoseCentresTheyHold) {
  // With centre (4,4) and radii 3 and 2, rows 2..5 are filled. The outer rows are 4 wide and the
  // middle two 6 wide.
  DrawEllipse(4, 4, 3, 2, 0x101010u, 1);
  EXPECT_EQ(Picture(), (std::vector<std::string>{"........", "........", "..####..", ".######.",
                                                 ".######.", "..####..", "........", "........"}));
  FillBackScreen(kBlack);
  // The radius-4 outline shows no '2', so pixels where its steps meet are drawn only once.
  DrawEllipse(4, 4, 4, 4, 0x101010u, 0);
  EXPECT_EQ(Picture(), (std::vector<std::string>{"..####..", ".#....#.", "#......#", "#......#",
                                                 "#......#", "#......#", ".#....#.", "..####.."}));
  FillBackScreen(kBlack);
  // A zero x radius draws nothing, not even on the centre row.
  DrawEllipse(4, 4, 0, 3, 0x101010u, 1);
  EXPECT_EQ(Picture()[4], "........");
}

TEST_F(Shapes, TrianglesSharingAnEdgeNeitherOverlapNorLeaveGaps) {
  // The two triangles split the square along its diagonal. Every pixel in rows and columns 0..6 is
  // '#' and none is '2', so the shared edge goes to one triangle only; row and column 7 stay
  // empty.
  DrawTriangleShape(0, 0, 7, 0, 7, 7, 0x101010u, 1);
  DrawTriangleShape(0, 0, 7, 7, 0, 7, 0x101010u, 1);
  const std::vector<std::string> p = Picture();
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(p[y], y < 7 ? "#######." : "........") << y;
  }
  FillBackScreen(kBlack);
  DrawTriangleShape(0, 0, 6, 0, 0, 6, 0x101010u, 0);  // outline: every corner once
  EXPECT_EQ(Picture(), (std::vector<std::string>{"#######.", "#....#..", "#...#...", "#..#....",
                                                 "#.#.....", "##......", "#.......", "........"}));
}

}  // namespace
}  // namespace zark::test
