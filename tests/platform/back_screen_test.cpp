// The back screen begins on a cache line whatever the heap held before it,
// so a screen 16 pixels wide or a multiple of that has every row on one.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "tests/platform/draw_test_support.h"

namespace zark::test {
namespace {

using BackScreenLayout = DrawTest;

TEST_F(BackScreenLayout, RowsBeginOnACacheLineAfterAnyAllocation) {
  struct Case {
    int width, height;
    std::size_t before;  // bytes taken from the heap just before
  };
  const Case cases[] = {{1280, 720, 0},   {1280, 720, 16}, {1280, 720, 48},
                        {640, 480, 4104}, {320, 240, 8},   {16, 3, 24}};
  for (const Case& c : cases) {
    const auto held = std::make_unique<char[]>(c.before + 1);
    SetUpBackScreen(c.width, c.height);
    BackScreenBuffer& screen = BackScreen();
    for (int y : {0, 1, c.height - 1}) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(screen.HeldRow(y)) % 64, 0u)
          << c.width << "x" << c.height << " after " << c.before << " bytes, row " << y;
    }
    EXPECT_EQ(screen.Pixels().size(), static_cast<std::size_t>(c.width) * c.height);
    EXPECT_EQ(screen.Pixels()[0], 0xFF000000u);
  }
  BackScreen().Release();
  EXPECT_TRUE(BackScreen().Empty());
}

}  // namespace
}  // namespace zark::test
