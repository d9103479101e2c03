/*
 * Checks GameSnapshot against the SaveTest fixture's fake live game, whose first part is the fake
 * variables record. Copies and moves must be independent values. SerializeSnapshot, run through
 * both save passes, must give the same bytes again after ReadSnapshot. A read fails as a whole
 * when any part fails, yet a part that refuses its value still lets later parts read, both in
 * ReadSnapshot and in ReadLiveParts.
 */
#include "save/snapshot.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <vector>

#include "tests/save/save_test_fixture.h"
#include "tests/support/save_passes.h"

namespace zark::test {
namespace {

using SnapshotTest = SaveTest;

// std::any_cast throws std::bad_any_cast if the first part holds another type, so a change in part
// order fails loudly here.
const FakeVariables& VariablesOf(const GameSnapshot& snapshot) {
  return std::any_cast<const FakeVariables&>(snapshot.parts.at(0));
}

// The copy's change must leave the live value at 3 and the move must carry the copy's 4. A fresh
// snapshot must not see the live game at all, and reads 7 for the same key.
TEST_F(SnapshotTest, CopiesAreIndependentValues) {
  gFakeLiveGame.variables.ints = {{2000000, 3}};
  const GameSnapshot live = CopyLiveSnapshot();
  GameSnapshot copy = live;
  std::any_cast<FakeVariables&>(copy.parts.at(0)).ints[2000000] = 4;
  EXPECT_EQ(VariablesOf(live).ints.at(2000000), 3);
  GameSnapshot moved = std::move(copy);
  EXPECT_EQ(VariablesOf(moved).ints.at(2000000), 4);
  EXPECT_EQ(VariablesOf(MakeFreshSnapshot()).ints.at(2000000), 7);
}

TEST_F(SnapshotTest, WriteReadWriteGivesTheSameBytesAndTheSavedFlag) {
  gFakeLiveGame.variables.ints = {{2000000, -1}, {2999999, 1 << 30}};
  gFakeLiveGame.variables.texts = {{3000000, "名前\x01\x03\x10"}};
  gFakeLiveGame.note.text = "note";
  GameSnapshot snapshot = CopyLiveSnapshot();
  SaveBuffer buffer;
  const SavePasses first =
      WriteInBothSavePasses(buffer, [&] { SerializeSnapshot(snapshot, buffer); });
  // The measure pass must predict exactly the length the write pass produces, and serializing
  // marks the snapshot as saved.
  EXPECT_EQ(first.measured, static_cast<std::int32_t>(first.bytes.size()));
  EXPECT_TRUE(snapshot.saved);

  GameSnapshot read = MakeFreshSnapshot();
  buffer.BeginRead(first.bytes, true, 140);
  ASSERT_TRUE(ReadSnapshot(read, buffer));
  // The read must consume every byte, and writing what was read again must reproduce the first
  // bytes exactly.
  EXPECT_EQ(buffer.Remaining(), 0);
  EXPECT_EQ(VariablesOf(read), gFakeLiveGame.variables);
  const SavePasses second = WriteInBothSavePasses(buffer, [&] { SerializeSnapshot(read, buffer); });
  EXPECT_EQ(second.bytes, first.bytes);
}

TEST_F(SnapshotTest, APartThatFailsFailsTheWholeRead) {
  const std::vector<std::uint8_t> bytes = WriteFakeParts({}, {"note"});
  // Every prefix of a valid stream, from empty to one byte short, must fail with the overrun flag
  // set.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SaveBuffer buffer;
    buffer.BeginRead(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + size), true, 140);
    GameSnapshot read = MakeFreshSnapshot();
    EXPECT_FALSE(ReadSnapshot(read, buffer)) << size;
    EXPECT_TRUE(buffer.Overrun()) << size;
  }
}

// Two parts of one byte each; the first refuses a zero byte (the overrun
// flag clear), as a part refuses a negative count.
SaveStateServices RefusingParts(std::vector<std::uint8_t>& live) {
  // Fails without touching the record when the buffer runs short, but stores a zero byte before
  // refusing it, so a refused part still leaves its value behind.
  const auto readByte = [](std::any& record, SaveBuffer& buffer) {
    std::uint8_t value = 0;
    if (!buffer.ReadByte(value)) return false;
    record = value;
    return value != 0;
  };
  SaveStateServices services;
  for (int i = 0; i < 2; ++i) {
    SavePart part;
    part.read = [readByte](std::any& record, SaveBuffer& buffer, SaveReadForm) {
      return readByte(record, buffer);
    };
    part.readLive = [readByte, &live](SaveBuffer& buffer) {
      std::any record;
      const bool read = readByte(record, buffer);
      if (record.has_value()) live.push_back(std::any_cast<std::uint8_t>(record));
      return read;
    };
    services.parts.push_back(part);
  }
  return services;
}

TEST_F(SnapshotTest, APartThatRefusesAValueLeavesTheNextPartsToReadOn) {
  std::vector<std::uint8_t> live;
  SetSaveStateServices(RefusingParts(live));
  SaveBuffer buffer;
  // The first part refuses 0 and the second reads 5: the read fails, yet overrun stays clear and
  // both records are kept.
  buffer.BeginRead(std::vector<std::uint8_t>{0, 5}, true, 140);
  GameSnapshot read;
  EXPECT_FALSE(ReadSnapshot(read, buffer));
  EXPECT_FALSE(buffer.Overrun());
  EXPECT_EQ(buffer.Remaining(), 0);
  ASSERT_EQ(read.parts.size(), 2u);
  EXPECT_EQ(std::any_cast<std::uint8_t>(read.parts[1]), 5);

  // The same bytes read through the live path must also fail overall while reaching both parts, as
  // live shows.
  buffer.Seek(0);
  EXPECT_FALSE(ReadLiveParts(buffer));
  EXPECT_FALSE(buffer.Overrun());
  EXPECT_EQ(live, (std::vector<std::uint8_t>{0, 5}));
}

}  // namespace
}  // namespace zark::test
