#include "data/small_vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Numbers = SmallVector<std::int32_t, 3>;

std::vector<std::int32_t> Counting(std::int32_t count) {
  std::vector<std::int32_t> values;
  for (std::int32_t i = 0; i < count; ++i) values.push_back(i * 7 - 3);
  return values;
}

// Lists inside the room, at its edge and on the heap behave alike: appends,
// copies, moves and comparisons keep every value.
TEST(SmallVector, KeepsValuesInsideAndOnTheHeap) {
  for (const std::int32_t count : {0, 1, 3, 4, 20}) {
    const std::vector<std::int32_t> expected = Counting(count);
    Numbers values;
    for (const std::int32_t value : expected) values.push_back(value);
    EXPECT_EQ(values, expected) << count;
    EXPECT_EQ(values.size(), expected.size());
    EXPECT_EQ(values.empty(), count == 0);

    Numbers copy = values;
    EXPECT_EQ(copy, values) << count;
    if (count > 0) {
      copy[0] = 1000;
      EXPECT_EQ(values, expected) << "a copy shares nothing, " << count;
    }

    Numbers moved = std::move(values);
    EXPECT_EQ(moved, expected) << count;
    EXPECT_TRUE(values.empty());  // NOLINT(bugprone-use-after-move): left empty, usable
    values.push_back(5);
    EXPECT_EQ(values, (std::vector<std::int32_t>{5}));

    Numbers assigned{9};
    assigned = moved;
    EXPECT_EQ(assigned, expected) << count;
    assigned = std::move(moved);
    EXPECT_EQ(assigned, expected) << count;
  }
}

TEST(SmallVector, SizesAssignsAndInserts) {
  Numbers values{1, 2};
  values.resize(5);
  EXPECT_EQ(values, (std::vector<std::int32_t>{1, 2, 0, 0, 0}));
  EXPECT_EQ(values.capacity(), 5u);  // sized once: exactly what was asked
  values.resize(1);
  EXPECT_EQ(values, (std::vector<std::int32_t>{1}));
  values.resize(3, values[0]);
  EXPECT_EQ(values, (std::vector<std::int32_t>{1, 1, 1}));

  values.assign(4, -1);
  EXPECT_EQ(values, (std::vector<std::int32_t>{-1, -1, -1, -1}));
  const std::vector<std::int32_t> tail = {7, 8, 9};
  values = {0};
  values.insert(values.end(), tail.begin(), tail.end());
  EXPECT_EQ(values, (std::vector<std::int32_t>{0, 7, 8, 9}));
  values.insert(values.begin() + 1, tail.begin(), tail.begin() + 2);
  EXPECT_EQ(values, (std::vector<std::int32_t>{0, 7, 8, 7, 8, 9}));

  values.clear();
  EXPECT_TRUE(values.empty());
  EXPECT_NE(values, (Numbers{0}));
  EXPECT_EQ(Numbers(2, 4), (Numbers{4, 4}));
}

// Values with their own heap blocks (texts) are made, moved and freed one
// by one, inside the room and on the heap alike; the sanitizer build checks
// that none leaks or is used after it is gone.
TEST(SmallVector, KeepsTextsInsideAndOnTheHeap) {
  using Texts = SmallVector<std::string, 1>;
  const std::string longText(40, 'x');  // too long to stay inside a std::string
  Texts texts;
  texts.resize(1);
  texts[0] = longText;
  Texts inside = texts;
  texts.push_back(texts[0]);  // from the room that is about to move
  texts.emplace_back("three");
  EXPECT_EQ(texts, (std::vector<std::string>{longText, longText, "three"}));

  Texts moved = std::move(texts);
  EXPECT_EQ(moved.size(), 3u);
  inside = std::move(moved);
  EXPECT_EQ(inside, (std::vector<std::string>{longText, longText, "three"}));
  inside.resize(1);
  inside.resize(2, inside[0]);
  EXPECT_EQ(inside, (std::vector<std::string>{longText, longText}));
  inside.pop_back();

  Texts converted = std::vector<std::string>{"a", longText};
  EXPECT_EQ(converted, (std::vector<std::string>{"a", longText}));
  converted = inside;
  EXPECT_EQ(converted, inside);
  converted.assign(3, longText);
  EXPECT_EQ(converted.size(), 3u);
  converted.clear();
  EXPECT_TRUE(converted.empty());
}

}  // namespace
