// The entries of the running game's values that read the event pages, the
// sprites, the sound and the mouse.
#pragma once

#include <cstdint>

class Game_Character;

// Character fields 12 to 20: page, trigger, page bytes, animation cell,
// moving flag and sprite values.
std::int32_t PageAndSpriteField(Game_Character& character, std::int32_t field);
// Other values 3 to 6: music and background-sound positions.
std::int32_t SoundPositionValue(std::int32_t which);
// The lowest id of the map events under the mouse pointer, -1 none.
std::int32_t EventIdUnderMouse();
