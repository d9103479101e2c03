// The map and party parts of a save written by the tests' own hand, in the
// form of any save version, from the field lists alone: they share no code
// with the parts' writers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "world/game_character.h"
#include "world/game_player.h"

namespace zark::test {

// One character record as a file of `version` holds it.
std::vector<std::uint8_t> WriteCharacterSaveRecord(const Game_Character& c, std::int16_t version);

struct SavedMapFields {
  std::int32_t mapId = 1;
  std::int32_t scrollX = 0;
  std::int32_t scrollY = 0;
  std::int32_t width = 2;
  std::int32_t height = 2;
  // 3 x width x height cells, layer by layer, column by column; empty
  // writes the -1 of a save without layers.
  std::vector<std::int32_t> cells;
  std::string tilesetImage;
  // As many as the version stores are written (7, 15 or 31); missing ones
  // are empty.
  std::vector<std::string> autotileImages;
  // Stored as bytes before version 100.
  std::vector<std::int32_t> chipAttributes;
  std::vector<Game_Character> events;
  std::array<std::int32_t, 11> zoom{};
  std::vector<std::int32_t> mapExtraValues;
};
std::vector<std::uint8_t> WriteMapSavePart(const SavedMapFields& map, std::int16_t version);

// The party record with `followers` stored follower records (the player's
// own followers first, fresh ones beyond them). `routeCount` replaces the
// command count of the player's own route, whose commands are then left
// out, to make a damaged part.
std::vector<std::uint8_t> WritePlayerSavePart(
    const Game_Player& player, std::int32_t followers, std::int16_t version,
    std::optional<std::int32_t> routeCount = std::nullopt);

}  // namespace zark::test
