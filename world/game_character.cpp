// The character record: defaults, settings, placing, screen positions,
// graphics and the per-character effects.
#include "world/game_character.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/int_range.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "world/map_state.h"
#include "world/world_options.h"

namespace {
// The frames of a shake's two half swings, held to the int range.
int HalfSwingsOf(int period) {
  // This is two half swings of `period` frames each, capped so that a huge period does not
  // overflow.
  return static_cast<int>(std::min<std::int64_t>(2 * std::int64_t{period}, INT_MAX));
}

constexpr std::array<std::int32_t, 7> kAnimationIntervals = {0, 6, 10, 16, 24, 60, 84};
bool gAnimationIntervalsAdapted = false;

// Quarter pixels to screen pixels: rounded up, toward zero below 0.
// A position in quarter pixels relative to the view, on the screen: the
// difference is taken wide (a damaged save may hold any position).
int QuarterToScreen(std::int64_t position, std::int64_t view) {
  const std::int64_t v = position - view;
  // Positive differences round up and negative ones truncate toward zero: 5 gives 2 and -5 gives
  // -1.
  return static_cast<int>(v >= 0 ? (v + 3) / 4 : v / 4);
}

// `value` raised by whole `period`s to `limit` or just above, as adding one
// period at a time would.
int RaisedTo(int value, int limit, int period) {
  if (value >= limit) return value;
  const std::int64_t below = std::int64_t{limit} - value;
  // With value -7, limit 0 and period 5, the gap of 7 rounds up to 10, giving 3.
  return static_cast<int>(value + (below + period - 1) / period * period);
}

// A window scale below 1 counts as 1.
int GameScreenWidth() { return gScreenWidth / std::max(gWindowScale, 1); }

}  // namespace

std::array<std::int32_t, 7> gAnimationIntervals = kAnimationIntervals;

void AdaptAnimationIntervals() {
  // The table is adapted once until ResetAnimationIntervals clears the flag. The flag is set even
  // when the pattern count is not 5, so a later change of pattern count takes effect only after a
  // reset.
  if (gAnimationIntervalsAdapted) return;
  gAnimationIntervalsAdapted = true;
  if (PatternCount() != 5) return;
  // Entries 1 to 4 are halved, so 6 becomes 3 and 10 becomes 5; entry 0 stays 0.
  for (std::size_t i = 1; i <= 4; ++i) gAnimationIntervals[i] /= 2;
  gAnimationIntervals[5] = 2 * 60 / 3;
  gAnimationIntervals[6] = 84 * 3 / 4;
}

void ResetAnimationIntervals() {
  gAnimationIntervals = kAnimationIntervals;
  gAnimationIntervalsAdapted = false;
}

Game_Character::Game_Character() {
  // Sheets with five patterns start on pattern 2.
  if (PatternCount() == 5) pattern = restingPattern = walkBasePattern = 2;
  eightDirectionSheet = WorldOption(kOptionSheetDirections) == 8 ? 1 : 0;
  // The empty graphic also sets sheetKind to 0 and flags event graphics for reloading.
  SetGraphic("");
  ApplyCharacterSettings();
}

void Game_Character::Refresh(int /*keepPage*/) {}

void Game_Character::ApplyCharacterSettings() {
  tallCollision = WorldOption(kOptionCollisionHeight) == 1 ? 1 : 0;
  stepSize = MovementUnitOption() == 1 ? 2 : 1;
  if (PatternCount() == 3) walkBasePattern = restingPattern = 1;
  if (PatternCount() == 5) walkBasePattern = restingPattern = 2;
}

std::int32_t CellPixel(std::int32_t cell, std::int32_t slide) {
  // A cell is gTileSize x 2 units and a slide unit is 4, with the sum wrapped to 32 bits.
  return WrapToInt32(std::int64_t{cell} * gTileSize * 2 + std::int64_t{slide} * 4);
}

bool Game_Character::UpdateMovingFlag() {
  const int cellX = CellPixel(x, slideX);
  const int cellY = CellPixel(y, slideY);
  // Any difference from the cell's home position plus its slide means the figure is still
  // travelling between cells.
  movingNow = (pixelX != cellX || pixelY != cellY) ? 1 : 0;
  return movingNow != 0;
}

void Game_Character::ResetPattern() {
  // The pattern goes back to rest only when some animation is on.
  if (moveAnimation || stepAnimation) pattern = restingPattern;
  savedDirection = 0;
  animationCounter = 0;
}

void Game_Character::TurnToPlayerForTalk() {
  // A second call before RestoreTalkDirection keeps the first saved direction, so the restore
  // returns the facing from before the talk.
  if (turnedForTalk) return;
  savedDirection = direction;
  FaceTowardPlayer();
  turnedForTalk = 1;
}

void Game_Character::RestoreTalkDirection() {
  if (!turnedForTalk) return;
  turnedForTalk = 0;
  // A fixed direction, or a saved direction of 0 as ResetPattern and SetPosition leave it, keeps
  // the current facing.
  if (!directionFixed && savedDirection != 0) direction = static_cast<std::int16_t>(savedDirection);
}

void Game_Character::SetPosition(int px, int py, bool inHalfTiles) {
  const int unit = inHalfTiles ? 2 : 1;
  const int width = gMapState.Width();
  const int height = gMapState.Height();
  // Only coordinates at or past the far edge are reported and clamped.
  if (px / unit >= width || py / unit >= height) {
    ReportError(FormatText(TranslateTextUtf8(u"エラー：キャラクター%dをマップ外[X%d Y%d](Map%d)に"
                                             u"場所移動させようとしました"),
                           {characterId, px, py, gMapState.mapId}),
                FormatText(TranslateTextUtf8(u"強制的にマップ内におさめます、このマップ最大位置は["
                                             u"%d,%d]です"),
                           {width - 1, height - 1}),
                "");
    // The last tile in the unit of the call.
    px = std::min(px, (width - 1) * unit);
    py = std::min(py, (height - 1) * unit);
  }
  // A map without cells has no place but 0 on that axis.
  x = width > 0 ? (px % (2 * width)) * (3 - unit) : 0;
  y = height > 0 ? (py % (2 * height)) * (3 - unit) : 0;
  // The pixel position is placed exactly on the cell and the slide cleared, so UpdateMovingFlag
  // sees no motion.
  pixelX = x * gTileSize * 2;
  pixelY = y * gTileSize * 2;
  slideX = slideY = 0;
  savedDirection = 0;
  // The row index is told after the cell is set, since it files by the new x and y.
  gMapState.NoteCharacterMoved(*this);
}

int Game_Character::ScreenX(bool wrap) const {
  // The position is the offset from the horizontal scroll, moved right by half a tile.
  int value = QuarterToScreen(pixelX, gMapState.scrollX) + gTileSize / 2;
  if (gMapState.loopX) {
    const int mapWidth = gMapState.Width() * gTileSize;
    // On a looping map a position left of the screen is raised by whole map widths to 0 or above.
    // It then loses one width if it lies past the screen's right edge plus half of the map's
    // excess over the screen width.
    if (wrap && mapWidth > 0) value = RaisedTo(value, 0, mapWidth);
    const int screenWidth = GameScreenWidth();
    if (value > screenWidth + std::max(0, (mapWidth - screenWidth) / 2)) value -= mapWidth;
  }
  return value + shakeOffsetX;
}

namespace {

int VerticalLowerLimit() {
  if (gGameSystem.MapExtendedView >= 1) {
    // Only a first view row below -1 gives a limit under 0.
    return std::min(0, gTileSize * (gAppState.mapViewFirstRow + 1) * 4);
  }
  return 0;
}

}  // namespace

int Game_Character::ScreenY(bool wrap, int* lowerLimit) const {
  const int offJump = std::abs(jumpFramesLeft - jumpHalf);
  // The arc is 0 when jumpFramesLeft is 0 or twice jumpHalf, and most negative midway. With
  // jumpHalf 8 at the middle and gTileSize 16, it is -64 x 3 / 10 = -19, which lifts the figure.
  const std::int64_t arc = (static_cast<std::int64_t>(offJump) * offJump -
                            static_cast<std::int64_t>(jumpHalf) * jumpHalf) *
                           3 / std::max(160 / gTileSize, 1);
  // The height may come from a variable: the sum wraps as the game's own 32-bit arithmetic does.
  int value = WrapToInt32(arc + QuarterToScreen(pixelY, gMapState.scrollY) + gTileSize -
                          std::int64_t{heightOffset});
  const int limit = VerticalLowerLimit();
  if (gMapState.loopY) {
    const int mapHeight = gMapState.Height() * gTileSize;
    // The position is raised by whole map heights to the limit or above, then loses one height if
    // it passes the map height, unless that would put it at or under the limit.
    if (wrap && mapHeight > 0) value = RaisedTo(value, limit, mapHeight);
    if (value > mapHeight) {
      value -= mapHeight;
      if (value <= limit) value += mapHeight;
    }
  }
  // The limit is handed back so callers can compare against the same bound.
  if (lowerLimit != nullptr) *lowerLimit = limit;
  return WrapToInt32(std::int64_t{value} + shakeOffsetY);
}

int Game_Character::ScreenBaseY() const {
  int value = QuarterToScreen(pixelY, gMapState.scrollY) + gTileSize;
  if (gMapState.loopY) {
    const int limit = VerticalLowerLimit();
    const int mapHeight = gMapState.Height() * gTileSize;
    if (mapHeight > 0) {
      value = RaisedTo(value, limit, mapHeight);
      // Unlike ScreenY, the first fold is measured against the map height less the scroll in
      // screen pixels, and a final fold follows.
      if (value > mapHeight - gMapState.scrollY / 4) value -= mapHeight;
      if (value <= limit) value += mapHeight;
      if (value > mapHeight) value -= mapHeight;
    }
  }
  return value + shakeOffsetY;
}

std::uint8_t Game_Character::TileTag() const { return gMapState.TagAt(x, y); }

void Game_Character::SetColorEffect(int value, int frames) {
  colorEffect = value;
  // Total and remaining frames start equal, so their ratio tracks the effect's progress.
  colorEffectFrames = colorEffectLeft = frames;
}

void Game_Character::SetEffectValues(int amplitudeX, int amplitudeY, int count, int period) {
  shakeX = amplitudeX;
  shakeY = amplitudeY;
  shakeCount = count;
  // A period of at least 1 keeps the shake's divisions valid.
  shakePeriod = std::max(period, 1);
  shakeCounter = HalfSwingsOf(shakePeriod);
}

void Game_Character::SetFlashEffect(int color, int mode, int period) {
  flashColor = color;
  flashPeriod = period;
  flashPhase = 0;
  flashKind = mode;
}

void Game_Character::TweenEffectValue(int target, int frames) {
  // The new tween starts from wherever the current one has reached: start 0, target 100 and 10 of
  // 40 frames left give 75.
  opacityTweenStart = static_cast<std::int32_t>(
      opacityTweenTarget - static_cast<std::int64_t>(opacityTweenTarget - opacityTweenStart) *
                               opacityTweenLeft / std::max(opacityTweenTotal, 1));
  opacityTweenTarget = target;
  opacityTweenLeft = opacityTweenTotal = frames;
}

void Game_Character::SetGraphic(const std::string& file) {
  graphicFile = file;
  const auto holds = [&file](const char* a, const char* b) {
    return file.find(a) != std::string::npos || file.find(b) != std::string::npos;
  };
  sheetKind = 0;
  // The checks run in order, so a later match overrides an earlier one; a name holding both
  // "TX.png" and "$.png" gets -1.
  if (holds("T.png", "T.PNG")) sheetKind = 1;
  if (holds("TX.png", "TX.PNG")) sheetKind = 2;
  if (holds("$.png", "$.PNG")) sheetKind = -1;
  gAppState.eventGraphicsReload = 1;
}

void Game_Character::SetOverlayGraphic(const std::string& file, int slot) {
  // Slots outside 1 to 5 are clamped, and trailing empty names are trimmed, so emptying the last
  // slot shortens the list.
  slot = std::clamp(slot, 1, 5);
  if (overlayFiles.size() < static_cast<std::size_t>(slot)) overlayFiles.resize(slot);
  overlayFiles[static_cast<std::size_t>(slot - 1)] = file;
  overlayChanged = 1;
  while (!overlayFiles.empty() && overlayFiles.back().empty()) overlayFiles.pop_back();
}

void Game_Character::UpdateEffects() {
  if (colorEffectLeft > 0) --colorEffectLeft;
  if (flashPeriod > 0) {
    // In 64 bits: a loaded save may hold any period or phase.
    const std::int64_t cycle =
        flashKind == 0 ? 2 * std::int64_t{flashPeriod} : std::int64_t{flashPeriod};
    // Kind 0 cycles over twice the period, so the phase runs from 0 to 2 x period - 1.
    flashPhase = WrapToInt32((std::int64_t{flashPhase} + 1) % cycle);
  }
  if (shakeCount < 1) {
    shakeOffsetX = shakeOffsetY = 0;
  } else {
    // In 64 bits, wrapped as the game's 32-bit sums: an event may give any
    // amplitude and period.
    const std::int64_t g = shakeCounter;
    const std::int64_t p = shakePeriod;
    // Odd counts swing positive and even counts negative, so each step of shakeCount flips the
    // side.
    const std::int64_t sign = (shakeCount % 2 != 0) ? 1 : -1;
    const auto triangle = [g, p, sign](std::int64_t amplitude) {
      return WrapToInt32(
          sign * WrapToInt32(g < p ? amplitude * g / p : amplitude - (g - p) * amplitude / p));
    };
    shakeOffsetX = triangle(shakeX);
    shakeOffsetY = triangle(shakeY);
    if (--shakeCounter <= 0) {
      // Counts of 100000 or more alternate between two neighbouring values (100000 and 100001)
      // instead of running down, so the shake does not end.
      if (shakeCount >= 100000) {
        shakeCount += (shakeCount % 2 == 0) ? 1 : -1;
      } else {
        --shakeCount;
      }
      shakeCounter = HalfSwingsOf(shakePeriod);
    }
  }
  if (opacityTweenLeft > 0) --opacityTweenLeft;
}

void DestroyCharacter(Game_Character& character) {
  // Assigning empty objects and shrinking the string gives up their storage; every other field
  // keeps its value.
  character.graphicFile.clear();
  character.graphicFile.shrink_to_fit();
  character.route = MoveRoute{};
  character.pageRoute = MoveRoute{};
  character.extraValues = {};
  character.shadowNumbers = {};
  character.stepHistory = {};
  character.overlayFiles = {};
  character.slideHistoryX = {};
  character.slideHistoryY = {};
}
