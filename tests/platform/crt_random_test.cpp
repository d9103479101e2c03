#include "platform/system/crt_random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Known sequences of the original runtime's generator, written out rather
// than recomputed so that a wrong constant or shift cannot agree with itself.
struct SeedCase {
  unsigned seed;
  std::array<int, 8> draws;
};

const SeedCase kSeedCases[] = {
    {1, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}},
    {0, {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285}},
    // A signed byte 255 widened: the ".project" key seed.
    {static_cast<unsigned>(static_cast<int>(static_cast<std::int8_t>(-1))),
     {35, 29739, 3374, 11141, 31308, 7870, 5253, 2445}},
    {42, {175, 400, 17869, 30056, 16083, 12879, 8016, 7644}},
    {255, {871, 28819, 21850, 10966, 17631, 30073, 15608, 6726}},
};

TEST(CrtRandom, ReproducesKnownSequences) {
  for (const SeedCase& c : kSeedCases) {
    CrtSrand(c.seed);
    for (std::size_t i = 0; i < c.draws.size(); ++i) {
      EXPECT_EQ(CrtRand(), c.draws[i]) << "seed " << c.seed << " draw " << i;
    }
  }
}

TEST(CrtRandom, WidenedMinusOneIsAllBitsSet) {
  EXPECT_EQ(static_cast<unsigned>(static_cast<int>(static_cast<std::int8_t>(-1))), 0xFFFFFFFFu);
}

TEST(CrtRandom, OneStateIsSharedAndReseedingRestarts) {
  CrtSrand(1);
  EXPECT_EQ(CrtRand(), 41);
  // Another user draws next and continues the same sequence.
  EXPECT_EQ(CrtRand(), 18467);
  CrtSrand(1);
  EXPECT_EQ(CrtRand(), 41);
}

TEST(CrtRandom, DrawsStayBelow32768) {
  CrtSrand(0xDEADBEEF);
  for (int i = 0; i < 100000; ++i) {
    const int r = CrtRand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 0x7FFF);
  }
}

}  // namespace
