// The record's defaults and reset, the list's keys and the search by number.
#include <gtest/gtest.h>

#include "tests/pictures/picture_fixture.h"

namespace {

using zark::test::PictureTest;

// Clears the list with Reset(false), so the file cache is left alone, then appends one record per
// number in the given order. RebuildKeys then brings count and keys in line with the new records.
// Every caller passes numbers in rising order, and the comparison with Expected relies on that.
void Fill(const std::vector<int>& numbers) {
  gPictureList.Reset(false);
  for (const int n : numbers) {
    Picture p;
    p.number = n;
    gPictureList.pictures.push_back(p);
  }
  gPictureList.RebuildKeys();
}

// The index a plain scan gives.
int Expected(int number) {
  // Counts the leading records whose number is below the one asked for. With numbers {1, 2, 3} and
  // number 5 it returns 3, the size of the list.
  int i = 0;
  while (i < static_cast<int>(gPictureList.pictures.size()) &&
         gPictureList.pictures[static_cast<std::size_t>(i)].number < number) {
    ++i;
  }
  return i;
}

// Reset leaves the names, cells, filters, delayed texts, movie volume and corner values as they
// were. It empties the delayed commands, puts opacity to 0 and number back to -1.
TEST(PictureRecordTest, ResetKeepsNamesCellsFiltersAndMovieSettings) {
  Picture p;
  EXPECT_EQ(p.number, -1);
  EXPECT_EQ(p.hidden, 1);
  // 6579300 is 100 * 65536 + 100 * 256 + 100, which is 100 in each colour byte.
  EXPECT_EQ(p.toneColour, 6579300);
  EXPECT_EQ(p.drawnLeft, -100.0);
  p.sourceName = "a.png";
  p.cells = {5, 6};
  p.filters = {{1, 2, 3, 4, 5}};
  p.delayedTexts = {{"x"}};
  p.delayedCommands = {{1, 2}};
  p.movieVolume = 40;
  p.cornerXFrom[2] = 7.0;
  p.opacity = 200;
  p.number = 9;
  p.Reset();
  EXPECT_EQ(p.sourceName, "a.png");
  EXPECT_EQ(p.cells.size(), 2u);
  EXPECT_EQ(p.filters.size(), 1u);
  EXPECT_EQ(p.delayedTexts.size(), 1u);
  EXPECT_TRUE(p.delayedCommands.empty());
  EXPECT_EQ(p.movieVolume, 40);
  EXPECT_EQ(p.cornerXFrom[2], 7.0);
  EXPECT_EQ(p.opacity, 0);
  EXPECT_EQ(p.number, -1);
}

TEST(PictureRecordTest, TickTimerRestsAtMinusOne) {
  // A frame period of 2 takes 2 off per tick: 3 becomes 1, then -1 rather than stopping at 0. Even
  // INT32_MIN lands on -1.
  gFramePeriod = 2;
  Picture p;
  p.tweenLeft = 3;
  p.TickTimer();
  EXPECT_EQ(p.tweenLeft, 1);
  p.TickTimer();
  EXPECT_EQ(p.tweenLeft, -1);
  p.tweenLeft = INT32_MIN;
  p.TickTimer();
  EXPECT_EQ(p.tweenLeft, -1);
  // gFramePeriod is global, so it goes back to 1 before the other tests read it.
  gFramePeriod = 1;
  EXPECT_EQ(TweenInt(10, 20, -1, 5), 10);
  // The expected values fit from + (to - from) * t / length, truncated toward zero. For example 10
  // + 10 * 3 / 5 = 16, and 0 + (-7) * 1 / 2 gives -3.
  EXPECT_EQ(TweenInt(10, 20, 3, 5), 16);
  EXPECT_EQ(TweenInt(0, -7, 1, 2), -3);
}

TEST(PictureRecordTest, ColourArgumentsAndEffectLevels) {
  // The bytes are red 200, green 0 and blue 100. Since 100 is the neutral level, 200 maps to 255
  // and 0 maps to -255.
  const PictureColour c = DecodeColourArgument(200 * 65536 + 0 * 256 + 100);
  EXPECT_EQ(c.red, 255);
  EXPECT_EQ(c.green, -255);
  EXPECT_EQ(c.blue, 0);
  // Index 0 picks the high byte (150), 1 the middle one (20) and 2 the low one (7).
  EXPECT_EQ(EffectColourLevel(150 * 65536 + 20 * 256 + 7, 0), 150);
  EXPECT_EQ(EffectColourLevel(150 * 65536 + 20 * 256 + 7, 1), 20);
  EXPECT_EQ(EffectColourLevel(150 * 65536 + 20 * 256 + 7, 2), 7);
}

TEST(PictureListTest, FindsTheFirstRecordAtOrAboveTheNumber) {
  Fill({});
  EXPECT_EQ(FindPictureIndex(5), 0);
  // Numbers run from -10 upward in steps of 3. n runs from -12 to size * 3, so it reaches below
  // the first record, exact hits, gaps, and past the last record.
  for (int size = 1; size <= 31; ++size) {
    std::vector<int> numbers;
    for (int i = 0; i < size; ++i) numbers.push_back(i * 3 - 10);
    Fill(numbers);
    for (int n = -12; n <= size * 3; ++n) {
      ASSERT_EQ(FindPictureIndex(n), Expected(n)) << size << " records, number " << n;
    }
  }
  std::vector<int> many;
  // Even numbers 0 to 998. Odd numbers fall between records, and 5000 gives 500, the size of the
  // list.
  for (int i = 0; i < 500; ++i) many.push_back(i * 2);
  Fill(many);
  for (const int n : {-1, 0, 1, 2, 333, 998, 999, 5000})
    EXPECT_EQ(FindPictureIndex(n), Expected(n));
}

// The keys and count are built for 64 records. The list is then changed and resorted without
// RebuildKeys, so the search has to match the plain scan even with stale keys.
TEST(PictureListTest, StaleKeysStillFindTheRightIndex) {
  std::vector<int> numbers;
  for (int i = 0; i < 64; ++i) numbers.push_back(i * 10);
  Fill(numbers);
  // Records taken away and put in front without rebuilding the keys.
  gPictureList.pictures.erase(gPictureList.pictures.begin() + 10,
                              gPictureList.pictures.begin() + 40);
  for (int i = 0; i < 20; ++i) {
    Picture p;
    p.number = -100 + i;
    gPictureList.pictures.insert(gPictureList.pictures.begin(), p);
  }
  std::sort(gPictureList.pictures.begin(), gPictureList.pictures.end(),
            [](const Picture& a, const Picture& b) { return a.number < b.number; });
  for (const int n : {-100, -50, 0, 95, 100, 400, 405, 630, 700}) {
    EXPECT_EQ(FindPictureIndex(n), Expected(n)) << n;
  }
}

TEST(PictureListTest, KeysSampleTheRecords) {
  Fill({1, 2, 3});
  EXPECT_EQ(gPictureList.count, 3);
  // 3 * (i + 1) / 32 is 0 up to i = 9.
  EXPECT_EQ(gPictureList.keys[0], 1);
  EXPECT_EQ(gPictureList.keys[10], 2);
  EXPECT_EQ(gPictureList.keys[30], 3);
  // For i = 31 the sampled index is 3 * 32 / 32 = 3, past the last record, and that key is 0.
  EXPECT_EQ(gPictureList.keys[31], 0);
  gPictureList.pictures.clear();
  gPictureList.RebuildKeys();
  EXPECT_EQ(gPictureList.count, 0);
  EXPECT_EQ(gPictureList.keys[30], 3);  // kept with no records
}

TEST_F(PictureTest, ResetReleasesTheCacheOnlyWhenAsked) {
  Image("a.png", 8, 8, 0xFF0000);
  Show(1, "a.png", 0, 0);
  ASSERT_EQ(gPictureFileCache.Size(), 1u);
  // The handle is kept before the resets so it can be queried after the release, when it answers
  // -1.
  const int image = gPictureFileCache.images[0];
  const int handles = CountGraphHandles();
  gPictureList.Reset(false);
  EXPECT_TRUE(gPictureList.pictures.empty());
  EXPECT_EQ(gPictureFileCache.Size(), 1u);
  EXPECT_EQ(CountGraphHandles(), handles);
  gPictureList.Reset(true);
  EXPECT_EQ(gPictureFileCache.Size(), 0u);
  int w = 0;
  int h = 0;
  EXPECT_EQ(QueryGraphSize(image, &w, &h), -1);
  EXPECT_EQ(CountGraphHandles(), handles - 2);
}

TEST_F(PictureTest, CopiesShareHandlesAndDuplicateQueues) {
  Image("a.png", 8, 8, 0xFF0000);
  // This show is queued, so one entry stays in the delayed-command queue after the immediate Show.
  ShowShapePictures(3, 3, "a.png", 1, 1, 0, 0, 1, 255, 0, 0, 100, 100, 0, 0, 6579300, 30, 0, 0);
  Show(3, "a.png", 0, 0);
  Picture copy = gPictureList.pictures[0];
  EXPECT_EQ(copy.image, gPictureList.pictures[0].image);
  EXPECT_EQ(copy.delayedCommands, gPictureList.pictures[0].delayedCommands);
  EXPECT_EQ(copy.delayedCommands.size(), 1u);
}

}  // namespace
