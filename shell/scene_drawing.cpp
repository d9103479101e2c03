// The map part of a drawn frame, in its fixed layer order.
#include <cstddef>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "pictures/picture_list.h"
#include "platform/drawing/draw_state.h"
#include "presentation/game_system_state.h"
#include "shell/game_scene.h"
#include "world/map_state.h"

namespace {

// Draws the sprite the list names, when the scene has one for it: a damaged
// or stale list must not reach past the sprites.
void DrawSpriteAt(std::vector<CharacterSprite>& sprites, int index, const FrameStepCalls& calls) {
  // The index comes from the draw list, so it is checked against the vector's bounds before it is
  // used.
  if (index >= 0 && static_cast<std::size_t>(index) < sprites.size()) {
    calls.drawSprite(sprites[static_cast<std::size_t>(index)]);
  }
}

}  // namespace

int DrawListScrollOffset(int scrollQuarterPixelsY, int mapHeightTiles, int mapDrawMode) {
  const int range = mapHeightTiles * gTileSize;
  // A map without rows has nothing to bring the scroll into.
  if (range <= 0) return 0;
  // Quarter pixels become pixels here, and the remainder keeps the sign of the scroll: with range
  // 160, a scroll of -100 gives -25.
  int offset = (scrollQuarterPixelsY / 4) % range;
  // Mode 0 moves a negative offset into 0..range, so -25 becomes 135; mode 1 brings an offset past
  // the start of the last screenful down by whole ranges; any other mode keeps the remainder.
  if (mapDrawMode == 0) {
    while (offset < 0) offset += range;
  } else if (mapDrawMode == 1) {
    const int lastScreenful = (mapHeightTiles - gScreenHeight / gTileSize) * gTileSize;
    while (offset > lastScreenful) offset -= range;
  }
  return offset;
}

void DrawGameScene(GameScene& scene) {
  // Built on the first call and reused by every later one.
  static const FrameStepCalls calls = DefaultFrameStepCalls();
  DrawGameScene(scene, calls);
}

void DrawGameScene(GameScene& scene, const FrameStepCalls& calls) {
  calls.applyScreenTone(0, 0, nullptr);
  calls.drawPanorama(scene.panorama);
  calls.drawPictureLayer(-2);
  calls.applyScreenTone(0, 0, nullptr);

  const bool zoomed = gGameSystem.MapSmoothZoom == 1;
  // Smooth zoom changes the sampling for the base tile pass only; the picture layer then uses
  // gSmoothDrawing.
  if (zoomed) (void)SetTextureSampling(2);
  gAppState.tileDrawRowMarker = -99999;
  calls.drawTiles(scene.tileMap, 0, -1);

  (void)SetTextureSampling(gSmoothDrawing);
  calls.drawPictureLayer(-1);
  (void)SetTextureSampling(zoomed ? 1 : 0);

  calls.applyScreenTone(0, 0, nullptr);
  calls.beginDrawList(scene.drawList);
  DrawBrightness brightness;
  calls.applyScreenTone(0, 0, &brightness);

  const int offset =
      DrawListScrollOffset(gMapState.scrollY, gMapState.Height(), gGameSystem.ImageChipMode);
  // Only kDrawItemEnd leaves the loop, after the top tiles and the fog; an item that matches no
  // branch is skipped.
  for (;;) {
    (void)SetDrawBrightnessRgb(brightness.red, brightness.green, brightness.blue);
    const int item = calls.nextDrawItem(scene.drawList, offset);
    if (item >= 0) {
      DrawSpriteAt(scene.eventSprites, item, calls);
    } else if (item == kDrawItemPlayer) {
      calls.drawSprite(scene.playerSprite);
    } else if (item <= kDrawItemFirstFollower && item >= kDrawItemLastFollower) {
      // The first follower constant maps to index 0, and each lower value maps to the next
      // follower.
      DrawSpriteAt(scene.followerSprites, kDrawItemFirstFollower - item, calls);
    } else if (item <= kDrawItemTileRows) {
      calls.drawTiles(scene.tileMap, 1, kDrawItemTileRowBase - item);
    } else if (item == kDrawItemEnd) {
      calls.drawTiles(scene.tileMap, 2, -1);
      calls.drawFog(scene.fog);
      return;
    }
  }
}
