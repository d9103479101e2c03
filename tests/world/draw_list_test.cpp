// The row-sorted draw list: bands, row order and the tile-row markers.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "tests/world/world_fixture.h"
#include "world/map_drawing.h"

namespace zark::test {
namespace {

class DrawListTest : public WorldTest {
 protected:
  static std::vector<int> Items(int scrollPixelY, int slices = 4) {
    CharacterDrawList list;
    list.rowSlicesPerTile = slices;
    BeginCharacterDrawList(list);
    std::vector<int> items;
    for (int guard = 0; guard < 10000; ++guard) {
      const int item = NextCharacterDrawItem(list, scrollPixelY);
      items.push_back(item);
      if (item == kDrawItemEnd) break;
    }
    return items;
  }
  static std::vector<int> Characters(const std::vector<int>& items) {
    std::vector<int> out;
    for (int item : items) {
      if (item > kDrawItemTileRows) out.push_back(item);
    }
    return out;
  }
  static int IndexOf(const std::vector<int>& items, int item) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i] == item) return static_cast<int>(i);
    }
    return -1;
  }
};

TEST_F(DrawListTest, BandsThenRowsWithTheUpperTileRowsBetween) {
  MakeMap(20, 15);
  for (const int extended : {0, 1}) {
    gGameSystem.MapExtendedView = extended;
    gMapState.events.clear();
    Game_Event& through = AddEvent(1, 2, 20, false);  // low on screen, yet first
    through.through = 1;
    AddEvent(2, 6, 4, false);                      // stands on tile row 2
    Game_Event& above = AddEvent(3, 8, 0, false);  // high on screen, yet last
    above.aboveAll = 1;
    AddEvent(4, 10, 10, false);  // tile row 5
    PlacePlayer(4, 8);           // tile row 4
    for (std::size_t i = 0; i < gPlayer.followers.size(); ++i) {
      gPlayer.followers[i].pixelY = 2 * 64;  // tile row 1... all in one row
      gPlayer.followers[i].pixelX = static_cast<int>(i) * 64;
    }
    const std::vector<int> items = Items(0);
    EXPECT_EQ(Characters(items),
              (std::vector<int>{0, -15, -14, -13, -12, -11, 1, -10, 3, 2, kDrawItemEnd}))
        << extended;
    // Row 2's upper tiles go over the event standing on it, under the player.
    const int marker = IndexOf(items, kDrawItemTileRowBase - 2);
    ASSERT_GE(marker, 0);
    EXPECT_GT(marker, IndexOf(items, 1));
    EXPECT_LT(marker, IndexOf(items, kDrawItemPlayer));
    EXPECT_LT(IndexOf(items, kDrawItemTileRowBase - 3), IndexOf(items, kDrawItemPlayer));
    EXPECT_GT(IndexOf(items, kDrawItemTileRowBase - 4), IndexOf(items, kDrawItemPlayer));
    // Every visible row gets its marker once.
    for (int row = 0; row < 15; ++row) {
      int count = 0;
      for (int item : items) count += item == kDrawItemTileRowBase - row ? 1 : 0;
      EXPECT_EQ(count, 1) << row;
    }
  }
}

TEST_F(DrawListTest, AViewFarAboveTheMapKeepsOnlyTheRowsTheWalkVisits) {
  MakeMap(20, 15);
  PlacePlayer(4, 8);
  gGameSystem.MapExtendedView = 1;
  gMapState.zoomPercent = 1;
  // A zoom centre far off the screen puts the view's first row a million
  // rows above the map: the list must not hold a row for each of them.
  gAppState.mapViewFirstRow = -1'000'000;
  CharacterDrawList list;
  list.rowSlicesPerTile = 4;
  BeginCharacterDrawList(list);
  EXPECT_EQ(list.firstRowOffset, 4'000'000);
  for (const auto& rows : list.bands) EXPECT_LE(rows.size(), 100'000U);
  int items = 0;
  while (NextCharacterDrawItem(list, 0) != kDrawItemEnd) ASSERT_LT(++items, 100'000);
  // The ordinary view keeps every row of the map.
  gAppState.mapViewFirstRow = -1;
  BeginCharacterDrawList(list);
  EXPECT_EQ(list.bands[0].size(),
            static_cast<std::size_t>(list.firstRowOffset + list.rowCount + 1));
}

TEST_F(DrawListTest, PlayerJoinsTheBandOfItsFlags) {
  MakeMap(20, 15);
  PlacePlayer(4, 8);
  gPlayer.through = 1;
  EXPECT_EQ(Characters(Items(0)).front(), -15);  // followers then the player, in the lower band
  gPlayer.through = 0;
  gPlayer.aboveAll = 1;
  const std::vector<int> last = Characters(Items(0));
  EXPECT_EQ(last[last.size() - 2], kDrawItemPlayer);
}

// For every tile unit with the row slices the scene gives it (12-pixel
// slices for 48-pixel tiles).
TEST_F(DrawListTest, UpperTileRowsMeetTheCharactersAlikeAtEveryScroll) {
  const int units[][2] = {{16, 2}, {32, 4}, {40, 5}, {48, 4}};
  for (const auto& [tile, slices] : units) {
    gTileSize = tile;
    MakeMap(20, 40);
    gGameSystem.MapExtendedView = 0;
    AddEvent(1, 6, 8, false);  // stands on tile row 4
    AddEvent(2, 8, 9, false);  // half a tile below it, on rows 4 and 5
    PlacePlayer(2, 10);        // on tile row 5
    for (int scroll = 0; scroll < 2 * tile; ++scroll) {
      gMapState.scrollY = scroll * 4;
      const std::vector<int> items = Items(scroll, slices);
      const int standing = IndexOf(items, 0);
      const int between = IndexOf(items, 1);
      const int player = IndexOf(items, kDrawItemPlayer);
      // Row 4's upper tiles go over the event standing on it and under the
      // characters standing lower; row 3's go under all three.
      EXPECT_GE(IndexOf(items, kDrawItemTileRowBase - 3), 0) << tile << " " << scroll;
      EXPECT_LT(IndexOf(items, kDrawItemTileRowBase - 3), standing) << tile << " " << scroll;
      EXPECT_GT(IndexOf(items, kDrawItemTileRowBase - 4), standing) << tile << " " << scroll;
      EXPECT_LT(IndexOf(items, kDrawItemTileRowBase - 4), between) << tile << " " << scroll;
      EXPECT_GT(IndexOf(items, kDrawItemTileRowBase - 5), player) << tile << " " << scroll;
    }
  }
  gMapState.scrollY = 0;
  gTileSize = 32;
}

TEST_F(DrawListTest, MarkersWrapOnVerticallyLoopingMaps) {
  MakeMap(20, 10);
  gMapState.loopY = 1;
  gGameSystem.MapExtendedView = 0;
  // Scrolled 8 tiles down: screen rows reach past the map's last row.
  const std::vector<int> items = Items(8 * 32);
  for (int item : items) {
    if (item <= kDrawItemTileRows) {
      const int row = kDrawItemTileRowBase - item;
      EXPECT_GE(row, 0);
      EXPECT_LT(row, 10);
    }
  }
}

}  // namespace
}  // namespace zark::test
