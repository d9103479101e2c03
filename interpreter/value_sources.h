// The values of the running game that the set-variable-plus command reads
// from the map, the characters, the tile map, the sound and the pictures, as
// replaceable entries. The defaults read the map state, the events, the
// sound manager and the mouse; the scene installs the tile map's values and
// the pictures their state. Tests install their own.
#pragma once

#include <cstdint>

class Game_Character;

struct ValueSourceAccess {
  // The current map's size in tiles, its number of map events and the
  // tileset id of its header.
  std::int32_t (*mapWidth)();
  std::int32_t (*mapHeight)();
  std::int32_t (*mapEventCount)();
  std::int32_t (*tilesetId)();
  // A character field that the record alone does not give: 6 and 7 the
  // screen position (wrapped on looping maps), 9 the tag under it, 10 the
  // character id, 12 to 22 the page, trigger, extra bytes, animation cell,
  // moving flag, sprite values and sprite slides.
  std::int32_t (*characterField)(Game_Character& character, std::int32_t field);
  // Position query 0 to 19 at (x, y), in half tiles when `halfTiles`, else
  // in tiles: tags, the event there, passability, tile ids, the tile map's
  // values (through `tileValue`) and attribute bits.
  std::int32_t (*positionQuery)(std::int32_t query, std::int32_t x, std::int32_t y, bool halfTiles);
  // The lowest id of the map events under the mouse pointer, -1 none.
  std::int32_t (*eventUnderMouse)();
  // Other values 3 to 6: music and background-sound positions in samples
  // and in milliseconds; 0 without a sound.
  std::int32_t (*soundPosition)(std::int32_t which);
  // A property of picture `number`. Without pictures: 0.
  std::int32_t (*pictureState)(std::int32_t number, std::int32_t property);
  // The tile map's answer to value query `kind` (0 to 5) for autotile `id`
  // at half-tile (hx, hy) of `layer`; -1 while no tile map exists.
  std::int32_t (*tileValue)(std::int32_t kind, std::int32_t id, std::int32_t hx, std::int32_t hy,
                            std::int32_t layer, bool halfTiles);
};

extern ValueSourceAccess gValueSourceAccess;
ValueSourceAccess LeastValueSourceAccess();

// The test-play warning for positions off the map shows once per run; tests
// set this back.
extern bool gOffMapWarningShown;
