/*
 * Serializes the map and party parts of a save byte by byte, in little-endian order. Small helpers
 * write fixed-width integers, zero-terminated texts whose length prefix counts the terminator, and
 * count-prefixed int lists. Character writes one character record, adding each block of fields
 * only from the version that holds it. The map part reuses it for each event, and the party part
 * for the player and each follower. Every function appends to a vector the caller owns, and no
 * state is kept between calls.
 */
#include "tests/support/map_save_part_writer.h"

#include <optional>
#include <utility>

namespace zark::test {
namespace {

// Writes the low `width` bytes of v, least significant first: v = 0x01020304 with width 2 gives 04
// 03, and the higher bytes are dropped.
void Little(std::vector<std::uint8_t>& out, std::uint32_t v, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Negative values pass through uint32 as two's complement, so -1 written as I16 gives FF FF.
void I16(std::vector<std::uint8_t>& out, std::int32_t v) {
  Little(out, static_cast<std::uint32_t>(v), 2);
}
void I32(std::vector<std::uint8_t>& out, std::int32_t v) {
  Little(out, static_cast<std::uint32_t>(v), 4);
}
void Bytes(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}
// The length prefix counts the terminator, so "ab" is written as 03 00 'a' 'b' 00.
void Name16(std::vector<std::uint8_t>& out, const std::string& text) {
  I16(out, static_cast<std::int32_t>(text.size() + 1));
  Bytes(out, text);
}
void Name32(std::vector<std::uint8_t>& out, const std::string& text) {
  I32(out, static_cast<std::int32_t>(text.size() + 1));
  Bytes(out, text);
}
void Ints(std::vector<std::uint8_t>& out, const std::vector<std::int32_t>& values) {
  I32(out, static_cast<std::int32_t>(values.size()));
  for (const std::int32_t v : values) I32(out, v);
}

// The six header bytes always come first. When `count` is given, only that count follows and no
// commands are written, so the stored count need not match the bytes after it.
void Route(std::vector<std::uint8_t>& out, const MoveRoute& r,
           std::optional<std::int32_t> count = std::nullopt) {
  out.push_back(r.animationSpeed);
  out.push_back(r.moveSpeed);
  out.push_back(r.moveFrequency);
  out.push_back(r.moveKind);
  out.push_back(r.options);
  out.push_back(r.routeFlags);
  if (count) {
    I32(out, *count);
    return;
  }
  I32(out, static_cast<std::int32_t>(r.commands.size()));
  // Each command is written as its code byte, a one-byte argument count, the int32 arguments, and
  // then its text with a one-byte length that counts the terminator.
  for (const MoveCommand& command : r.commands) {
    out.push_back(command.code);
    out.push_back(static_cast<std::uint8_t>(command.arguments.size()));
    for (const std::int32_t v : command.arguments) I32(out, v);
    out.push_back(static_cast<std::uint8_t>(command.text.size() + 1));
    Bytes(out, std::string(command.text));
  }
}

// `routeCount` reaches only the character's own route; the page route is always written in full.
void Character(std::vector<std::uint8_t>& out, const Game_Character& c, std::int16_t version,
               std::optional<std::int32_t> routeCount = std::nullopt) {
  I32(out, c.characterId);
  I32(out, c.x);
  I32(out, c.y);
  I32(out, c.heightOffset);
  out.push_back(c.erased);
  I32(out, c.tileGraphic);
  Name16(out, c.graphicFile);
  I16(out, c.opacity);
  I16(out, c.blendKind);
  I16(out, c.direction);
  I16(out, c.pattern);
  out.push_back(c.forcedRoute);
  out.push_back(c.through);
  Route(out, c.route, routeCount);
  Route(out, c.pageRoute);
  I16(out, c.moveKind);
  I16(out, c.moveSpeed);
  I16(out, c.moveFrequency);
  I16(out, c.animationSpeed);
  I16(out, c.routePosition);
  I16(out, c.pageRoutePosition);
  out.push_back(c.directionFixed);
  out.push_back(c.aboveAll);
  out.push_back(c.turnedForTalk);
  Ints(out, c.extraValues);
  // The blocks below are written only once `version` reaches each block's threshold. A version-112
  // record ends after the two animation bytes, while a version-140 record carries every block.
  if (version >= 112) {
    out.push_back(c.moveAnimation);
    out.push_back(c.stepAnimation);
  }
  if (version >= 115) {
    I32(out, c.flashColor);
    I32(out, c.flashPeriod);
    I32(out, c.flashPhase);
    I32(out, c.flashKind);
  }
  if (version >= 120) I32(out, c.stepSize);
  if (version >= 133) {
    I32(out, c.opacityTweenTarget);
    I32(out, c.opacityTweenTotal);
    I32(out, c.opacityTweenLeft);
  }
  if (version >= 138) {
    // The overlay count is an int16 here, and each name has an int16 length, unlike the int32
    // counts elsewhere.
    I16(out, static_cast<std::int32_t>(c.overlayFiles.size()));
    for (const std::string& name : c.overlayFiles) Name16(out, name);
    I32(out, c.fixedCell);
    out.push_back(c.maskDrawn);
    I32(out, c.slideX);
    I32(out, c.slideY);
  }
  if (version >= 139) I32(out, c.animateAtRest);
  if (version >= 140) {
    I16(out, c.restingPattern);
    I16(out, c.pageDirection);
  }
}

}  // namespace

std::vector<std::uint8_t> WriteCharacterSaveRecord(const Game_Character& c, std::int16_t version) {
  std::vector<std::uint8_t> out;
  Character(out, c, version);
  return out;
}

std::vector<std::uint8_t> WriteMapSavePart(const SavedMapFields& m, std::int16_t version) {
  std::vector<std::uint8_t> out;
  I32(out, m.mapId);
  I32(out, m.scrollX);
  I32(out, m.scrollY);
  // From version 105 the size and cells are stored. An empty cell list writes a single -1 instead,
  // and given cells are written as they are, without checking them against width times height.
  if (version >= 105) {
    I32(out, m.width);
    I32(out, m.height);
    if (m.cells.empty()) {
      I32(out, -1);
    } else {
      for (const std::int32_t v : m.cells) I32(out, v);
    }
  }
  Name32(out, m.tilesetImage);
  // The number of autotile names depends on the version: 31 from 138, 15 from 115, otherwise 7.
  // For example, version 120 writes 15 names, and any name missing from the list is written as an
  // empty text (length 1 and a zero byte).
  const std::size_t names = version >= 138 ? 31 : version >= 115 ? 15 : 7;
  for (std::size_t i = 0; i < names; ++i) {
    Name32(out, i < m.autotileImages.size() ? m.autotileImages[i] : std::string());
  }
  // The count is an int32 in every version; before version 100 only the values shrink to a byte,
  // keeping their low 8 bits.
  I32(out, static_cast<std::int32_t>(m.chipAttributes.size()));
  for (const std::int32_t v : m.chipAttributes) {
    if (version >= 100) {
      I32(out, v);
    } else {
      out.push_back(static_cast<std::uint8_t>(v));
    }
  }
  I32(out, static_cast<std::int32_t>(m.events.size()));
  for (const Game_Character& event : m.events) Character(out, event, version);
  // All 11 zoom values are written from version 114, with no count before them.
  if (version >= 114) {
    for (const std::int32_t v : m.zoom) I32(out, v);
  }
  Ints(out, m.mapExtraValues);
  return out;
}

// Writes the player's record, then `followers` as an int32 count and that many follower records.
// Missing followers are filled with default-constructed characters, and followers past the count
// are not written.
std::vector<std::uint8_t> WritePlayerSavePart(const Game_Player& p, std::int32_t followers,
                                              std::int16_t version,
                                              std::optional<std::int32_t> routeCount) {
  std::vector<std::uint8_t> out;
  Character(out, p, version, routeCount);
  I32(out, followers);
  const Game_Character fresh;
  for (std::int32_t i = 0; i < followers; ++i) {
    const auto at = static_cast<std::size_t>(i);
    Character(out, at < p.followers.size() ? p.followers[at] : fresh, version);
  }
  out.push_back(p.followersInStep);
  out.push_back(p.stepped);
  Ints(out, p.stepHistory);
  // From version 138 the slide history is a count of X entries followed by X/Y pairs. A missing Y
  // value is written as 0, and Y entries past the length of X are dropped.
  if (version >= 138) {
    I32(out, static_cast<std::int32_t>(p.slideHistoryX.size()));
    for (std::size_t i = 0; i < p.slideHistoryX.size(); ++i) {
      I32(out, p.slideHistoryX[i]);
      I32(out, i < p.slideHistoryY.size() ? p.slideHistoryY[i] : 0);
    }
  }
  return out;
}

}  // namespace zark::test
