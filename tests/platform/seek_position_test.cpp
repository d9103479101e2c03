#include "platform/files/seek_position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// A seek in memory lands inside 0..size or nowhere (-1), whatever the offset
// a decoder reads from a damaged file.
TEST(SeekPosition, MemorySeekTargetsLandInsideOrNowhere) {
  const struct {
    std::int64_t offset;
    int whence;
    std::int64_t landed;
  } cases[] = {
      {5, SEEK_SET, 5},     {100, SEEK_SET, 100}, {101, SEEK_SET, -1},  {-1, SEEK_SET, -1},
      {5, SEEK_CUR, 15},    {-10, SEEK_CUR, 0},   {-11, SEEK_CUR, -1},  {0, SEEK_END, 100},
      {-100, SEEK_END, 0},  {1, SEEK_END, -1},    {kMax, SEEK_CUR, -1}, {kMax, SEEK_END, -1},
      {kMin, SEEK_CUR, -1}, {kMin, SEEK_SET, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MemorySeekTarget(10, 100, c.offset, c.whence), c.landed)
        << c.offset << " from " << c.whence;
  }
}

}  // namespace
