#include "platform/system/heap_room.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A block the program holds, filled from its seed.
struct HeldBlock {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
  std::uint8_t seed = 0;
};

std::uint8_t ByteOf(const HeldBlock& block, std::size_t i) {
  return static_cast<std::uint8_t>(block.seed + i * 13 + 1);
}

HeldBlock Hold(std::size_t size, std::uint8_t seed) {
  HeldBlock block{std::make_unique<std::uint8_t[]>(size), size, seed};
  for (std::size_t i = 0; i < size; ++i) block.bytes[i] = ByteOf(block, i);
  return block;
}

// Whether the block holds what it was given: both ends and every 256th byte
// between, enough to see any page let go.
bool Intact(const HeldBlock& block) {
  for (std::size_t i = 0; i < block.size; i += (i + 256 < block.size ? 256 : 1)) {
    if (block.bytes[i] != ByteOf(block, i)) return false;
  }
  return true;
}

}  // namespace

// Readying room is only a hint: what the program holds stays as it was while
// the heap grows past room after room (readied for small and large asks),
// and after it lets memory go and grows again.
TEST(HeapRoom, ReadyingRoomLeavesWhatTheProgramHoldsAsItWas) {
  const std::size_t asks[] = {0, std::size_t{1} << 20, std::size_t{12} << 20,
                              std::size_t{100} << 20};
  std::vector<HeldBlock> held;
  for (int round = 0; round < 16; ++round) {
    // About 2 MB of blocks of the sizes records take, so that the heap's top
    // moves on past the huge page readied last; every fourth round about
    // 14 MB, past all the room readied.
    const int blocks = round % 4 == 3 ? 10000 : 1500;
    for (int k = 0; k < blocks; ++k) {
      held.push_back(Hold(16 + static_cast<std::size_t>(k * 37 % 2700),
                          static_cast<std::uint8_t>(round * 31 + k)));
    }
    PrepareHeapRoom(asks[round % 4]);
    std::size_t broken = 0;
    for (const HeldBlock& block : held) broken += Intact(block) ? 0 : 1;
    ASSERT_EQ(broken, 0u) << "round " << round;
    // Every eighth round most of it is let go, from the newest.
    if (round % 8 == 7) held.resize(held.size() / 4);
  }
}

// Marking a large block for huge pages changes nothing it holds.
TEST(HeapRoom, AMarkedBlockKeepsItsBytes) {
  for (const std::size_t size : {std::size_t{100}, std::size_t{3} << 20, std::size_t{9} << 20}) {
    HeldBlock block = Hold(size, 7);
    PrepareHugeBlock(block.bytes.get(), block.size);
    EXPECT_TRUE(Intact(block)) << size;
  }
}
