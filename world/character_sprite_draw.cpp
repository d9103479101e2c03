// Drawing a character sprite: position, opacity and blend, bush, zoom,
// shadow, colour and flash.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "common/game_setup.h"
#include "common/int_range.h"
#include "common/settings_file.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "presentation/game_system_state.h"
#include "presentation/mask_layer.h"
#include "world/character_sprite.h"
#include "world/game_character.h"
#include "world/graphic_element.h"
#include "world/map_state.h"
#include "world/sprite_options.h"
#include "world/world_options.h"

namespace {

// Platform blend modes passed to SetBlendModeForDrawing: no blend, alpha and additive.
constexpr int kModeNone = 0;
constexpr int kModeAlpha = 1;
constexpr int kModeAdditive = 2;
// Character blend kinds 0..3 as platform modes.
constexpr std::array<int, 4> kKindModes = {kModeAlpha, 2, 3, 11};

// The window scale is taken as at least 1, so the divisions by it never divide by zero.
int Scale() { return std::max(gWindowScale, 1); }
// The zoom and its centre are any values events give: the zoom is taken at
// most 100 times either way and points are worked wide and kept this near, so
// that sizes and screen pixels stay within an int. Nothing that far shows.
constexpr int kLargestZoom = 10000;
constexpr std::int64_t kFarthestPoint = std::int64_t{1} << 24;

// Returns centre + (v - centre) * zoom / 100, worked in 64 bits. Example: v = 200, centre 160 and
// zoom 150 give 200 + 40 * 50 / 100 = 220.
int ZoomPoint(int v, int centre, int zoom) {
  const std::int64_t offset =
      std::clamp<std::int64_t>(std::int64_t{v} - centre, -kFarthestPoint, kFarthestPoint);
  const std::int64_t point = v + offset * (zoom - 100) / 100;
  return static_cast<int>(std::clamp(point, -kFarthestPoint, kFarthestPoint));
}

// Per channel offsets of the colour effect and the flash; 0 when neither runs.
struct Effect {
  bool active = false;
  std::array<int, 3> offset{};
};

// a is the colour effect's remaining share in thousandths (30 of 60 frames left gives 500), and f
// is the flash strength in thousandths.
Effect EffectOf(const Game_Character& c) {
  Effect e;
  if (c.colorEffectLeft < 1 && c.flashPeriod < 1) return e;
  e.active = true;
  // Each product wraps as the game's 32-bit arithmetic does: a loaded save
  // may hold any count, period or phase.
  const int a = c.colorEffectFrames < 1
                    ? 1
                    : WrapToInt32(std::int64_t{c.colorEffectLeft} * 1000) / c.colorEffectFrames;
  const int period = std::max(c.flashPeriod, 1);
  int f = 0;
  if (c.flashPeriod >= 1) {
    // Flash kind 0 uses the distance between phase and period, and other kinds use period - phase.
    // Example: period 20 and phase 5 give 15, so f = 750.
    const int apart =
        c.flashKind == 0
            ? WrapToInt32(std::llabs(WrapToInt32(std::int64_t{c.flashPhase} - c.flashPeriod)))
            : WrapToInt32(std::int64_t{c.flashPeriod} - c.flashPhase);
    f = WrapToInt32(std::int64_t{apart} * 1000) / period;
  }
  for (int i = 0; i < 3; ++i) {
    // i = 0 reads bits 16..23 of the colour, i = 1 bits 8..15, and i = 2 bits 0..7.
    const int shift = 16 - 8 * i;
    const int colour = (c.colorEffect >> shift) & 0xFF;
    // A channel value of 100 leaves the colour unchanged. Example: with a = 1000, 200 gives +255
    // and 0 gives -255.
    int offset =
        c.colorEffectLeft >= 1
            ? static_cast<int>(2.55 * (WrapToInt32(std::int64_t{a} * (colour - 100)) / 1000))
            : 0;
    if (c.flashPeriod >= 1) {
      const int flash = (c.flashColor >> shift) & 0xFF;
      offset += static_cast<int>(2.55 * (WrapToInt32(std::int64_t{f} * (flash - 100)) / 1000));
    }
    e.offset[static_cast<std::size_t>(i)] = offset;
  }
  return e;
}

// Draws element `graph` into (x1, y1)-(x2, y2); on a bush its lowest
// `bushHeight` screen pixels (the source's lowest `bushSource`) apart.
struct CellDraw {
  int x1, y1, x2, y2;
  int sourceWidth, sourceHeight;
  int bushHeight, bushSource;
};

// Without a bush the cell is drawn whole under the blend already set by the caller. On a bush the
// upper part uses the upper mode and the lower part the bush mode.
void DrawSplit(int graph, const CellDraw& d, bool bush, int bushMode, int bushParam, int upperMode,
               int upperParam) {
  if (graph < 0) return;
  if (!bush) {
    (void)DrawGraphStretched(d.x1, d.y1, d.x2, d.y2, graph, 1);
    return;
  }
  // The split never rises above the top of the cell, and the source split never goes below 0.
  const int split = std::max(d.y1, d.y2 - d.bushHeight);
  const int sourceSplit = std::max(0, d.sourceHeight - d.bushSource);
  (void)SetBlendModeForDrawing(upperMode, upperParam);
  (void)DrawGraphPartStretched(d.x1, d.y1, d.x2, split, 0, 0, d.sourceWidth, sourceSplit, graph, 1);
  (void)SetBlendModeForDrawing(bushMode, bushParam);
  (void)DrawGraphPartStretched(d.x1, split, d.x2, d.y2, 0, sourceSplit, d.sourceWidth,
                               d.sourceHeight - sourceSplit, graph, 1);
}

}  // namespace

void CharacterSprite::Draw() {
  // Images are checked on every draw, so a changed file or shadow shows on the next frame.
  if (character == nullptr) return;
  LoadGraphics();
  Game_Character& c = *character;
  c.sprite = this;
  if (disabled != 0) return;
  SetMaskUse(c.maskDrawn);

  // A sheet takes its cell from ChooseCell. A tileset chip uses element tileGraphic + 1 and leaves
  // shadowCell as it was.
  if (c.tileGraphic < 0) {
    cell = ChooseCell(&shadowCell);
  } else {
    cell = c.tileGraphic + 1;
  }
  screenX = c.ScreenX(true) + gMapState.swayOffsetX;
  screenY = WrapToInt32(std::int64_t{c.ScreenY(true)} + gMapState.swayOffsetY);
  baseY = c.ScreenBaseY() + gMapState.swayOffsetY;
  priorityBonus = c.DrawPriorityBonus();
  const int soft = gSoftMode != 0 ? 1 : 0;
  // The tweened effect value adds to the opacity.
  const std::int64_t span = static_cast<std::int64_t>(c.opacityTweenTarget) - c.opacityTweenStart;
  const std::int64_t tween =
      c.opacityTweenTarget - span * c.opacityTweenLeft / std::max(c.opacityTweenTotal, 1);
  drawOpacity = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::min<int>(c.opacity, 255 - soft) + tween, -1, 100000));
  drawBlend = c.blendKind;
  if (drawOpacity <= 0 || sheetHandle < 0) return;

  // A character shows the bush only on a bush cell, while not jumping and not lifted.
  const bool bush = gMapState.IsBushCell(c.x, c.y) && !c.IsJumping() && c.heightOffset < 1;
  const int kind = std::clamp<int>(drawBlend, 0, 3);
  const int bushOpacity = bush ? drawOpacity / 3 : drawOpacity;
  // Kind 0 at full opacity and off a bush draws with no blend. Every other case uses the kind's
  // mode.
  const int mode = kind == 0 && drawOpacity >= 255 && !bush
                       ? kModeNone
                       : kKindModes[static_cast<std::size_t>(kind)];

  const int zoom = std::clamp(gMapState.zoomPercent, -kLargestZoom, kLargestZoom);
  const int tile = gTileSize;
  int x = ZoomPoint(screenX, gMapState.zoomX, zoom);
  int y = ZoomPoint(screenY, gMapState.zoomY, zoom);
  int base = ZoomPoint(baseY, gMapState.zoomY, zoom);
  // These full zoomed cell sizes are used only to cull off-screen sprites.
  const int w = cellWidth * zoom / 100;
  const int h = cellHeight * zoom / 100;
  const int gameWidth = gScreenWidth / Scale();
  const int gameHeight = gScreenHeight / Scale();
  // Sprites are culled with a one-tile margin, and the base may sit up to four tiles above the
  // top.
  if (x + w < -tile || x - w > gameWidth + tile || base < -4 * tile || y - h > gameHeight + tile) {
    return;
  }
  // The draw offset is applied after culling, so it does not affect which sprites are skipped.
  y += gGameSystem.CharacterDrawOffset;
  base += gGameSystem.CharacterDrawOffset;
  const int s = Scale();

  if (shadowHandle >= 0 && WorldOption(kOptionShadows) == 1) {
    const int count = GraphicElementCount(shadowHandle);
    // The shadow cell is kept within 1..count - 1.
    const int element = std::clamp(shadowCell, 1, std::max(count - 1, 1));
    const int sw = shadowHalfWidth * zoom / 100;
    const int sh = shadowHeight * zoom / 100;
    // The shadow shrinks as the character is lifted. Example: sw = 16 and a lift of 32 give a
    // vertical inset of min(8, 4) = 4 and a horizontal inset of min(12, 8) = 8.
    const int lift = std::max(0, c.heightOffset);
    const int a = std::min(sw / 2, lift / 8);
    const int b = std::min(4 * sw / 5, lift / 4);
    (void)SetBlendModeForDrawing(mode, bushOpacity);
    (void)DrawGraphStretched((x - sw + b) * s, (base - sh + a) * s, (x + sw - b) * s,
                             (base - a) * s, GraphicElement(shadowHandle, element), 1);
  }

  const Effect effect = EffectOf(c);
  // Negative offsets darken the first pass through the brightness, and positive offsets are added
  // in a second, additive pass. Example: -100 gives brightness 155, and +60 adds 60 in the flash
  // pass.
  if (effect.active) {
    (void)SetDrawBrightnessRgb(255 + std::min(effect.offset[0], 0),
                               255 + std::min(effect.offset[1], 0),
                               255 + std::min(effect.offset[2], 0));
  }
  (void)SetBlendModeForDrawing(mode, bushOpacity);
  DrawCells(cell, x, y, zoom, bush, drawOpacity, false);
  if (effect.active) {
    (void)SetDrawBrightnessRgb(std::clamp(effect.offset[0], 0, 255),
                               std::clamp(effect.offset[1], 0, 255),
                               std::clamp(effect.offset[2], 0, 255));
    (void)SetBlendModeForDrawing(kModeAdditive, 255);
    DrawCells(cell, x, y, zoom, bush, drawOpacity, true);
    (void)SetDrawBrightnessRgb(255, 255, 255);
    gGameSystem.ApplyScreenTone(0, 0, nullptr);
  }
}

void CharacterSprite::DrawCells(int element, int x, int y, int zoom, bool bush, int opacity,
                                bool flashPass) const {
  const int s = Scale();
  const int kind = std::clamp<int>(drawBlend, 0, 3);
  // The flash pass draws the bush part at full opacity. The normal pass draws it at a third.
  const int bushParam = flashPass ? opacity : (bush ? opacity / 3 : opacity);
  const int bushMode = flashPass ? kModeAdditive
                       : (kind == 0 && opacity >= 255 && !bush)
                           ? kModeNone
                           : kKindModes[static_cast<std::size_t>(kind)];
  // Above the bush line the mode is kind + 1, or additive at 255 for the flash pass.
  const int upperMode = flashPass ? kModeAdditive : kind + 1;
  const int upperParam = flashPass ? 255 : opacity;
  const int bushSource = gTileSize / 2;
  // The bush covers half a tile of the source, zoomed and scaled to screen pixels.
  const int bushHeight = bushSource * zoom / 100 * s;
  const auto one = [&](int entry, int halfW, int cellH, int sourceW, int sourceH) {
    const int hw = halfW * zoom / 100;
    const int ch = cellH * zoom / 100;
    // Each cell is anchored by its bottom centre at (x, y).
    const CellDraw d{(x - hw) * s, (y - ch) * s, (x + hw) * s, y * s,
                     sourceW,      sourceH,      bushHeight,   bushSource};
    DrawSplit(GraphicElement(entry, element), d, bush, bushMode, bushParam, upperMode, upperParam);
  };
  // The base sheet is drawn first, then each overlay in order with the same element. Overlays that
  // failed to load are skipped.
  one(sheetHandle, halfWidth, height, cellWidth, cellHeight);
  for (std::size_t i = 0; i < overlayHandles.size(); ++i) {
    if (overlayHandles[i] < 0) continue;
    one(overlayHandles[i], overlayHalfWidths[i], overlayHeights[i], overlayCellWidths[i],
        overlayCellHeights[i]);
  }
}
