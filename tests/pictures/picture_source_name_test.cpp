// Source names: cut-outs and drawn shapes.
#include "pictures/picture_source_name.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(PictureSourceNameTest, ShapeNames) {
  struct Case {
    const char* name;
    ShapeNameResult result;
    int kind;
    int parameter;
    int filled;
  };
  // A FRAME suffix clears filled, except after LINE. Triangle directions DOWN, LEFT, RIGHT and UP
  // give 1 to 4, and a bad direction keeps kind 3 with parameter -1. Gradients join their six
  // digits with a non-digit counting as 0, so 9x9-0a0 gives 909000; any other digit count is
  // unknown.
  const Case cases[] = {
      {"<SQUARE>", ShapeNameResult::kShape, 0, -1, 1},
      {"<SQUARE>FRAME", ShapeNameResult::kShape, 0, -1, 0},
      {"<LINE>", ShapeNameResult::kShape, 1, -1, 1},
      {"<LINE>FRAME", ShapeNameResult::kShape, 1, -1, 1},
      {"<CIRCLE>FRAME", ShapeNameResult::kShape, 2, -1, 0},
      {"<TRI-DOWN>", ShapeNameResult::kShape, 3, 1, 1},
      {"<TRI-LEFT>", ShapeNameResult::kShape, 3, 2, 1},
      {"<TRI-RIGHT>FRAME", ShapeNameResult::kShape, 3, 3, 0},
      {"<TRI-UP>", ShapeNameResult::kShape, 3, 4, 1},
      {"<TRI-NORTH>", ShapeNameResult::kBadTriangle, 3, -1, 1},
      {"<TRI-", ShapeNameResult::kBadTriangle, 3, -1, 1},
      {"<GRADX-999-000>", ShapeNameResult::kShape, 4, 999000, 1},
      {"<GRADY-911-119>", ShapeNameResult::kShape, 5, 911119, 1},
      {"<GRADX-9x9-0a0>", ShapeNameResult::kShape, 4, 909000, 1},
      {"<GRADX-99-000>", ShapeNameResult::kUnknown, -1, -1, 1},
      {"<GRADX-999-0000>", ShapeNameResult::kUnknown, -1, -1, 1},
      {"<STAR>", ShapeNameResult::kUnknown, -1, -1, 1},
      {"<", ShapeNameResult::kUnknown, -1, -1, 1},
  };
  for (const Case& c : cases) {
    ShapeName shape;
    EXPECT_EQ(ParseShapeName(c.name, &shape), c.result) << c.name;
    // The output fields are left unchecked for unknown names.
    if (c.result == ShapeNameResult::kUnknown) continue;
    EXPECT_EQ(shape.kind, c.kind) << c.name;
    EXPECT_EQ(shape.parameter, c.parameter) << c.name;
    EXPECT_EQ(shape.filled, c.filled) << c.name;
  }
}

TEST(PictureSourceNameTest, CutOutNames) {
  CutOutName cut;
  // The width is the second number minus the first, 20 - 10 = 10, and the rest is what follows the
  // closing bracket.
  ASSERT_TRUE(ParseCutOutName("<CUT/X10-20/Y0-8>a.png", &cut));
  EXPECT_EQ(cut.x, 10);
  EXPECT_EQ(cut.width, 10);
  EXPECT_EQ(cut.y, 0);
  EXPECT_EQ(cut.height, 8);
  EXPECT_EQ(cut.rest, "a.png");
  ASSERT_TRUE(ParseCutOutName("<CUT/X1-2/Y3-4><SCREENSHOT>", &cut));
  EXPECT_EQ(cut.rest, "<SCREENSHOT>");
  // 13 bytes is not yet a cut-out name.
  EXPECT_FALSE(ParseCutOutName("<CUT/X1-2/Y3>", &cut));
  EXPECT_FALSE(ParseCutOutName("a.png", &cut));
  // Huge and missing numbers neither overflow nor read past the name.
  ASSERT_TRUE(ParseCutOutName("<CUT/X-99999999999-99999999999", &cut));
  // Both numbers saturate: x at INT_MIN, and the width, second minus first, at INT_MAX. With no Y
  // part the height is 0, and the rest is empty.
  EXPECT_EQ(cut.x, INT_MIN);
  EXPECT_EQ(cut.width, INT_MAX);
  EXPECT_EQ(cut.height, 0);
  EXPECT_EQ(cut.rest, "");
}

}  // namespace
