// What the game scene draws the map with: character sprites, the tile
// drawer, panorama and fog, and the row-sorted character draw list. Least
// form until map drawing is built: nothing is loaded or drawn, and the draw
// list holds nothing.
#pragma once

#include <array>
#include <vector>

class Game_Character;

// The drawing object of one character; a copyable value bound to it.
class CharacterSprite {
 public:
  explicit CharacterSprite(Game_Character* character = nullptr) : character_(character) {}
  // Updates and draws the sprite once.
  void Draw() {}
  // Loads the character's images again.
  void LoadGraphics() {}
  Game_Character* Character() const { return character_; }

 private:
  Game_Character* character_;
};

// The tile layers of the current map.
struct TileMap {
  // Pass 0 the layers below the characters, 1 one upper row, 2 the topmost.
  void Draw(int /*pass*/, int /*row*/) {}
  // Loads the tileset's images again.
  void ReloadTileset() {}

  // Scroll position in pixels, set by the frame step from the map's.
  int scrollX = 0;
  int scrollY = 0;
};

// Loads the images of the current tileset again (the tile drawer's image
// drawing mode).
void LoadTilesetImages(TileMap& tileMap);

// The distant view behind the map.
struct PanoramaLayer {
  void UpdateScroll() {}
  void Draw() {}
};

// The fog over the map.
struct FogLayer {
  void UpdateScroll() {}
  void Draw() {}
};

// Draw-list items besides event indexes (0 or more): the player, follower i
// at kDrawItemFirstFollower - i, an upper tile row at kDrawItemTileRows or
// below (row r at kDrawItemTileRowBase - r), and the end of the list.
inline constexpr int kDrawItemEnd = -1;
inline constexpr int kDrawItemPlayer = -10;
inline constexpr int kDrawItemFirstFollower = -11;
inline constexpr int kDrawItemLastFollower = -19;
inline constexpr int kDrawItemTileRows = -20;
inline constexpr int kDrawItemTileRowBase = -1000;

// The characters in row order, interleaved with the upper tile rows.
struct CharacterDrawList {
  // Lower, middle and upper bands: rows of items.
  std::array<std::vector<std::vector<int>>, 3> bands;
  // Row slices per tile; fixed by the scene from the tile unit.
  int rowSlicesPerTile = 0;
  int cursor = 0;
};

// Fills the list for this frame.
void BeginCharacterDrawList(CharacterDrawList& list);
// The next item to draw; kDrawItemEnd after the last. `scrollPixelY` is the
// map's vertical scroll in pixels, brought into the map's height.
int NextCharacterDrawItem(CharacterDrawList& list, int scrollPixelY);
