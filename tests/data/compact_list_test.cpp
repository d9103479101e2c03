#include "data/compact_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "data/event_command.h"

namespace {

using Numbers = CompactList<std::int32_t>;

// Every operation the compiled form uses gives what std::vector gives, over
// empty, one-value and grown lists; copies share nothing and moves leave
// the source empty and usable.
TEST(CompactList, BehavesAsAVectorOfItsValues) {
  for (const int count : {0, 1, 4, 5, 37}) {
    std::vector<std::int32_t> expected;
    Numbers values;
    for (int i = 0; i < count; ++i) {
      expected.push_back(i * 11 - 7);
      values.push_back(i * 11 - 7);
    }
    EXPECT_EQ(values, expected) << count;
    EXPECT_EQ(values.size(), expected.size());
    EXPECT_EQ(values.empty(), count == 0);
    if (count > 0) {
      EXPECT_EQ(values.back(), expected.back());
    }

    Numbers copy = values;
    EXPECT_EQ(copy, values);
    if (count > 0) {
      copy[0] = 1000;
      EXPECT_EQ(values, expected) << "a copy shares nothing, " << count;
      EXPECT_FALSE(copy == values);
    }
    Numbers moved = std::move(copy);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): left empty, usable
    copy.push_back(3);
    EXPECT_EQ(copy, (std::vector<std::int32_t>{3}));

    Numbers assigned{9, 9};
    assigned = values;
    EXPECT_EQ(assigned, expected);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.size(), expected.size());

    values.push_back(values.empty() ? 1 : values[0]);  // a value of its own
    expected.push_back(expected.empty() ? 1 : expected[0]);
    EXPECT_EQ(values, expected) << count;

    values.resize(static_cast<std::size_t>(count) + 3);
    expected.resize(static_cast<std::size_t>(count) + 3);
    EXPECT_EQ(values, expected) << count;
    values.resize(1);
    expected.resize(1);
    EXPECT_EQ(values, expected) << count;

    values.assign(expected.begin(), expected.end());
    EXPECT_EQ(values, expected);
    values = {4, 5, 6};
    EXPECT_EQ(values, (std::vector<std::int32_t>{4, 5, 6}));
    values.clear();
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(values.begin(), values.end());
    values.resize(0);
    values.assign(expected.end(), expected.end());
    EXPECT_TRUE(values.empty());
  }
}

// A command that was never compiled holds its compiled data in two
// pointers; copies of a compiled one carry the data and name the same cells.
TEST(CompactList, CompiledDataTravelsWithCopiesOfACommand) {
  static_assert(sizeof(CompactList<CellRef>) == sizeof(void*));
  std::int32_t cell = 5;
  EventCommand command;
  command.fastParameters = {1, 2, 3};
  command.resolvedCells = {&cell, CellRef::Literal(7)};
  const EventCommand copy = command;
  EXPECT_EQ(copy, command);
  EXPECT_EQ(copy.fastParameters, (std::vector<std::int32_t>{1, 2, 3}));
  ASSERT_EQ(copy.resolvedCells.size(), 2u);
  EXPECT_EQ(copy.resolvedCells[0].Get(), &cell);
  EXPECT_EQ(*copy.resolvedCells[1], 7);
  command.fastParameters.clear();
  EXPECT_FALSE(copy == command);
}

}  // namespace
