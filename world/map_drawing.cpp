// Least map drawing until map drawing is built.
#include "world/map_drawing.h"

void LoadTilesetImages(TileMap& /*tileMap*/) {}

void BeginCharacterDrawList(CharacterDrawList& list) { list.cursor = 0; }

int NextCharacterDrawItem(CharacterDrawList& /*list*/, int /*scrollPixelY*/) {
  return kDrawItemEnd;
}
