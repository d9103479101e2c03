// A figure on the map: the player, a follower or a map event.
//
// Units: positions (x, y) count half tiles, a character covering the 2 x 2
// half tiles from its position, its feet the lower row; drawn positions and
// the map scroll count quarter pixels; slides count whole pixels; directions
// are numpad digits (2 down, 4 left, 6 right, 8 up, 1, 3, 7, 9 diagonal; 0
// none). Per-frame counters advance by gFramePeriod.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/move_route.h"

class CharacterSprite;

// The sprite that draws a character: a back pointer the sprite rewrites
// every frame. A copied or moved character has none, so a restored copy
// never points at a sprite that is gone.
class SpriteLink {
 public:
  SpriteLink() = default;
  SpriteLink(CharacterSprite* sprite) : sprite_(sprite) {}  // NOLINT: pointer-like
  SpriteLink(const SpriteLink&) {}
  SpriteLink& operator=(const SpriteLink&) {
    sprite_ = nullptr;
    return *this;
  }
  SpriteLink& operator=(CharacterSprite* sprite) {
    sprite_ = sprite;
    return *this;
  }
  operator CharacterSprite*() const { return sprite_; }  // NOLINT: pointer-like
  CharacterSprite* operator->() const { return sprite_; }

 private:
  CharacterSprite* sprite_ = nullptr;
};

// Animation-counter thresholds per animation speed.
extern std::array<std::int32_t, 7> gAnimationIntervals;
// Adapts gAnimationIntervals to 5-pattern sheets once per run; the first
// character update calls it.
void AdaptAnimationIntervals();
// Restores the table and lets the adaptation run again (tests).
void ResetAnimationIntervals();

// The drawn position (quarter pixels) of a character standing at `cell`
// (half tiles) with `slide` (whole pixels), wrapped to 32 bits as a loaded
// save's far-off position is.
std::int32_t CellPixel(std::int32_t cell, std::int32_t slide);

inline constexpr std::int32_t kPlayerCharacterId = -2;
inline constexpr std::int32_t kFirstFollowerCharacterId = -3;

class Game_Character {
 public:
  Game_Character();
  virtual ~Game_Character() = default;
  Game_Character(const Game_Character&) = default;
  Game_Character(Game_Character&&) = default;
  Game_Character& operator=(const Game_Character&) = default;
  Game_Character& operator=(Game_Character&&) = default;

  // Re-evaluates the character after a change; non-zero keeps the current
  // page copy. Nothing for the player and followers.
  virtual void Refresh(int keepPage);

  void ApplyCharacterSettings();
  bool IsTurnedForTalk() const { return turnedForTalk != 0; }
  // Whether the drawn position differs from the cell's (stored in movingNow).
  bool UpdateMovingFlag();
  // Moving in any of the last three frames.
  bool IsMoving() const { return movingBefore || movingNow || movingTwoBefore; }
  bool IsJumping() const { return jumpFramesLeft > 0; }
  void ResetPattern();
  void TurnToPlayerForTalk();
  void RestoreTalkDirection();
  // Places the character; `inHalfTiles` false gives tiles. A position past
  // the map is reported and clamped onto it.
  void SetPosition(int x, int y, bool inHalfTiles);
  // Screen position in pixels before zoom (horizontal centre, foot line).
  int ScreenX(bool wrap) const;
  // Also gives the lower limit of the vertical wrap when asked.
  int ScreenY(bool wrap, int* lowerLimit = nullptr) const;
  int ScreenBaseY() const;
  int DrawPriorityBonus() const { return aboveAll ? 999 : 0; }
  std::uint8_t TileTag() const;
  void SetColorEffect(int value, int frames);
  void SetEffectValues(int amplitudeX, int amplitudeY, int count, int period);
  void SetFlashEffect(int color, int mode, int period);
  void TweenEffectValue(int target, int frames);
  // Sets the sheet, its kind from the name, and has every sprite reload.
  void SetGraphic(const std::string& file);
  void SetOverlayGraphic(const std::string& file, int slot);
  void SlideByPixels(int dx, int dy);
  // The per-frame effect timers: colour, flash, shake, opacity tween.
  void UpdateEffects();

  // Passability.
  bool CanPass(int x, int y, int direction) const;
  bool IsPositionFreeOfEvents(int x, int y) const;

  // Steps.
  void StepDown(bool turnFirst);
  void StepLeft(bool turnFirst);
  void StepRight(bool turnFirst);
  void StepUp(bool turnFirst);
  void StepDownLeft(bool turnFirst);
  void StepDownRight(bool turnFirst);
  void StepUpLeft(bool turnFirst);
  void StepUpRight(bool turnFirst);
  // One step in `direction` (1-4, 6-9); others do nothing.
  void StepInDirection(int direction, bool turnFirst);
  void StepRandom();
  void StepTowardPlayer();
  void StepTowardTarget(bool byCharacter, int idOrX, int y);
  void StepAwayFromPlayer();
  void StepForward();
  void StepBackward();
  void Jump(int dx, int dy);

  // Facing.
  void FaceDown();
  void FaceLeft();
  void FaceRight();
  void FaceUp();
  void FaceDownLeft();
  void FaceDownRight();
  void FaceUpLeft();
  void FaceUpRight();
  // Faces `direction` through the face operation of that direction.
  void FaceDirection(int direction);
  void TurnRight();
  void TurnLeft();
  void TurnRandomly();
  void FaceRandom();
  void FaceTowardPlayer();
  void FaceAwayFromPlayer();
  void FaceByAngle(int dx, int dy);

  // Per frame.
  void UpdateCharacter();
  void UpdateJumpMotion();
  void UpdateWalkMotion();
  void UpdateIdleCounters();
  void ResetMoveCounter() { moveCounter = 0; }
  // Sets a route that stands in for the page route until it ends, and runs
  // its first commands at once.
  void SetForcedMoveRoute(const MoveRoute& newRoute);

  // The player's step and slide histories (used on the player only).
  void RecordStep(int direction);
  void RecordLeaderSlide(int dx, int dy);

  std::string graphicFile;
  std::int32_t characterId = kPlayerCharacterId;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t pixelX = 0;
  std::int32_t pixelY = 0;
  std::int32_t tileGraphic = -1;
  std::int16_t opacity = 255;
  std::int16_t blendKind = 0;
  std::int16_t direction = 2;
  std::int16_t pattern = 1;
  std::int16_t restingPattern = 1;
  std::int16_t pageDirection = 2;
  std::int16_t sheetKind = 0;
  std::uint8_t forcedRoute = 0;
  std::uint8_t through = 0;
  std::uint8_t isPlayer = 0;
  std::uint8_t eightDirectionSheet = 0;
  std::int16_t moveKind = 0;
  std::int16_t moveSpeed = 3;
  std::int16_t animationSpeed = 2;
  std::int16_t moveFrequency = 6;
  std::int16_t animationStep = 0;
  std::int16_t walkBasePattern = 1;
  std::int32_t moveCounter = 0;
  std::int32_t jumpFramesLeft = 0;
  std::int32_t jumpHalf = 0;
  std::int32_t routeWait = 0;
  std::int32_t savedDirection = 0;
  MoveRoute route;
  MoveRoute pageRoute;
  std::int16_t routePosition = 0;
  std::int16_t pageRoutePosition = 0;
  std::uint8_t moveAnimation = 1;
  std::uint8_t stepAnimation = 0;
  std::uint8_t directionFixed = 0;
  std::uint8_t aboveAll = 0;
  std::uint8_t turnedForTalk = 0;
  std::int32_t stepSize = 1;
  std::uint8_t tallCollision = 0;
  std::uint8_t slideAlongWalls = 0;
  std::uint8_t diagonalFallbackOnce = 0;
  std::int16_t loadedShadow = -1;
  std::uint8_t erased = 0;
  std::uint8_t isFollower = 0;
  std::uint8_t stepped = 0;
  std::uint8_t movingNow = 0;
  std::uint8_t movingBefore = 0;
  std::int32_t heightOffset = 0;
  std::vector<std::int32_t> extraValues;
  std::int32_t cellWidth = 0;
  std::int32_t cellHeight = 0;
  std::int32_t colorEffect = 0;
  std::int32_t colorEffectFrames = 1;
  std::int32_t colorEffectLeft = 0;
  std::int32_t shakeX = 0;
  std::int32_t shakeY = 0;
  std::int32_t shakeCount = 0;
  std::int32_t shakePeriod = 1;
  std::int32_t shakeCounter = 0;
  std::int32_t shakeOffsetX = 0;
  std::int32_t shakeOffsetY = 0;
  std::int32_t flashColor = 0;
  std::int32_t flashPeriod = 0;
  std::int32_t flashPhase = 0;
  std::int32_t flashKind = 0;
  std::int32_t lastStepAxis = 0;
  std::int32_t movingTwoBefore = 0;
  std::vector<std::uint8_t> shadowNumbers = std::vector<std::uint8_t>(1);
  std::vector<std::int32_t> stepHistory;
  std::int32_t opacityTweenTarget = 0;
  std::int32_t opacityTweenStart = 0;
  std::int32_t opacityTweenLeft = 0;
  std::int32_t opacityTweenTotal = 0;
  std::vector<std::string> overlayFiles;
  std::int32_t fixedCell = 0;
  std::int32_t animateAtRest = 0;
  std::int32_t overlayChanged = 0;
  std::uint8_t maskDrawn = 0;
  SpriteLink sprite;
  std::int32_t slideX = 0;
  std::int32_t slideY = 0;
  std::uint8_t slidThisFrame = 0;
  std::int32_t slideCrossedCell = 0;
  std::int32_t slideTotalX = 0;
  std::int32_t slideTotalY = 0;
  std::int32_t motionTotalX = 0;
  std::int32_t motionTotalY = 0;
  std::int32_t motionX = 0;
  std::int32_t motionPrevX = 0;
  std::int32_t motionY = 0;
  std::int32_t motionPrevY = 0;
  std::vector<std::int32_t> slideHistoryX;
  std::vector<std::int32_t> slideHistoryY;
  std::uint8_t leaderSlid = 0;
  double animationCounter = 0.0;

 protected:
  // Called before each step in a direction; a map event tests its touch
  // start there while it walks on its own.
  virtual void BeforeStep(int /*direction*/) {}

 private:
  // Moves by (dx, dy) half tiles and tells the map's row index.
  void MoveBy(int dx, int dy);
  // A blocked-slide clean-up: while the slide is set and `direction` is
  // refused here, the slide becomes 0.
  void ClearSlideIfBlocked(int direction);
  void TakeOrthogonalStep(int direction, bool turnFirst);
  void TakeDiagonalStep(int direction, bool turnFirst);
  // Steps toward (toward) or away from (tx, ty) in half tiles.
  void StepRelativeTo(std::int64_t tx, std::int64_t ty, bool toward);
  void FaceRelativeToPlayer(bool toward);
  void AdvanceWalkCycle();
  // Whether the passability tests pass once, feet on row `y`.
  bool CanPassRound(int x, int y, int direction) const;
};

// Releases the character's strings, routes and vectors.
void DestroyCharacter(Game_Character& character);
