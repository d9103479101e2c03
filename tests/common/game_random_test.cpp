#include "common/game_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/system/clock.h"

namespace {

// Park-Miller minimal standard values (16807, 0x7FFFFFFF); a step that
// lands above 2000000000 is taken again.
TEST(GameRandom, ReproducesTheSequenceOfKnownSeeds) {
  struct Case {
    std::uint32_t seed;
    std::vector<std::uint32_t> values;
  } cases[] = {
      {1,
       {16807, 282475249, 1622650073, 984943658, 1144108930, 470211272, 101027544, 1457850878,
        1458777923, 823564440, 1115438165, 1784484492}},  // 2007237709 is passed over
      {42, {705894, 1126542223, 1579310009, 565444343, 807934826, 421520601}},
      {123456789, {469049721, 1781357515, 1206231778, 891865166, 141988902, 553144097}},
      {2000000000, {1585957156, 614894328, 837661332, 1818700839, 1770253322, 1409137316}},
      {0x7FFFFFFE, {1865008398, 524833574, 1162539989, 1003374717, 1677272375, 689632769}},
      {0xFFFFFFFF, {16807, 282475249}},  // the same as 1 modulo 0x7FFFFFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameRandom(kGameRandomSet, c.seed), c.seed);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_EQ(GameRandom(kGameRandomAdvance), c.values[i]) << "seed " << c.seed << ", step " << i;
    }
    EXPECT_EQ(GameRandom(kGameRandomRead), c.values.back());
    EXPECT_EQ(GameRandom(7), c.values.back());  // any other mode reads
  }
}

// A state of 0 would repeat forever: it becomes the tick count.
TEST(GameRandom, ZeroBecomesTheTickCount) {
  ManualClock clock(5'000'000);
  SetPlatformClock(&clock);
  EXPECT_EQ(GameRandom(kGameRandomSet, 0), 5000u);
  EXPECT_EQ(GameRandom(kGameRandomRead), 5000u);
  // 0x7FFFFFFF steps to 0 itself.
  clock.Set(7'000'000);
  EXPECT_EQ(GameRandom(kGameRandomSet, 0x7FFFFFFF), 0x7FFFFFFFu);
  EXPECT_EQ(GameRandom(kGameRandomAdvance), 7000u);
  SetPlatformClock(nullptr);
}

}  // namespace
