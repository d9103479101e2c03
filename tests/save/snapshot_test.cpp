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

const FakeVariables& VariablesOf(const GameSnapshot& snapshot) {
  return std::any_cast<const FakeVariables&>(snapshot.parts.at(0));
}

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
  EXPECT_EQ(first.measured, static_cast<std::int32_t>(first.bytes.size()));
  EXPECT_TRUE(snapshot.saved);

  GameSnapshot read = MakeFreshSnapshot();
  buffer.BeginRead(first.bytes, true, 140);
  ASSERT_TRUE(ReadSnapshot(read, buffer));
  EXPECT_EQ(buffer.Remaining(), 0);
  EXPECT_EQ(VariablesOf(read), gFakeLiveGame.variables);
  const SavePasses second = WriteInBothSavePasses(buffer, [&] { SerializeSnapshot(read, buffer); });
  EXPECT_EQ(second.bytes, first.bytes);
}

TEST_F(SnapshotTest, APartThatFailsFailsTheWholeRead) {
  const std::vector<std::uint8_t> bytes = WriteFakeParts({}, {"note"});
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SaveBuffer buffer;
    buffer.BeginRead(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + size), true, 140);
    GameSnapshot read = MakeFreshSnapshot();
    EXPECT_FALSE(ReadSnapshot(read, buffer)) << size;
    EXPECT_TRUE(buffer.Overrun()) << size;
  }
}

}  // namespace
}  // namespace zark::test
