// The values of the running game that the set-variable-plus command reads
// from the map, the characters, the tile map, the sound and the pictures, as
// replaceable entries. Their owners install the real ones; until then the
// least forms stand in (see each entry). Tests install their own.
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
  // moving flag, sprite values and sprite slides. 6, 7, 9, 10, 21 and 22
  // read the character; the others give 0 until the event pages and
  // sprites connect them.
  std::int32_t (*characterField)(Game_Character& character, std::int32_t field);
  // Position query 0 to 19 at (x, y), in half tiles when `halfTiles`, else
  // in tiles. Tags (0, 8-10), the event there (1) and the attribute bits
  // (17-19) read the map state; passability (2, 3) and the tile ids (4-7)
  // give 0 and the tile-map values (11-16) -1 until they are connected.
  std::int32_t (*positionQuery)(std::int32_t query, std::int32_t x, std::int32_t y, bool halfTiles);
  // The lowest id of the map events under the mouse pointer, -1 none.
  std::int32_t (*eventUnderMouse)();
  // Other values 3 to 6: music and background-sound positions in samples
  // and in milliseconds. Least: 0.
  std::int32_t (*soundPosition)(std::int32_t which);
  // A property of picture `number`. Least: 0.
  std::int32_t (*pictureState)(std::int32_t number, std::int32_t property);
};

extern ValueSourceAccess gValueSourceAccess;
ValueSourceAccess LeastValueSourceAccess();

// The test-play warning for positions off the map shows once per run; tests
// set this back.
extern bool gOffMapWarningShown;
