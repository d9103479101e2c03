#include "common/int_range.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

// The range 10-12 given three ways: first and last 10, 12; first and end 10,
// 12; first and count 10, 2. Only the first form holds 12.
TEST(IntRange, EachFormKeepsItsOwnEnd) {
  struct Case {
    std::int32_t value;
    bool firstLast, firstEnd, firstCount;
  } cases[] = {
      {9, false, false, false}, {10, true, true, true},    {11, true, true, true},
      {12, true, false, false}, {13, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InRangeFirstLast(c.value, 10, 12), c.firstLast) << c.value;
    EXPECT_EQ(InRangeFirstEnd(c.value, 10, 12), c.firstEnd) << c.value;
    EXPECT_EQ(InRangeFirstCount(c.value, 10, 2), c.firstCount) << c.value;
  }
  // A count reaching past the int32 range does not wrap round to the start.
  EXPECT_TRUE(InRangeFirstCount(INT_MAX, INT_MAX - 1, 10));
  EXPECT_FALSE(InRangeFirstCount(INT_MIN, INT_MAX - 1, 10));
}

TEST(IntRange, WrapKeepsTheLow32Bits) {
  struct Case {
    std::int64_t value;
    std::int32_t wrapped;
  } cases[] = {
      {0, 0},
      {-1, -1},
      {std::int64_t{INT_MAX} + 1, INT_MIN},
      {std::int64_t{INT_MIN} - 1, INT_MAX},
      {(std::int64_t{1} << 32) + 5, 5},
      {std::int64_t{INT_MAX} * 3, INT_MAX - 2},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapToInt32(c.value), c.wrapped) << c.value;
}

// A sum that does not fit stops at the nearest end, where wrapping would flip
// its sign.
TEST(IntRange, ClampToInt32StopsAtTheEnds) {
  struct Case {
    std::int64_t value;
    std::int32_t held;
  } cases[] = {
      {0, 0},
      {-5, -5},
      {INT_MAX, INT_MAX},
      {std::int64_t{INT_MAX} + 1, INT_MAX},
      {INT_MIN, INT_MIN},
      {std::int64_t{INT_MIN} - 1, INT_MIN},
      {INT64_MAX, INT_MAX},
      {INT64_MIN, INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampToInt32(c.value), c.held) << c.value;
}

// A looping map's coordinate: negative values come in from the far side.
TEST(IntRange, WrapIntoSizeIsATrueModulo) {
  struct Case {
    int value, size, wrapped;
  } cases[] = {
      {0, 40, 0},    {39, 40, 39},      {40, 40, 0}, {-1, 40, 39}, {-40, 40, 0},
      {-81, 40, 39}, {INT_MIN, 40, 32}, {7, 0, 7},   {-7, -3, -7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapIntoSize(c.value, c.size), c.wrapped) << c.value << " in " << c.size;
  }
}

}  // namespace
