// Steps of one character: the eight directions with their wall-sliding
// fallbacks, random steps, steps toward and away from a target, forward
// and backward, and jumps.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/game_random.h"
#include "common/game_setup.h"
#include "data/map_data.h"
#include "world/map_state.h"
#include "world/world_options.h"

namespace {

// Draws from the shared random sequence and keeps only the bits in `mask`, advancing the sequence
// on each call.
int RandomBits(std::uint32_t mask) {
  return static_cast<int>(GameRandom(kGameRandomAdvance) & mask);
}

// A character's position rounded up by a half tile on an axis where it has
// slid a quarter tile or more.
int RoundedX(const Game_Character& c) { return c.x + (c.slideX >= gTileSize / 4 ? 1 : 0); }
// Example with a tile size of 16: slideY 4 or more rounds y up by one half tile.
int RoundedY(const Game_Character& c) { return c.y + (c.slideY >= gTileSize / 4 ? 1 : 0); }

// Farther than any map reaches, and far from the integer range's end.
constexpr std::int64_t kFarthestJump = 1 << 24;

// Each row holds a diagonal, then its vertical part, then its horizontal part.
constexpr int kDiagonals[4][3] = {{1, 2, 4}, {3, 2, 6}, {7, 8, 4}, {9, 8, 6}};

}  // namespace

// Moves by half tiles and tells the map on every call, even for a zero move.
void Game_Character::MoveBy(int dx, int dy) {
  x += dx;
  y += dy;
  gMapState.NoteCharacterMoved(*this);
}

// Clears the slide on d's axis (vertical for 2 and 8) when there is one and the cell does not pass
// toward d, snapping back to the cell's start.
void Game_Character::ClearSlideIfBlocked(int d) {
  std::int32_t& slide = (d == 2 || d == 8) ? slideY : slideX;
  if (slide >= 1 && !CanPass(x, y, d)) slide = 0;
}

void Game_Character::TakeOrthogonalStep(int d, bool turnFirst) {
  // With turnFirst the character faces d even when the step is blocked.
  if (turnFirst) FaceDirection(d);
  if (!CanPass(x, y, d)) {
    // A blocked step left or up clears the slide on that axis. A blocked step right or down keeps
    // it.
    if (d == 4) slideX = 0;
    if (d == 8) slideY = 0;
    return;
  }
  FaceDirection(d);
  // Moves stepSize half tiles along d, for example -stepSize in x for d = 4.
  const int s = stepSize;
  MoveBy(d == 4 ? -s : d == 6 ? s : 0, d == 8 ? -s : d == 2 ? s : 0);
  moveCounter = 0;
  if (isPlayer) RecordStep(d);
  lastStepAxis = d;
  // After stepping down or right, a slide into a cell that does not pass onward is cleared.
  if (d == 2) ClearSlideIfBlocked(2);
  if (d == 6) ClearSlideIfBlocked(6);
}

void Game_Character::TakeDiagonalStep(int d, bool turnFirst) {
  // Down-left parts are the default when d is not a diagonal.
  int v = 2;
  int h = 4;
  for (const auto& row : kDiagonals) {
    if (row[0] == d) {
      v = row[1];
      h = row[2];
    }
  }
  if (turnFirst) FaceDirection(d);
  const int s = stepSize;
  const int vy = v == 2 ? s : -s;
  const int hx = h == 6 ? s : -s;
  // The diagonal step needs both orthogonal moves from here and from each neighbour, so it never
  // cuts a blocked corner.
  const bool diagonal =
      CanPass(x, y, v) && CanPass(x, y + vy, h) && CanPass(x, y, h) && CanPass(x + hx, y, v);
  int taken = 0;
  if (diagonal) {
    lastStepAxis = d;
    FaceDirection(d);
    MoveBy(hx, vy);
    moveCounter = 0;
    if (isPlayer) RecordStep(d);
    taken = d;
  } else if (slideAlongWalls || diagonalFallbackOnce) {
    FaceDirection(d);
    const bool vFirst = lastStepAxis != v && CanPass(x, y, v);
    if (vFirst) {
      taken = v;
    } else if (CanPass(x, y, h)) {
      taken = h;
    } else if (CanPass(x, y, v)) {
      taken = v;
    }
    if (taken != 0) {
      // The fallback moves along one axis only.
      MoveBy(taken == h ? hx : 0, taken == v ? vy : 0);
      moveCounter = 0;
      lastStepAxis = taken;
      if (isPlayer) RecordStep(taken);
    }
  }
  // When no step was taken, the slide state is left alone.
  if (taken == 0) return;
  // After the step, slides are cleared on the axes the new position leaves no room for, depending
  // on which diagonal was asked and which part was taken.
  switch (d) {
    case 1:
      if (taken == d) ClearSlideIfBlocked(2);
      if (taken == h) slideY = 0;
      if (taken == v) {
        slideX = 0;
        ClearSlideIfBlocked(2);
      }
      break;
    case 3:
      if (taken == d || taken == h) ClearSlideIfBlocked(6);
      if (taken == v) ClearSlideIfBlocked(2);
      break;
    case 7:
      if (taken == h) slideY = 0;
      if (taken == v) slideX = 0;
      break;
    case 9:
      if (taken == d) ClearSlideIfBlocked(6);
      if (taken == h) slideY = 0;
      if (taken == v) slideX = 0;
      break;
    default:
      break;
  }
}

void Game_Character::StepDown(bool turnFirst) { TakeOrthogonalStep(2, turnFirst); }
void Game_Character::StepLeft(bool turnFirst) { TakeOrthogonalStep(4, turnFirst); }
void Game_Character::StepRight(bool turnFirst) { TakeOrthogonalStep(6, turnFirst); }
void Game_Character::StepUp(bool turnFirst) { TakeOrthogonalStep(8, turnFirst); }
void Game_Character::StepDownLeft(bool turnFirst) { TakeDiagonalStep(1, turnFirst); }
void Game_Character::StepDownRight(bool turnFirst) { TakeDiagonalStep(3, turnFirst); }
void Game_Character::StepUpLeft(bool turnFirst) { TakeDiagonalStep(7, turnFirst); }
void Game_Character::StepUpRight(bool turnFirst) { TakeDiagonalStep(9, turnFirst); }

void Game_Character::StepInDirection(int d, bool turnFirst) {
  // BeforeStep runs for every d, even one that matches no direction and takes no step.
  BeforeStep(d);
  switch (d) {
    case 2:
    case 4:
    case 6:
    case 8:
      TakeOrthogonalStep(d, turnFirst);
      break;
    case 1:
    case 3:
    case 7:
    case 9:
      TakeDiagonalStep(d, turnFirst);
      break;
    default:
      break;
  }
}

void Game_Character::StepRandom() {
  // A draw of 0..3 gives the four orthogonals, and 0..7 adds the diagonals. Other option values
  // take no step.
  static constexpr int kByDraw[8] = {2, 4, 6, 8, 1, 3, 7, 9};
  const int option = WorldOption(kOptionRandomWalkDirections);
  if (option == 8) StepInDirection(kByDraw[RandomBits(7)], false);
  if (option == 4) StepInDirection(kByDraw[RandomBits(3)], false);
}

// The player's own cell: only a target named by id is rounded by its slide.
void Game_Character::StepTowardPlayer() { StepRelativeTo(gPlayer.x, gPlayer.y, true); }

// The player's cell is used as it stands, without rounding for its slide.
void Game_Character::StepAwayFromPlayer() { StepRelativeTo(gPlayer.x, gPlayer.y, false); }

void Game_Character::StepTowardTarget(bool byCharacter, int idOrX, int targetY) {
  if (!byCharacter) {
    // A tile position is doubled into half tiles in 64 bits.
    StepRelativeTo(std::int64_t{idOrX} * 2, std::int64_t{targetY} * 2, true);
    return;
  }
  const Game_Character* target = nullptr;
  // A non-negative id names a map event. The player has its own id, and follower ids count down
  // from kFirstFollowerCharacterId, so that id itself is the first follower. Any id that resolves
  // to nothing takes no step.
  if (idOrX >= 0) {
    const std::int32_t index = gMapState.MapEventIndex(idOrX);
    if (index >= 0 && static_cast<std::size_t>(index) < gMapState.events.size()) {
      target = &gMapState.events[static_cast<std::size_t>(index)];
    }
  } else if (idOrX == kPlayerCharacterId) {
    target = &gPlayer;
  } else if (idOrX <= kFirstFollowerCharacterId) {
    const int n = kFirstFollowerCharacterId - idOrX;
    if (static_cast<std::size_t>(n) < gPlayer.followers.size()) {
      target = &gPlayer.followers[static_cast<std::size_t>(n)];
    }
  }
  if (target != nullptr) StepRelativeTo(RoundedX(*target), RoundedY(*target), true);
}

void Game_Character::StepRelativeTo(std::int64_t tx, std::int64_t ty, bool toward) {
  // Wide: a tile position from variables may lie past the int range in half tiles.
  std::int64_t dx = gMapState.ShortestX(x - tx);
  // A positive dx means the target lies at a smaller x, and a positive dy a smaller y.
  std::int64_t dy = gMapState.ShortestY(y - ty);
  if (dx == 0 && dy == 0) return;
  const int option = WorldOption(kOptionRandomWalkDirections);
  // Directions toward the target; reversed when stepping away.
  const int right = toward ? 6 : 4;
  const int left = toward ? 4 : 6;
  const int down = toward ? 2 : 8;
  const int up = toward ? 8 : 2;

  // Toward the target with eight directions: any offset on both axes gives a diagonal. The
  // one-shot fallback lets that diagonal slide along a wall.
  if (toward && option == 8) {
    diagonalFallbackOnce = 1;
    if (dx == 0) {
      StepInDirection(dy <= 0 ? 2 : 8, true);
    } else if (dy == 0) {
      StepInDirection(dx <= 0 ? 6 : 4, true);
    } else if (dx <= 0) {
      StepInDirection(dy <= 0 ? 3 : 9, true);
    } else {
      StepInDirection(dy <= 0 ? 1 : 7, true);
    }
    return;
  }
  // Away from the target with eight directions on newer data, the same three-to-one rule as
  // FaceRelativeToPlayer applies. Example: dx = 2, dy = -7 gives 7 > 6, so the step goes up (8).
  if (!toward && option == 8 && DataVersion() >= 220) {
    diagonalFallbackOnce = 1;
    const std::int64_t ax = std::abs(dx);
    const std::int64_t ay = std::abs(dy);
    const int awayX = dx <= 0 ? 4 : 6;
    const int awayY = dy <= 0 ? 8 : 2;
    if (dx != 0 && dy != 0 && ax <= 3 * ay && ay <= 3 * ax) {
      StepInDirection(awayY == 8 ? (awayX == 4 ? 7 : 9) : (awayX == 4 ? 1 : 3), true);
    } else if (dx == 0 || (dy != 0 && ay > ax)) {
      StepInDirection(awayY, true);
    } else {
      StepInDirection(awayX, true);
    }
    return;
  }
  // Toward the target with options other than 4 or 8, no step is taken. Stepping away that was not
  // handled above falls through to the four-direction rule.
  if (toward && option != 4) return;

  // Four directions: the longer axis first, the other when that one failed.
  if (std::abs(dx) == std::abs(dy)) {
    if (RandomBits(1) != 0) {
      dx += 1;
    } else {
      dy += 1;
    }
  }
  const int horizontal = dx <= 0 ? right : left;
  const int vertical = dy <= 0 ? down : up;
  if (std::abs(dx) > std::abs(dy)) {
    StepInDirection(horizontal, true);
    // The other axis is tried only when the first step did not start a move and there is an offset
    // on that axis.
    if (!UpdateMovingFlag() && dy != 0) StepInDirection(vertical, true);
  } else {
    StepInDirection(vertical, true);
    if (!UpdateMovingFlag() && dx != 0) StepInDirection(horizontal, true);
  }
}

// The character steps the way it faces, without turning.
void Game_Character::StepForward() { StepInDirection(direction, false); }

void Game_Character::StepBackward() {
  // Holding directionFixed at 1 makes FaceDirection return early, so the character keeps its
  // facing while stepping back. The previous setting is restored afterwards.
  const std::uint8_t kept = directionFixed;
  directionFixed = 1;
  switch (direction) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
      StepInDirection(10 - direction, false);
      break;
    default:
      break;
  }
  directionFixed = kept;
}

void Game_Character::Jump(int dx, int dy) {
  // Distances come from variables: one that would carry a position past the
  // integer range lands nowhere and is refused like a closed cell.
  const std::int64_t wideX = static_cast<std::int64_t>(dx) * stepSize;
  const std::int64_t wideY = static_cast<std::int64_t>(dy) * stepSize;
  // Example: dx = 10 with stepSize 2 gives 20, far inside the limit.
  if (std::llabs(wideX) > kFarthestJump || std::llabs(wideY) > kFarthestJump) return;
  dx = static_cast<int>(wideX);
  dy = static_cast<int>(wideY);
  if (dx != 0 || dy != 0) {
    // The character faces along the longer axis, and a tie faces vertically: dx = 2, dy = 2 faces
    // down.
    if (std::abs(dy) < std::abs(dx)) {
      FaceDirection(dx < 0 ? 4 : 6);
    } else {
      FaceDirection(dy < 0 ? 8 : 2);
    }
    // Only the landing cell is checked, with direction 0. A jump in place skips the check.
    if (!CanPass(x + dx, y + dy, 0)) return;
  }
  ResetPattern();
  MoveBy(dx, dy);
  moveCounter = 0;
  const std::int64_t squared =
      static_cast<std::int64_t>(dx) * dx + static_cast<std::int64_t>(dy) * dy;
  const int distance = static_cast<int>(std::sqrt(static_cast<double>(squared)));
  // The jump lasts 2 * half frame units. Example: dx = 4, dy = 0 and moveSpeed 3 give (4 - 3 + 15)
  // / 2 = 8, so jumpFramesLeft = 16. A jump in place at speed 3 gives 12.
  const int half = (distance - moveSpeed + 15) / 2;
  jumpHalf = half;
  jumpFramesLeft = 2 * half;
}
