// The current map and the characters on it. Least form until the map and
// characters are built: a map load only takes the map id, nothing moves, and
// the player stands nowhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/tile_sets.h"
#include "world/common_event_runner.h"

struct MapState {
  // -1 while no map is loaded.
  int mapId = -1;
  // Scroll position in quarter pixels.
  int scrollX = 0;
  int scrollY = 0;
  // Set to have the map events re-evaluate their pages at the next update.
  std::uint8_t refreshEvents = 0;
  // The parallel common events of the map, in list order.
  std::vector<CommonEventRunner> commonEventRunners;
  TileSetList tileSets;
  // The map's height in tiles.
  int height = 0;

  // One frame of the map: refresh, scrolling, sway, zoom, then every event.
  void Update() {}
  int Height() const { return height; }
};

// Replaced by a fresh record at every title build.
extern MapState gMapState;

// Test play: reads the changed data files again (map, tilesets, the user and
// system databases, common events), keeping the scroll position.
void ReloadTestPlayData();

class Game_Character {
 public:
  virtual ~Game_Character() = default;
  // Re-evaluates the character after a change.
  virtual void Refresh() {}
  void SetGraphic(const std::string& fileName) { graphicFile = fileName; }
  // Applies the movement and pattern options of the basic information.
  void ApplyCharacterSettings() {}
  void ResetPattern() {}

  // Set to have the character's sprite load its graphics again.
  std::uint8_t graphicsReload = 0;
  // The shadow number whose graphic the sprite holds; -1 has it loaded anew.
  std::int16_t loadedShadow = -1;

  // The sheet image file, below the data folder.
  std::string graphicFile;
  // Position in half tiles.
  int x = 0;
  int y = 0;
  // Numeric-keypad direction.
  std::int16_t direction = 2;
  // 1 when the sheet holds eight directions.
  std::uint8_t eightDirectionSheet = 0;
  // Pixels the figure is drawn higher.
  int heightOffset = 0;
  // Slide offsets in pixels.
  int slideX = 0;
  int slideY = 0;
  // The first entry is the shadow graphic number.
  std::vector<std::uint8_t> shadowNumbers{0};
};

class Game_Event : public Game_Character {};

inline constexpr int kFollowerCount = 5;

class Game_Player : public Game_Character {
 public:
  // Puts every follower on the player's position.
  void GatherFollowers() {}

  std::array<Game_Character, kFollowerCount> followers;
};

// Replaced by a fresh player at every title build.
extern Game_Player gPlayer;
// The map's events in order.
extern std::vector<Game_Event> gMapEvents;

// Set around the one map update that follows a saved game being applied, so
// that the events keep their restored look.
extern int gRestorePass;

// Loads the map into gMapState with its events and parallel common events;
// on failure sets gSceneNumber to -1. Least: takes the map id, no events.
void LoadMap(int mapId);
// Starts the loaded map's background music and background sound.
void StartMapSounds();
// Reads the map file again and replaces only the tile layers.
void ReloadMapLayers(int mapId);
// Places the character (x, y in half tiles) and centres the view on it.
void PlaceCharacterAndCenter(Game_Character& character, int x, int y);
