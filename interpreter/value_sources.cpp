// The values the set-variable-plus command reads from the map and its
// characters, and the least forms of those whose owners have not connected
// them yet (event pages, tile queries, sound, pictures).
#include "interpreter/value_sources.h"

#include <algorithm>
#include <cstddef>

#include "data/basic_info.h"
#include "world/game_character.h"
#include "world/game_event.h"
#include "world/map_state.h"

bool gOffMapWarningShown = false;

namespace {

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
    if (event.erased != 0) continue;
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

// Queries 2 to 7 and 11 to 16 need the passability rules of the command and
// the tile map's values; until they are connected they give 0 and -1.
std::int32_t PositionQuery(std::int32_t query, std::int32_t x, std::int32_t y, bool halfTiles) {
  const int px = halfTiles ? x : 2 * x;
  const int py = halfTiles ? y : 2 * y;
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
    default:
      return query >= 11 && query <= 16 ? -1 : 0;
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
      case 21:
        return character.sprite != nullptr ? character.slideX : 0;
      case 22:
        return character.sprite != nullptr ? character.slideY : 0;
      default:
        return 0;
    }
  };
  access.positionQuery = PositionQuery;
  access.eventUnderMouse = [] { return -1; };
  access.soundPosition = [](std::int32_t) { return 0; };
  access.pictureState = [](std::int32_t, std::int32_t) { return 0; };
  return access;
}

ValueSourceAccess gValueSourceAccess = LeastValueSourceAccess();
