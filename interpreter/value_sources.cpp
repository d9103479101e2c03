// The values the set-variable-plus command reads from the map and its
// characters; the tile map and the pictures are installed by the scene.
#include "interpreter/value_sources.h"

#include <algorithm>
#include <cstddef>

#include "common/int_range.h"
#include "data/basic_info.h"
#include "interpreter/commands/map_chip_rules.h"
#include "interpreter/value_source_entries.h"
#include "world/game_character.h"
#include "world/game_event.h"
#include "world/game_player.h"
#include "world/map_state.h"
#include "world/world_options.h"

bool gOffMapWarningShown = false;

namespace {

// Autotile ids run from 1 to this.
constexpr int kAutotileIdLimit = 31;

// Tag positions with bit 5 read the first tagged layer from this data
// version on, and up to the second one; between them the map's tag query.
constexpr int kLayerTagVersion = 318;
constexpr int kOldLayerTagVersion = 202;

std::int32_t ChipTag(int tileId) {
  if (tileId < 0 || static_cast<std::size_t>(tileId) >= gMapState.chipTags.size()) return 0;
  return gMapState.chipTags[static_cast<std::size_t>(tileId)];
}

std::int32_t FirstLayerTag(int x, int y) {
  for (int layer = 2; layer >= 0; --layer) {
    const std::int32_t tag = ChipTag(gMapState.TileIdAt(x, y, layer));
    if (tag != 0) return tag;
  }
  return 0;
}

std::int32_t EventOn(std::int32_t x, std::int32_t y, bool halfTiles) {
  for (const Game_Event& event : gMapState.events) {
    // Erased, or on its way out (a load leaves an erased event without its
    // fade).
    if (event.erased != 0 || event.eraseTotal != -1) continue;
    const bool on = halfTiles ? event.x == x && event.y == y : event.x / 2 == x && event.y / 2 == y;
    if (on) return event.mapEvent.id;
  }
  return -1;
}

// The attribute bits 4, 8, 9, 6 and 7 as bits 0 to 4; -1 outside the table.
std::int32_t AttributeBits(int tileId) {
  std::int32_t a = 0;
  if (!gMapState.ChipAttributes(tileId, a)) return -1;
  const auto bit = [a](int n) { return (a >> n) & 1; };
  return bit(4) + 2 * bit(8) + 4 * bit(9) + 8 * bit(6) + 16 * bit(7);
}

// A position in half tiles: whole tiles are doubled, wrapping as the game's
// 32-bit sums do (an event may ask about any position).
int HalfTileOf(std::int32_t value, bool halfTiles) {
  return halfTiles ? value : WrapToInt32(std::int64_t{value} * 2);
}

// 1 when blocked, 0 when passable; `events` also blocks on a standing event.
std::int32_t Blocked(std::int32_t x, std::int32_t y, bool halfTiles, bool events) {
  const int px = HalfTileOf(x, halfTiles);
  const int py = HalfTileOf(y, halfTiles);
  bool passable = false;
  if (halfTiles) {
    passable = gMapState.IsCellPassable(x, y);
  } else {
    const int stepSize = MovementUnitOption() + 1;
    passable = gMapState.IsAreaPassable(px, py, 0, stepSize, false);
    if (passable && WorldOption(kOptionCollisionHeight) != 0) {
      passable = gMapState.IsAreaPassable(px, py - 1, 0, stepSize, true);
    }
  }
  if (passable && events) {
    // The test reads only the events, not the asking character.
    passable = gPlayer.IsPositionFreeOfEvents(px, py);
  }
  return passable ? 0 : 1;
}

std::int32_t Converted(int tileId) { return ConvertChipNumberForCommand(tileId, -1); }

// The first non-zero tile of layers 2, 1, 0; layer 0's id when all are 0.
std::int32_t TopTile(int px, int py) {
  for (int layer = 2; layer > 0; --layer) {
    const int id = gMapState.TileIdAt(px, py, layer);
    if (id != 0) return id;
  }
  return gMapState.TileIdAt(px, py, 0);
}

bool IsAutotile(int id) { return id >= 1 && id <= kAutotileIdLimit; }

std::int32_t TileMapValue(std::int32_t query, int px, int py, bool halfTiles) {
  int layer = 0;
  for (int candidate = 2; candidate >= 0; --candidate) {
    if (IsAutotile(gMapState.TileIdAt(px, py, candidate))) {
      layer = candidate;
      break;
    }
  }
  const int id = gMapState.TileIdAt(px, py, layer);
  if (!IsAutotile(id) || gValueSourceAccess.tileValue == nullptr) return -1;
  const std::int32_t value = gValueSourceAccess.tileValue(query - 11, id, px, py, layer, halfTiles);
  return query == 16 ? Converted(value) : value;
}

std::int32_t PositionQuery(std::int32_t query, std::int32_t x, std::int32_t y, bool halfTiles) {
  const int px = HalfTileOf(x, halfTiles);
  const int py = HalfTileOf(y, halfTiles);
  const int version = gBasicInfo.values[kValueDataVersion];
  switch (query) {
    case 0:
      if (!halfTiles) return gMapState.TagAt(px, py);
      if (version >= kLayerTagVersion || version <= kOldLayerTagVersion) {
        return FirstLayerTag(x, y);
      }
      return gMapState.TagAt(x, y);
    case 1:
      return EventOn(x, y, halfTiles);
    case 2:
    case 3:
      return Blocked(x, y, halfTiles, query == 3);
    case 4:
      return Converted(TopTile(px, py));
    case 5:
    case 6:
    case 7:
      return Converted(gMapState.TileIdAt(px, py, query - 5));
    case 8:
    case 9:
    case 10: {
      const int layer = query - 8;
      if (halfTiles) return ChipTag(gMapState.TileIdAt(x, y, layer));
      return std::max(ChipTag(gMapState.TileIdAt(px, py + 1, layer)),
                      ChipTag(gMapState.TileIdAt(px + 1, py + 1, layer)));
    }
    case 17:
    case 18:
    case 19:
      return AttributeBits(gMapState.TileIdAt(px, py, query - 17));
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
      return TileMapValue(query, px, py, halfTiles);
    default:
      return 0;
  }
}

}  // namespace

ValueSourceAccess LeastValueSourceAccess() {
  ValueSourceAccess access{};
  access.mapWidth = [] { return static_cast<std::int32_t>(gMapState.Width()); };
  access.mapHeight = [] { return static_cast<std::int32_t>(gMapState.Height()); };
  access.mapEventCount = [] { return static_cast<std::int32_t>(gMapState.events.size()); };
  access.tilesetId = [] { return gMapState.mapData.header.tileSetId; };
  access.characterField = [](Game_Character& character, std::int32_t field) -> std::int32_t {
    switch (field) {
      case 6:
        return character.ScreenX(gMapState.loopX != 0);
      case 7:
        return character.ScreenY(gMapState.loopY != 0);
      case 9:
        return character.TileTag();
      case 10:
        return character.characterId;
      case 12:
      case 13:
      case 14:
      case 15:
      case 16:
      case 17:
      case 18:
      case 19:
      case 20:
        return PageAndSpriteField(character, field);
      case 21:
        return character.sprite != nullptr ? character.slideX : 0;
      case 22:
        return character.sprite != nullptr ? character.slideY : 0;
      default:
        return 0;
    }
  };
  access.positionQuery = PositionQuery;
  access.eventUnderMouse = EventIdUnderMouse;
  access.soundPosition = SoundPositionValue;
  access.pictureState = [](std::int32_t, std::int32_t) { return 0; };
  access.tileValue = nullptr;
  return access;
}

ValueSourceAccess gValueSourceAccess = LeastValueSourceAccess();
