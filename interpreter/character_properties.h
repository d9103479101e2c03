// Properties of the characters as variable ids: 9100000 + e * 10 + f of map
// event e, 9180000 + m * 10 + f of party member m (0 the player, 1-5 the
// followers). f: 0/1 x/y in tiles, 2/3 x/y in half tiles, 4 height, 5 shadow
// number, 6 direction, 7/8 slide x/y in pixels, 9 graphic file (a string).
#pragma once

#include <cstdint>
#include <string>

// 0 for a missing map event or f 9; -1 for a missing party member.
std::int32_t ReadCharacterProperty(std::int32_t id);
// Nothing for a missing character or f 9.
void WriteCharacterProperty(std::int32_t id, std::int32_t value);
// The graphic file of f 9; "<<ERROR>>" for a missing character.
std::string ReadCharacterGraphic(std::int32_t id);
// f 9 sets the graphic; other f and missing characters do nothing.
void AssignCharacterGraphic(std::int32_t id, const std::string& text);
