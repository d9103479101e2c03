// The current map with its events' characters, and the party (the player
// with its followers), as two parts of a save: runs of items with no header,
// length or marker of their own.
//
// The writers always write the current form (save version 140). The readers
// take every older form: a field that a file of its version does not hold
// keeps the value the record had. Names are read through the buffer (code
// page to UTF-8 for saves that are not UTF-8).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/map_data.h"
#include "save_buffer/save_buffer.h"
#include "world/game_character.h"
#include "world/game_player.h"
#include "world/map_state.h"

// Which records a read fills: a saved game's copy (nothing else changes),
// or the live map and party of an applied load.
enum class MapSaveReadForm : std::uint8_t { kCached, kLive };

// The map as a save holds it: what the map file cannot give back.
struct SavedMapState : MapZoom {
  std::int32_t mapId = -1;
  std::int32_t scrollX = 0;
  std::int32_t scrollY = 0;
  // The size in tiles, and the three tile layers when they were stored
  // (empty: the save holds none and the map file's layers count).
  std::int32_t width = 20;
  std::int32_t height = 15;
  std::vector<MapLayer> layers;
  std::string tilesetImage;
  std::array<std::string, kAutotileImageCount> autotileImages;
  std::vector<std::int32_t> chipAttributes;
  // The map events' character parts, by index.
  std::vector<Game_Character> events;
  std::vector<std::int32_t> mapExtraValues;
  // The saving game's "tile layers not saved" setting: the snapshot's own
  // game-system state's, linked before every write.
  std::int32_t tileNoSave = 0;
};

// A copy of the live map (gMapState, its events) with the live setting.
SavedMapState CopyLiveMapState();

// One character record.
void SaveCharacter(const Game_Character& character, SaveBuffer& buffer);
// Reads one character record. The cached form sets the graphic's name and
// sheet kind without asking the live sprites to reload. False once a read
// would pass the end (the overrun flag is then set). A route whose command
// count its reader refuses keeps its commands, and the record reads on.
[[nodiscard]] bool LoadCharacter(Game_Character& character, SaveBuffer& buffer,
                                 MapSaveReadForm form);

// The map record. Layers are stored unless `tileNoSave` is set or the record
// holds none.
void SaveMapState(const SavedMapState& map, SaveBuffer& buffer);
// Reads the map record into a saved copy. Before version 115 the chip
// attributes come from the tileset of the map's file (read quietly); a map
// file or tileset that cannot be found keeps the stored attributes.
[[nodiscard]] bool LoadMapState(SavedMapState& map, SaveBuffer& buffer);
// Reads the map record into the live map of an applied load: the map is
// loaded first (events and pages from its file), then the saved state is
// laid over it. A save without layers keeps the file's size and layers and
// raises the layer-reload flag; events the map file no longer has are kept
// as page-less events and reported.
[[nodiscard]] bool LoadLiveMapState(SaveBuffer& buffer);

// The party record: the player, always five followers, their histories.
void SavePlayer(const Game_Player& player, SaveBuffer& buffer);
// Reads the party record. The first five stored followers fill the five;
// further ones are read and dropped; fewer leave the rest as they were.
[[nodiscard]] bool LoadPlayer(Game_Player& player, SaveBuffer& buffer, MapSaveReadForm form);

// Makes gPlayer a fresh player in place: the player and the follower
// records keep their addresses, which the sprites hold.
void ResetLivePlayer();

// The tileset id in the header of map `mapId`'s file, read without any
// report; -1 when the file cannot be read. Installed by the tests; the
// default reads the file named by the system database.
using MapTileSetIdReader = std::int32_t (*)(std::int32_t mapId);
void SetMapTileSetIdReader(MapTileSetIdReader reader);
