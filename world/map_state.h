// The current map and the player. Least form until the map and characters are
// built: no map is ever loaded, and the player stands nowhere.
#pragma once

#include <string>

#include "data/tile_sets.h"

struct MapState {
  // -1 while no map is loaded.
  int mapId = -1;
  TileSetList tileSets;
};

// Replaced by a fresh record at every title build.
extern MapState gMapState;

class Game_Character {
 public:
  virtual ~Game_Character() = default;
  // Re-evaluates the character after a change.
  virtual void Refresh() {}
  void SetGraphic(const std::string& fileName) { graphic_ = fileName; }
  // Applies the movement and pattern options of the basic information.
  void ApplyCharacterSettings() {}
  void ResetPattern() {}

 private:
  std::string graphic_;
};

class Game_Player : public Game_Character {};

// Replaced by a fresh player at every title build.
extern Game_Player gPlayer;
