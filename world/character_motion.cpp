// The per-frame motion and animation of a character.
#include <algorithm>

#include "common/game_setup.h"
#include "presentation/game_system_state.h"
#include "world/game_character.h"
#include "world/move_route_runner.h"
#include "world/world_options.h"

// Each frame runs in this order: the position moves, effects update, the animation ticks, the move
// route runs, and then this frame's motion is shifted into the history fields.
void Game_Character::UpdateCharacter() {
  AdaptAnimationIntervals();
  // A jump in progress overrides walking and idling, even when the moving flag or a slide is set.
  if (jumpFramesLeft > 0) {
    UpdateJumpMotion();
  } else if (UpdateMovingFlag() || slidThisFrame) {
    UpdateWalkMotion();
  } else {
    UpdateIdleCounters();
  }

  UpdateEffects();

  // Pages and routes may store any byte as the speed; the stored value stays.
  const std::size_t speed = static_cast<std::size_t>(std::clamp<int>(animationSpeed, 0, 6));
  if (animationCounter > gAnimationIntervals[speed]) {
    // The walk cycle keeps going for stepping animation, for animation at rest, or within one
    // frame period of the last arrival or turn. Otherwise the pattern returns to the resting one
    // and the step counter restarts.
    if (stepAnimation || moveCounter <= gFramePeriod || animateAtRest != 0) {
      AdvanceWalkCycle();
    } else {
      pattern = restingPattern;
      animationStep = 0;
    }
    animationCounter = 0;
  }

  // The route waits in frame-period units, and a forced route runs only for non-player characters
  // once no wait is left.
  if (routeWait > 0) {
    routeWait -= gFramePeriod;
  } else if (!isPlayer && forcedRoute) {
    RunMoveRoute(*this);
  }

  // The history fields now hold this frame's values and the previous frame's, so motionX -
  // motionPrevX is the whole-pixel slide motion of the last frame.
  movingTwoBefore = movingBefore;
  movingBefore = movingNow;
  motionPrevX = motionX;
  motionPrevY = motionY;
  motionX = motionTotalX;
  motionY = motionTotalY;
}

void Game_Character::AdvanceWalkCycle() {
  // Under the simple-cycle option the pattern loops forward modulo count. With count 3 and base 1,
  // steps 1, 2, 0 give patterns 2, 0, 1.
  int count = PatternCount();
  const int base = walkBasePattern;
  if (WorldOption(kOptionSimpleCycle) != 0) {
    // A count the data leaves below 1 would divide by zero.
    if (count < 1) count = 3;
    animationStep = static_cast<std::int16_t>((animationStep + 1) % count);
    pattern = static_cast<std::int16_t>((base + animationStep) % count);
    return;
  }
  // Five patterns swing over eight steps around the base. With base 2 the patterns run 2, 3, 4, 3,
  // 2, 1, 0, 1.
  if (count == 5) {
    static constexpr int kOffsets[8] = {0, 1, 2, 1, 0, -1, -2, -1};
    animationStep = static_cast<std::int16_t>((animationStep + 1) % 8);
    pattern = static_cast<std::int16_t>(base + kOffsets[animationStep]);
    return;
  }
  // Every other count swings over four steps: base, base+1, base, base-1.
  static constexpr int kOffsets[4] = {0, 1, 0, -1};
  animationStep = static_cast<std::int16_t>((animationStep + 1) % 4);
  pattern = static_cast<std::int16_t>(base + kOffsets[animationStep]);
}

void Game_Character::UpdateJumpMotion() {
  // Each frame the position closes 1/(left+1) of the remaining gap, so it lands exactly on the
  // target when left reaches 0. Example: left 3, pixel 0 and target 80 give (0*3 + 80) / 4 = 20.
  const int left = std::max(0, jumpFramesLeft - gFramePeriod);
  jumpFramesLeft = left;
  // The target is in quarter pixels. x and y count half tiles, so one cell is gTileSize*2 quarter
  // pixels, and slide pixels count 4 each.
  const std::int64_t targetX = static_cast<std::int64_t>(x) * gTileSize * 2 + slideX * 4;
  const std::int64_t targetY = static_cast<std::int64_t>(y) * gTileSize * 2 + slideY * 4;
  pixelX =
      static_cast<std::int32_t>((static_cast<std::int64_t>(pixelX) * left + targetX) / (left + 1));
  pixelY =
      static_cast<std::int32_t>((static_cast<std::int64_t>(pixelY) * left + targetY) / (left + 1));
}

void Game_Character::UpdateWalkMotion() {
  // The step length for this frame: the speed-table entry for the move speed, times the frame
  // period.
  const int e = SpeedTableEntry(isPlayer || isFollower, moveSpeed) * gFramePeriod;
  const int targetX = CellPixel(x, slideX);
  const int targetY = CellPixel(y, slideY);
  // Steps are taken in 64 bits: a loaded save may put a character at the
  // edge of the int range, and a step never passes the target.
  const auto advance = [e](int percent, bool otherArrived) -> std::int64_t {
    return otherArrived ? e : std::max<std::int64_t>(1, std::int64_t{e} * percent / 100);
  };
  // The position is clamped at the target, so it never passes it.
  const auto towards = [](int from, int target, std::int64_t step) {
    return static_cast<int>(from < target ? std::min<std::int64_t>(target, from + step)
                                          : std::max<std::int64_t>(target, from - step));
  };
  // The axes are checked down, left, right, up. Each check reads the other axis as already updated
  // this frame, so an axis whose partner has just arrived moves at full speed.
  if (pixelY < targetY) {
    pixelY = towards(pixelY, targetY, advance(gGameSystem.DiagonalSpeedY, pixelX == targetX));
  }
  if (pixelX > targetX) {
    pixelX = towards(pixelX, targetX, advance(gGameSystem.DiagonalSpeedX, pixelY == targetY));
  }
  if (pixelX < targetX) {
    pixelX = towards(pixelX, targetX, advance(gGameSystem.DiagonalSpeedX, pixelY == targetY));
  }
  if (pixelY > targetY) {
    pixelY = towards(pixelY, targetY, advance(gGameSystem.DiagonalSpeedY, pixelX == targetX));
  }
  // While the character is still closing from the right with the vertical axis already arrived,
  // the one-shot diagonal fallback set by StepRelativeTo is cleared.
  if (pixelX > targetX && pixelY == targetY) {
    diagonalFallbackOnce = 0;
  }
  // moveCounter grows only once both axes have arrived, so it counts the time since the last
  // arrival, which the check in UpdateCharacter reads.
  if (pixelX == targetX && pixelY == targetY) moveCounter += gFramePeriod;
  if (moveAnimation) {
    animationCounter += gFramePeriod;
  } else if (stepAnimation) {
    // Stepping animation advances at three quarters of the normal rate.
    animationCounter += 0.75 * gFramePeriod;
  }
}

void Game_Character::UpdateIdleCounters() {
  // An idle character animates at rest only with animateAtRest 1 and move animation on.
  if (animateAtRest == 1 && moveAnimation) {
    animationCounter += gFramePeriod;
  } else if (stepAnimation) {
    animationCounter += 0.75 * gFramePeriod;
  } else if (pattern != restingPattern) {
    animationCounter += gFramePeriod;
  }
  // Idle frames always add to moveCounter, so it soon passes the frame period and ends the walk
  // cycle.
  moveCounter += gFramePeriod;
}
