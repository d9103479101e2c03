// Character properties read and written through variable ids.
#include "interpreter/character_properties.h"

#include <algorithm>

#include "common/app_state.h"
#include "common/int_range.h"
#include "interpreter/variable_store.h"
#include "interpreter/world_access.h"
#include "world/map_state.h"

namespace {

// f 9 names the graphic file, handled only by the string functions below.
constexpr int kGraphicField = 9;

bool IsPartyId(std::int32_t id) { return id >= kPartyPropertyFirst; }

// id 9100053 gives map event 5; the division drops the f digit.
Game_Character* MapEventOf(std::int32_t id) {
  return gWorldAccess.findMapEvent((id - kMapEventPropertyFirst) / 10);
}

// id 9180021 gives member 2, f 1.
Game_Character* MemberOf(std::int32_t id) {
  return gWorldAccess.partyMember((id - kPartyPropertyFirst) / 10);
}

// Tile values halve the half-tile positions, truncating toward zero: x 7 reads 3, x -3 reads -1. A
// character with no shadow numbers reads 0.
std::int32_t PropertyOf(const Game_Character& c, std::int32_t f) {
  switch (f) {
    case 0:
      return c.x / 2;
    case 1:
      return c.y / 2;
    case 2:
      return c.x;
    case 3:
      return c.y;
    case 4:
      return c.heightOffset;
    case 5:
      return c.shadowNumbers.empty() ? 0 : c.shadowNumbers[0];
    case 6:
      return c.direction;
    case 7:
      return c.slideX;
    case 8:
      return c.slideY;
    default:
      return 0;
  }
}

// Only the low byte is kept (300 stores 44); an empty list gains its first entry.
void SetShadow(Game_Character& c, std::int32_t value) {
  const auto low = static_cast<std::uint8_t>(value & 0xFF);
  if (c.shadowNumbers.empty()) {
    c.shadowNumbers.push_back(low);
  } else {
    c.shadowNumbers[0] = low;
  }
}

// Tile writes double with 32-bit wrapping (5 stores 10). Slide writes pass the difference to
// slideByPixels: slideX 4 and value 10 slide by 6.
void SetCommon(Game_Character& c, std::int32_t f, std::int32_t value) {
  switch (f) {
    case 0:
      c.x = WrapToInt32(std::int64_t{value} * 2);
      break;
    case 1:
      c.y = WrapToInt32(std::int64_t{value} * 2);
      break;
    case 2:
      c.x = value;
      break;
    case 3:
      c.y = value;
      break;
    case 4:
      c.heightOffset = value;
      break;
    case 7:
      gWorldAccess.slideByPixels(c, WrapToInt32(std::int64_t{value} - c.slideX), 0);
      break;
    case 8:
      gWorldAccess.slideByPixels(c, 0, WrapToInt32(std::int64_t{value} - c.slideY));
      break;
    default:
      break;
  }
  // The map's index of where events stand follows a position written here,
  // so that a moved event blocks where it now stands.
  if (f >= 0 && f <= 3) gMapState.NoteCharacterMoved(c);
}

// Directions outside 1 to 9 are brought to the nearest end.
int ClampDirection(std::int32_t value) { return std::clamp(value, 1, 9); }

void WriteMapEvent(Game_Character& c, std::int32_t f, std::int32_t value) {
  if (f == 5) {
    gWorldAccess.refreshCharacter(c);
    SetShadow(c, value);
  } else if (f == 6) {
    gWorldAccess.refreshCharacter(c);
    int direction = ClampDirection(value);
    // On a sheet without eight directions an odd direction becomes 2, as does 5 on any sheet: 7
    // gives 2.
    if ((c.eightDirectionSheet == 0 && direction % 2 == 1) || direction == 5) direction = 2;
    c.direction = static_cast<std::int16_t>(direction);
  } else {
    SetCommon(c, f, value);
  }
}

void WriteMember(Game_Character& c, int member, std::int32_t f, std::int32_t value) {
  if (f == 5) {
    SetShadow(c, value);
    // The full value goes to the party's shadow setting, not just the low byte.
    gWorldAccess.setPartyShadowSetting(member, value);
  } else if (f == 6) {
    int direction = ClampDirection(value);
    // Members keep the side of an odd direction: 7 and 9 become 8, 1 and 3 become 2; 5 becomes 2
    // on any sheet.
    if (c.eightDirectionSheet == 0 && direction % 2 == 1) {
      direction = direction >= 7 ? 8 : 2;
    } else if (direction == 5) {
      direction = 2;
    }
    c.direction = static_cast<std::int16_t>(direction);
  } else {
    SetCommon(c, f, value);
  }
}

}  // namespace

Game_Character* PropertyCharacter(std::int32_t id) {
  // Ids from the party range on go to a member, and lower ones in range go to a map event.
  if (id < kMapEventPropertyFirst || id >= kRelativePropertyFirst) return nullptr;
  return IsPartyId(id) ? MemberOf(id) : MapEventOf(id);
}

std::int32_t ReadCharacterProperty(std::int32_t id) {
  Game_Character* c = PropertyCharacter(id);
  if (c == nullptr) return IsPartyId(id) ? -1 : 0;
  // f 9 reads 0 through PropertyOf's default.
  return PropertyOf(*c, id % 10);
}

void WriteCharacterProperty(std::int32_t id, std::int32_t value) {
  Game_Character* c = PropertyCharacter(id);
  if (c == nullptr || id % 10 == kGraphicField) return;
  if (IsPartyId(id)) {
    WriteMember(*c, (id - kPartyPropertyFirst) / 10, id % 10, value);
  } else {
    WriteMapEvent(*c, id % 10, value);
  }
}

std::string ReadCharacterGraphic(std::int32_t id) {
  Game_Character* c = PropertyCharacter(id);
  return c == nullptr ? "<<ERROR>>" : c->graphicFile;
}

void AssignCharacterGraphic(std::int32_t id, const std::string& text) {
  Game_Character* c = PropertyCharacter(id);
  if (c == nullptr || id % 10 != kGraphicField) return;
  c->SetGraphic(text);
  // Flags the event graphics for reloading after the change.
  gAppState.eventGraphicsReload = 1;
}
