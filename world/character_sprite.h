// The drawing object of one character: its sheet (or a tileset chip), its
// shadow and its overlay sheets, the cell chosen from direction, pattern and
// sheet layout, and the character's opacity, blend, bush, colour and flash
// under the map zoom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Game_Character;

class CharacterSprite {
 public:
  // Binds to `character` and draws once.
  explicit CharacterSprite(Game_Character* character = nullptr);

  // Reloads the images that changed.
  void LoadGraphics();
  // Updates and draws the sprite once.
  void Draw();
  // The set-variable command's sprite values: 0 columns, 1 rows, 2 cell.
  int QueryValue(int kind) const;
  Game_Character* Character() const { return character; }

  std::int32_t sheetHandle = -1;  // graphic-cache entry of the sheet
  std::int32_t cell = 0;
  std::int32_t shadowCell = 0;
  std::int32_t shadowHandle = -1;
  Game_Character* character = nullptr;
  std::int32_t screenX = 0;
  std::int32_t screenY = 0;
  std::int32_t priorityBonus = 0;
  std::int32_t baseY = 0;
  std::int32_t drawOpacity = 0;
  std::int32_t drawBlend = 0;
  std::int32_t loadedTileGraphic = -1;
  std::int32_t halfWidth = 0;
  std::int32_t height = 0;
  std::int32_t shadowHalfWidth = 0;
  std::int32_t shadowHeight = 0;
  std::string loadedFile;
  std::uint8_t visible = 1;
  std::uint8_t disabled = 0;
  std::int32_t cellWidth = 0;
  std::int32_t cellHeight = 0;
  std::int32_t sheetLayout = 0;
  std::int32_t columns = 6;
  std::int32_t shadowColumns = 0;
  std::vector<std::int32_t> overlayHandles;
  std::vector<std::string> overlayFiles;
  std::vector<std::int32_t> overlayHalfWidths;
  std::vector<std::int32_t> overlayHeights;
  std::vector<std::int32_t> overlayCellWidths;
  std::vector<std::int32_t> overlayCellHeights;

 private:
  // What was loaded, to tell what changed.
  std::int32_t loadedSheetKind_ = -100;
  bool loadedOnce_ = false;

  void LoadSheet();
  void LoadShadow(bool sheetReloaded);
  void LoadOverlays(bool reloadAll);
  int ChooseCell(int* shadow) const;
  void DrawCells(int element, int x, int y, int zoom, bool bush, int opacity, bool flashPass) const;
};

// Frees the sprite's vectors and name.
void DestroyCharacterSprite(CharacterSprite& sprite);
