// The values the set-variable-plus command reads from the map, the event
// pages, the sprites, the tile map and the mouse, on small maps made in
// memory.
#include "interpreter/value_sources.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "common/input_state.h"
#include "data/map_data.h"
#include "tests/world/world_fixture.h"
#include "world/character_sprite.h"
#include "world/game_event.h"

namespace zark::test {
namespace {

// Below 230: at this version a pageless event reads 0 for field 13, and at 230 it reads -1.
constexpr int kPlainVersion = 200;

class ValueSourcesTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The least access has no tile map, so tile queries give -1 until a test installs tileValue.
    // Each test sets it again and restores it afterwards because the access is global.
    gValueSourceAccess = LeastValueSourceAccess();
    gBasicInfo.values[kValueDataVersion] = kPlainVersion;
    // Cleared so a mouse position set by one test is not seen by the next.
    gInput = InputState{};
  }
  void TearDown() override {
    gValueSourceAccess = LeastValueSourceAccess();
    gInput = InputState{};
    WorldTest::TearDown();
  }

  // With half set, x and y are half tiles, so tile (1, 1) is asked for as (2, 2).
  static std::int32_t Query(std::int32_t query, int x, int y, bool half) {
    return gValueSourceAccess.positionQuery(query, x, y, half);
  }
  // Writes a raw cell value, indexed layer, then column, then row, without going through SetChip.
  static void SetCell(int layer, int tx, int ty, std::int32_t value) {
    gMapState.mapData.layers[static_cast<std::size_t>(layer)][static_cast<std::size_t>(tx)]
                            [static_cast<std::size_t>(ty)] = value;
  }
  // The cell value of autotile `id` (1 to 31).
  static std::int32_t Autotile(int id) { return (id + 1) * kEmptyMapCell; }
};

// `why` names the case in the failure message, since one loop checks every row.
struct QueryCase {
  std::int32_t query;
  int x, y;
  bool half;
  std::int32_t expected;
  const char* why;
};

TEST_F(ValueSourcesTest, PassabilityAndTileIdsOfAPosition) {
  MakeMap(6, 5);
  SetChip(0, 1, 1, 1, 0x0F);  // a wall on tile (1, 1)
  SetChip(0, 3, 1, 2, 0);     // plain chip 2 on tile (3, 1)
  SetChip(1, 3, 1, 4, 0);     // chip 4 above it
  SetCell(2, 4, 2, Autotile(5));
  AddEvent(7, 6, 2, true);   // an event with a sheet on tile (3, 1)
  AddEvent(8, 4, 4, false);  // one without stands on tile (2, 2) and blocks nothing
  // Gives each event its character id as its map-event id, so a query answering an event id
  // returns 7 or 8.
  for (Game_Event& event : gMapState.events) event.mapEvent.id = event.characterId;
  // Tile id queries read chip + 32 - 16, so chip 4 reads 20 and an empty layer 0 reads 16. Query 4
  // answers the top filled layer, and an autotile there gives its id (5) without that shift. Half
  // (6, 2) and (8, 4) are tiles (3, 1) and (4, 2).
  const QueryCase cases[] = {
      {2, 1, 1, false, 1, "a wall blocks"},
      {2, 0, 0, false, 0, "an open tile"},
      {2, 2, 2, true, 1, "half tiles: the wall's cell"},
      {2, 0, 0, true, 0, "half tiles: an open cell"},
      {2, 3, 1, false, 0, "an event does not block query 2"},
      {3, 3, 1, false, 1, "query 3 blocks on the standing event"},
      {3, 6, 2, true, 1, "query 3 in half tiles"},
      {3, 2, 2, false, 0, "an event without a graphic does not block"},
      {3, 0, 0, false, 0, "open and empty"},
      {4, 3, 1, false, 4 + 32 - 16, "the upper layer's chip, converted"},
      {4, 0, 0, false, 0 + 32 - 16, "layer 0's chip"},
      {4, 4, 2, false, 5, "the autotile on layer 2"},
      {5, 3, 1, false, 2 + 32 - 16, "layer 0"},
      {6, 3, 1, false, 4 + 32 - 16, "layer 1"},
      {7, 3, 1, false, 0, "layer 2 empty"},
      {7, 8, 4, true, 5, "layer 2 in half tiles"},
  };
  for (const QueryCase& c : cases) {
    EXPECT_EQ(Query(c.query, c.x, c.y, c.half), c.expected)
        << c.why << ": query " << c.query << " at " << c.x << "," << c.y;
  }
}

// Query 1 names the first event standing on a position that is not erased
// nor fading out.
TEST_F(ValueSourcesTest, TheEventOnAPositionIsNoneBeingErased) {
  MakeMap(6, 5);
  AddEvent(7, 4, 4, true);
  AddEvent(8, 4, 4, true);
  for (Game_Event& event : gMapState.events) event.mapEvent.id = event.characterId;
  Game_Event& first = gMapState.events.front();
  EXPECT_EQ(Query(1, 2, 2, false), 7) << "standing";
  EXPECT_EQ(Query(1, 0, 0, false), -1) << "nobody";
  // While the first event fades out, query 1 already passes over it, and the second event on the
  // same place answers.
  first.StartEraseFade(30);
  EXPECT_EQ(Query(1, 2, 2, false), 8) << "the first fades out";
  EXPECT_EQ(Query(1, 4, 4, true), 8) << "the same in half tiles";
  // Both erase counters at -1 with the erased flag set, the state the message says a load leaves.
  first.eraseLeft = first.eraseTotal = -1;
  first.erased = 1;
  EXPECT_EQ(Query(1, 2, 2, false), 8) << "erased, as a load leaves it";
}

// An event may ask about any position: whole tiles become half tiles with
// the game's 32-bit wraparound, so the ends of the range answer as the
// positions they wrap to.
TEST_F(ValueSourcesTest, PositionsAtTheEndsOfTheRangeWrapToHalfTiles) {
  MakeMap(6, 5);
  SetChip(0, 0, 0, 1, 0x0F);
  SetCell(2, 0, 0, Autotile(5));
  AddEvent(7, 0, 0, true);
  // Whole tiles double into half tiles with wraparound: INT_MAX * 2 wraps to -2, the half of tile
  // -1, and INT_MIN * 2 wraps to 0. The mixed half-tile call only has to return.
  for (std::int32_t query = 0; query <= 16; ++query) {
    SCOPED_TRACE(query);
    EXPECT_EQ(Query(query, INT_MAX, INT_MAX, false), Query(query, -1, -1, false));
    EXPECT_EQ(Query(query, INT_MIN, INT_MIN, false), Query(query, 0, 0, false));
    (void)Query(query, INT_MIN, INT_MAX, true);
  }
}

// One call the tile map received, recorded so the test can check what each query asked for.
struct TileCall {
  std::int32_t kind, id, hx, hy, layer;
  bool half;
};
// Global so the captureless lambda given as tileValue can record into it.
std::vector<TileCall> gTileCalls;

TEST_F(ValueSourcesTest, TileMapValuesReadTheTopAutotileLayer) {
  MakeMap(6, 5);
  SetCell(0, 1, 1, Autotile(3));
  SetCell(1, 1, 1, Autotile(9));
  SetCell(0, 2, 1, Autotile(2));
  // Without a tile map every value is -1.
  EXPECT_EQ(Query(11, 1, 1, false), -1);
  gTileCalls.clear();
  // Answers 40 + kind, so each result shows the kind asked: query 11 asks kind 0, 13 kind 2, 15
  // kind 4 and 16 kind 5.
  gValueSourceAccess.tileValue = [](std::int32_t kind, std::int32_t id, std::int32_t hx,
                                    std::int32_t hy, std::int32_t layer, bool half) {
    gTileCalls.push_back({kind, id, hx, hy, layer, half});
    return 40 + kind;
  };
  // Tile (1, 1) has autotiles on layers 0 and 1; the call gets id 9 from layer 1, the top one.
  EXPECT_EQ(Query(11, 1, 1, false), 40);
  EXPECT_EQ(Query(15, 3, 3, true), 44);
  // Half (4, 2) is tile (2, 1), whose only autotile is id 2 on layer 0.
  EXPECT_EQ(Query(13, 4, 2, true), 42);
  // Query 16 is converted like a tile id: 45 becomes 29.
  EXPECT_EQ(Query(16, 2, 1, false), 45 - 16);
  // A chip, not an autotile: -1 without asking the tile map.
  EXPECT_EQ(Query(12, 0, 0, false), -1);
  ASSERT_EQ(gTileCalls.size(), 4U);
  // A whole-tile query is passed on in half tiles: tile (1, 1) arrives as (2, 2) with half false,
  // while half positions pass through unchanged.
  const TileCall expected[] = {
      {0, 9, 2, 2, 1, false}, {4, 9, 3, 3, 1, true}, {2, 2, 4, 2, 0, true}, {5, 2, 4, 2, 0, false}};
  for (std::size_t i = 0; i < 4; ++i) {
    const TileCall& got = gTileCalls[i];
    const TileCall& want = expected[i];
    EXPECT_EQ(got.kind, want.kind) << i;
    EXPECT_EQ(got.id, want.id) << i;
    EXPECT_EQ(got.hx, want.hx) << i;
    EXPECT_EQ(got.hy, want.hy) << i;
    EXPECT_EQ(got.layer, want.layer) << i;
    EXPECT_EQ(got.half, want.half) << i;
  }
}

TEST_F(ValueSourcesTest, PageFieldsOfEventsAndThePlayer) {
  MakeMap(6, 5);
  AddEvent(3, 2, 2, true);
  AddEvent(4, 4, 2, true);
  AddEvent(5, 6, 2, true);
  Game_Event& paged = gMapState.events[0];
  paged.selectedPage = 1;
  paged.triggerKind = kTriggerParallel;
  // Three page bytes so fields 14 and 15 read bytes 1 and 2; shortBytes has only two bytes, so its
  // field 14 reads 0.
  paged.activePage.pageBytes = SmallVector<std::uint8_t, 8>(3, 0);
  paged.activePage.pageBytes[1] = 7;
  paged.activePage.pageBytes[2] = 9;
  paged.sheetKind = 2;
  paged.pattern = 1;
  paged.motionX = 4;
  Game_Event& pageless = gMapState.events[1];
  pageless.selectedPage = -1;
  pageless.motionX = 4;
  Game_Event& shortBytes = gMapState.events[2];
  shortBytes.selectedPage = 0;
  shortBytes.activePage.pageBytes = SmallVector<std::uint8_t, 8>(2, 5);
  gPlayer.sheetKind = 1;
  gPlayer.pattern = 2;
  gPlayer.motionPrevY = 1;
  struct FieldCase {
    Game_Character* character;
    std::int32_t field;
    std::int32_t expected;
    const char* why;
  };
  // Field 12 is the page number plus one, so selected page 1 reads 2 and page -1 reads 0. Field 17
  // counts motionX on an event and motionPrevY on the player as moving.
  const FieldCase cases[] = {
      {&paged, 12, 2, "page number + 1"},
      {&pageless, 12, 0, "no active page"},
      {&gPlayer, 12, 0, "the player has no page"},
      {&paged, 13, kTriggerParallel, "trigger kind"},
      {&pageless, 13, 0, "pageless before the newer data version"},
      {&gPlayer, 13, 0, "the player's trigger"},
      {&paged, 14, 7, "page byte 1"},
      {&paged, 15, 9, "page byte 2"},
      {&shortBytes, 14, 0, "fewer than 3 page bytes"},
      {&paged, 16, 1, "sheet kind 2 at rest: the pattern"},
      {&pageless, 16, 0, "pageless: no cell"},
      {&gPlayer, 16, 0, "sheet kind 1 at rest"},
      {&paged, 17, 1, "an event with motion moves"},
      {&pageless, 17, 0, "pageless: not moving"},
      {&gPlayer, 17, 1, "the player's previous motion counts"},
      {&paged, 18, 0, "no sprite"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(gValueSourceAccess.characterField(*c.character, c.field), c.expected) << c.why;
  }
  gBasicInfo.values[kValueDataVersion] = 230;
  EXPECT_EQ(gValueSourceAccess.characterField(pageless, 13), -1);
  // Moving: sheet kinds 1 and 2 add to the pattern.
  gPlayer.movingNow = 1;
  EXPECT_EQ(gValueSourceAccess.characterField(gPlayer, 16), 3);
  paged.movingNow = 1;
  EXPECT_EQ(gValueSourceAccess.characterField(paged, 16), 1 + 3);
}

TEST_F(ValueSourcesTest, SpriteValuesComeFromTheSprite) {
  MakeMap(6, 5);
  Game_Character character = At(2, 2);
  // With a sprite attached, fields 18 and 19 read 1, and field 20 reads the sprite's own cell;
  // without one, field 18 read 0.
  character.tileGraphic = 40;
  CharacterSprite sprite(&character);
  character.sprite = &sprite;
  EXPECT_EQ(gValueSourceAccess.characterField(character, 18), 1);
  EXPECT_EQ(gValueSourceAccess.characterField(character, 19), 1);
  EXPECT_EQ(gValueSourceAccess.characterField(character, 20), sprite.cell);
}

TEST_F(ValueSourcesTest, TheLowestEventUnderTheMouse) {
  MakeMap(10, 8);            // tiles of 32 pixels
  AddEvent(6, 4, 2, false);  // feet at (64, 32): its lower half is 64..95 x 48..63
  // Events 6 and 2 share a place, and the answer expected there is 2, not 6, which was added
  // first.
  AddEvent(2, 4, 2, false);
  AddEvent(9, 8, 2, false).tallCollision = 1;  // (128, 32)
  for (Game_Event& event : gMapState.events) event.mapEvent.id = event.characterId;
  struct MouseCase {
    int x, y;
    std::int32_t expected;
  };
  // The event's lower half spans 64..95 by 48..63: (95, 63) is its last pixel, and (70, 40) and
  // (96, 50) lie just outside. The tall event answers at row 32 but not at row 31.
  const MouseCase cases[] = {
      {70, 50, 2}, {95, 63, 2}, {70, 40, -1}, {96, 50, -1}, {130, 32, 9}, {130, 31, -1},
  };
  for (const MouseCase& c : cases) {
    gInput.mouseX = c.x;
    gInput.mouseY = c.y;
    EXPECT_EQ(gValueSourceAccess.eventUnderMouse(), c.expected) << c.x << "," << c.y;
  }
  // The scroll moves the map under the pointer.
  gMapState.scrollX = 32 * 4;
  gInput.mouseX = 70 - 32;
  gInput.mouseY = 50;
  EXPECT_EQ(gValueSourceAccess.eventUnderMouse(), 2);
}

// With no sound loaded, positions 3 to 6 all read 0.
TEST_F(ValueSourcesTest, NoSoundGivesZeroPositions) {
  for (std::int32_t which = 3; which <= 6; ++which) {
    EXPECT_EQ(gValueSourceAccess.soundPosition(which), 0) << which;
  }
}

}  // namespace
}  // namespace zark::test
