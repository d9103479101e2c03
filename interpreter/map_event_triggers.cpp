/*
 * Moves the player from the direction input, runs the player's per-frame update, and requests the
 * start of map events that the player touches, steps or slides into, stands on, or faces with the
 * decide key. UpdatePlayerTriggers drives everything. It takes an input step through the
 * StepPlayer functions, each of which tests its target tile before moving, then updates motion,
 * camera and loop wrap, and then runs the slide and overlap tests. All three tests share
 * InLoopedRange, so a range that crosses the seam of a looping map still matches. Every test
 * returns false without requesting anything while the main interpreter runs.
 */
#include "interpreter/map_event_triggers.h"

#include <algorithm>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/int_range.h"
#include "interpreter/event_interpreter.h"
#include "presentation/game_system_state.h"
#include "world/map_state.h"
#include "world/move_route_runner.h"
#include "world/world_options.h"

namespace {

// Enables start kind 0 only, which is the kind the decide key starts.
constexpr TriggerKindMask kDecideOnly = {1, 0, 0, 0, 0};

// Player-control permissions after the decide key's place.
constexpr int kPermitUp = kEnablePlayerDecide + 3;
constexpr int kPermitDown = kEnablePlayerDecide + 4;
constexpr int kPermitLeft = kEnablePlayerDecide + 5;
constexpr int kPermitRight = kEnablePlayerDecide + 6;

// Any non-zero entry permits the action; `place` must index inside `gInput.inputEnabled`.
bool Permitted(int place) { return gInput.inputEnabled[static_cast<std::size_t>(place)] != 0; }

// The setting's flag holds the player through a transition; a transfer's
// own flag through its first phase.
bool TransitionBlocksInput() {
  const bool inProgress = gAppState.transitionRunning != 0 || gAppState.transitionPrepared != 0;
  return inProgress && (gGameSystem.TransitionFlag != 0 || gAppState.transitionWaits != 0 ||
                        gAppState.transitionCaptureAgain != 0);
}

// The player may act on input: at rest, no event running, no forced route,
// no window, no transition that holds the player.
bool PlayerTakesInput() {
  // Checked before the input step and again after the update, because the update can start a
  // route, an event or a window within the same frame.
  return !gPlayer.UpdateMovingFlag() && !IsInterpreterRunning(gMainInterpreter) &&
         gPlayer.forcedRoute == 0 && gAppState.windowShown == 0 && !TransitionBlocksInput();
}

Game_Event* EventAt(std::size_t i) {
  // Returns null one past the end, which is what ends the `for` loops over events below.
  return i < gMapState.events.size() ? &gMapState.events[i] : nullptr;
}

// Directions use the numeric keypad layout: 2 down, 4 left, 6 right, 8 up. Any other value, 0
// included, does nothing.
void StepStraight(int d, bool turn) {
  switch (d) {
    case 2:
      if (Permitted(kPermitDown)) StepPlayerDown(turn);
      break;
    case 4:
      if (Permitted(kPermitLeft)) StepPlayerLeft(turn);
      break;
    case 6:
      if (Permitted(kPermitRight)) StepPlayerRight(turn);
      break;
    case 8:
      if (Permitted(kPermitUp)) StepPlayerUp(turn);
      break;
    default:
      break;
  }
}

// A diagonal by its vertical and horizontal parts, falling back on the one
// that is permitted.
void StepDiagonal(int vertical, int horizontal, bool turn, void (*diagonal)(bool)) {
  const int verticalPlace = vertical == 2 ? kPermitDown : kPermitUp;
  const int horizontalPlace = horizontal == 4 ? kPermitLeft : kPermitRight;
  // The vertical part is not permitted, so the step is horizontal only, and StepStraight still
  // checks that horizontal is permitted.
  if (!Permitted(verticalPlace)) {
    StepStraight(horizontal, turn);
  } else if (!Permitted(horizontalPlace)) {
    // Vertical is already known to be permitted here, so the step goes straight without a second
    // check.
    if (vertical == 2) {
      StepPlayerDown(turn);
    } else {
      StepPlayerUp(turn);
    }
  } else {
    diagonal(turn);
  }
}

void MovePlayerByInput() {
  // The step turns the player only while the direction is not fixed.
  const bool turn = gPlayer.directionFixed == 0;
  const int option = WorldOption(kOptionRandomWalkDirections);
  // The option selects 8-way input (`dir8`, diagonals 1/3/7/9) or 4-way input (`dir4`). Any other
  // value takes no input step.
  if (option == 8) {
    switch (gInput.dir8) {
      case 1:
        StepDiagonal(2, 4, turn, StepPlayerDownLeft);
        break;
      case 3:
        StepDiagonal(2, 6, turn, StepPlayerDownRight);
        break;
      case 7:
        StepDiagonal(8, 4, turn, StepPlayerUpLeft);
        break;
      case 9:
        StepDiagonal(8, 6, turn, StepPlayerUpRight);
        break;
      default:
        StepStraight(gInput.dir8, turn);
        break;
    }
  } else if (option == 4) {
    StepStraight(gInput.dir4, turn);
  }
}

// Relative distance of the player from the view on a looping axis, brought
// forward by whole map lengths while the pixel difference is negative.
std::int64_t ViewOffset(int pixel, int scroll, bool loops, int tiles) {
  std::int64_t relative = std::int64_t{pixel} - scroll;
  if (!loops) return relative;
  const std::int64_t length = std::int64_t{tiles} * gTileSize;
  // Worked example: a loop length of 20 and a difference of -5 give turns = (5 + 19) / 20 = 1, so
  // `relative` grows by 1 * 20 * 4 = 80.
  const std::int64_t difference = pixel / 4 - scroll / 4;
  if (length > 0 && difference < 0) {
    const std::int64_t turns = (-difference + length - 1) / length;
    relative += turns * length * 4;
  }
  return relative;
}

void FollowWithCamera(int oldX, int oldY) {
  MapState& map = gMapState;
  const int newX = gPlayer.pixelX;
  const int newY = gPlayer.pixelY;
  const std::int64_t relX = ViewOffset(newX, map.scrollX, map.loopX != 0, map.Width());
  const std::int64_t relY = ViewOffset(newY, map.scrollY, map.loopY != 0, map.Height());
  // Clamped to at least 1 so that the divisions below never divide by zero.
  const int scale = std::max(gWindowScale, 1);
  const std::int64_t limitX =
      (gScreenWidth / scale + 2 * std::int64_t{gGameSystem.HeroCentreX} - gTileSize) * 2;
  const std::int64_t limitY =
      (gScreenHeight / scale + 2 * std::int64_t{gGameSystem.HeroCentreY} - gTileSize) * 2;
  // Each axis scrolls only when the player moved that way this frame and passed the limit, and it
  // scrolls by exactly the pixels moved.
  if (newY > oldY && relY > limitY) map.ScrollDown(newY - oldY);
  if (newX < oldX && relX < limitX) {
    map.ScrollLeft(oldX - newX);
  } else if (newX > oldX && relX > limitX) {
    map.ScrollRight(newX - oldX);
  }
  if (newY < oldY && relY < limitY) map.ScrollUp(oldY - newY);
}

// Brings the player back onto a looping axis once it stands on its cell;
// with the view free the scroll moves along, so the view does not jump.
void WrapPlayerAxis(std::int32_t& cell, std::int32_t& pixel, std::int32_t& scroll, int tiles) {
  // An axis with no tiles cannot wrap, and the check also keeps the modulo below from taking a
  // zero span.
  if (tiles <= 0) return;
  const std::int64_t span = std::int64_t{tiles} * 2;
  // The span is in half-tile cells (tiles * 2). A cell already inside [0, span) needs no wrap.
  if (cell >= 0 && cell < span) return;
  // Wraps only when the pixel position matches the cell exactly, so a player caught mid-step is
  // left alone until it arrives.
  if (std::int64_t{pixel} != std::int64_t{cell} * gTileSize * 2) return;
  const std::int64_t wrapped = ((cell % span) + span) % span;
  if (gGameSystem.ScrollLocked == 0) {
    // Worked example: with tiles 10 the span is 20, and cell -1 wraps to 19. The shift is (19 + 1)
    // / 20 * 10 * gTileSize * 4 = 40 * gTileSize, which moves the pixel from -2 * gTileSize to 38
    // * gTileSize, that is 19 * 2 * gTileSize. The scroll moves by the same amount.
    const std::int64_t shift = (wrapped - cell) / span * tiles * gTileSize * 4;
    pixel = static_cast<std::int32_t>(pixel + shift);
    scroll = static_cast<std::int32_t>(scroll + shift);
  } else {
    pixel = static_cast<std::int32_t>(wrapped * gTileSize * 2);
  }
  cell = static_cast<std::int32_t>(wrapped);
}

void TouchBySlide() {
  const Game_Player& p = gPlayer;
  const int dx = p.slideTotalX;
  const int dy = p.slideTotalY;
  // No slide this frame means no slide touch.
  if (dx == 0 && dy == 0) return;
  // With a sub-cell offset of at least 1 on an axis, a negative slide targets the player's own
  // cell on that axis instead of the cell before it.
  const int bx = p.slideX >= 1 ? 1 : 0;
  const int by = p.slideY >= 1 ? 1 : 0;
  const int tx = dx > 0 ? p.x + 1 : dx < 0 ? p.x + bx - 1 : p.x;
  const int ty = dy > 0 ? p.y + 1 : dy < 0 ? p.y + by - 1 : p.y;
  // The direction is built on the keypad layout from 5. For example, dx > 0 and dy < 0 give 5 + 1
  // + 3 = 9, up-right.
  int direction = 5;
  if (dx < 0) direction -= 1;
  if (dx > 0) direction += 1;
  if (dy < 0) direction += 3;
  if (dy > 0) direction -= 3;
  (void)TriggerEventsAtTile(tx, ty, direction);
  gPlayer.FaceByAngle(dx, dy);
}

void UpdatePlayer(bool wasMoving, int cellX, int cellY) {
  Game_Player& p = gPlayer;
  // Copies the setting into the first shadow entry only when it differs from `loadedShadow`,
  // creating that entry if the list is empty.
  if (gGameSystem.HeroShadowNumber != p.loadedShadow) {
    if (p.shadowNumbers.empty()) p.shadowNumbers.resize(1);
    p.shadowNumbers[0] = static_cast<std::uint8_t>(gGameSystem.HeroShadowNumber & 0xFF);
  }
  const int oldX = p.pixelX;
  const int oldY = p.pixelY;
  // `cellX` and `cellY` were taken before this frame's input step, so a cell change made by that
  // step latches a touch test.
  if (p.x != cellX || p.y != cellY) p.triggerLatch = 1;

  p.UpdateCharacter();
  p.RecordLeaderSlide(p.motionTotalX, p.motionTotalY);
  UpdateFollowers();

  // The camera runs before the loop wrap, so the offsets compare positions before they are
  // wrapped.
  if (gGameSystem.ScrollLocked == 0) FollowWithCamera(oldX, oldY);
  if (gMapState.loopX) WrapPlayerAxis(p.x, p.pixelX, gMapState.scrollX, gMapState.Width());
  if (gMapState.loopY) WrapPlayerAxis(p.y, p.pixelY, gMapState.scrollY, gMapState.Height());

  if (gMoveDuringEvents != 0 || !IsInterpreterRunning(gMainInterpreter)) {
    const std::int64_t frequency = p.moveFrequency;
    // A custom move route runs once the counter passes frequency squared times 20. For example,
    // frequency 3 needs a counter above 180.
    if (p.moveCounter > frequency * frequency * 20 && p.moveKind == kMoveKindCustom) {
      RunMoveRoute(p);
    }
  }
  if (p.forcedRoute) RunMoveRoute(p);

  TouchBySlide();

  // Overlap starts are tested only at rest, or when a slide crossed a cell while moving. Kind 4 is
  // always enabled, and kind 3 is added after movement, a latched cell change or a crossing.
  if (!p.UpdateMovingFlag() || p.slideCrossedCell != 0) {
    TriggerKindMask mask = {0, 0, 0, 0, 1};
    if (wasMoving || p.triggerLatch != 0 || p.slideCrossedCell != 0) {
      mask[3] = 1;
      p.triggerLatch = 0;
    }
    (void)TriggerEventsByOverlap(mask);
  }

  // The per-frame slide and motion totals are reset so that the next frame's TouchBySlide and
  // RecordLeaderSlide see only that frame's motion.
  p.slidThisFrame = 0;
  p.slideCrossedCell = 0;
  p.slideTotalX = p.slideTotalY = 0;
  p.motionTotalX = p.motionTotalY = 0;
}

}  // namespace

void UpdatePlayerTriggers(int allowInput, int doUpdate) {
  // Captured before the input step, so UpdatePlayer can tell whether the player was moving and
  // whether it changed cells this frame.
  const bool wasMoving = gPlayer.UpdateMovingFlag();
  const int cellX = gPlayer.x;
  const int cellY = gPlayer.y;
  if (allowInput == 1 && PlayerTakesInput()) MovePlayerByInput();
  if (doUpdate == 1) UpdatePlayer(wasMoving, cellX, cellY);
  // Both tests run, so the event in front is tested even when an overlapping event was already
  // requested.
  if (allowInput == 1 && PlayerTakesInput() && Permitted(kEnablePlayerDecide) &&
      gInput.decidePressed != 0) {
    (void)TriggerEventsByOverlap(kDecideOnly);
    (void)TriggerEventInFront(kDecideOnly);
  }
}

namespace {

// Whether `value` lies in [first, last] on a map that loops every `length`
// half tiles (0: no loop): a range that reaches over the seam holds the
// positions just across it.
bool InLoopedRange(int value, int first, int last, int length) {
  // Worked example: for length 40 and the range [38, 41], value 0 fails directly, but 0 + 40 = 40
  // lies in the range, so it matches.
  if (InRangeFirstLast(value, first, last)) return true;
  return length > 0 && (InRangeFirstLast(value + length, first, last) ||
                        InRangeFirstLast(value - length, first, last));
}

// The map's loop lengths in half tiles, 0 for an axis that does not loop.
int LoopWidth() { return gMapState.loopX ? 2 * gMapState.Width() : 0; }
int LoopHeight() { return gMapState.loopY ? 2 * gMapState.Height() : 0; }

}  // namespace

// Requests every matching event rather than only the first, and returns whether any was requested.
bool TriggerEventsByOverlap(const TriggerKindMask& mask) {
  if (IsInterpreterRunning(gMainInterpreter)) return false;
  const Game_Player& p = gPlayer;
  bool any = false;
  for (std::size_t i = 0; Game_Event* e = EventAt(i); ++i) {
    const int kind = e->triggerKind;
    // Kinds outside 0–4 are never started here.
    if (kind < 0 || kind > 4 || mask[static_cast<std::size_t>(kind)] == 0) continue;
    const int rx = e->GetContactRange(0);
    const int ry = e->GetContactRange(1);
    // The vertical range is asymmetric: the player's tall collision widens it upward and the
    // event's tall collision widens it downward.
    if (!InLoopedRange(e->y, p.y - ry - p.tallCollision, p.y + ry + e->tallCollision,
                       LoopHeight())) {
      continue;
    }
    if (e->IsJumping()) continue;
    // Event-touch events reach one half tile further horizontally than the other kinds.
    const int reach = kind == kTriggerEventTouch ? rx + 1 : rx;
    if (!InLoopedRange(e->x, p.x - reach, p.x + reach, LoopWidth())) continue;
    e->RequestStart();
    any = true;
  }
  return any;
}

bool TriggerEventsAtTile(int tx, int ty, int direction) {
  if (IsInterpreterRunning(gMainInterpreter)) return false;
  const Game_Player& p = gPlayer;
  // While sliding horizontally with a vertical sub-cell offset, the range reaches one cell further
  // down. A vertical slide does the same to the right. Direction 0 from a step adds neither.
  const int extraY = (direction == 4 || direction == 6) && p.slideY >= 1 ? 1 : 0;
  const int extraX = (direction == 2 || direction == 8) && p.slideX >= 1 ? 1 : 0;
  bool any = false;
  for (std::size_t i = 0; Game_Event* e = EventAt(i); ++i) {
    if (e->triggerKind != kTriggerPlayerTouch && e->triggerKind != kTriggerEventTouch) continue;
    const int rx = e->GetContactRange(0);
    const int ry = e->GetContactRange(1);
    // A target past the seam of a looping map reaches the events across it.
    if (!InLoopedRange(e->y, ty - ry - p.tallCollision, ty + ry + e->tallCollision + extraY,
                       LoopHeight())) {
      continue;
    }
    if (!InLoopedRange(e->x, tx - rx - 1, tx + rx + 1 + extraX, LoopWidth())) continue;
    // Jumping and walk-over events are skipped, so stepping or sliding never starts them.
    if (e->IsJumping() || e->IsWalkOver()) continue;
    e->RequestStart();
    any = true;
  }
  return any;
}

bool TriggerEventInFront(const TriggerKindMask& mask) {
  if (IsInterpreterRunning(gMainInterpreter)) return false;
  const Game_Player& p = gPlayer;
  const int d = p.direction;
  const int s = p.stepSize;
  const int pH = p.tallCollision;
  int tx = p.x;
  int ty = p.y;
  // The target is one step away on the keypad direction. Facing up with a tall collision reaches 2
  // half tiles up instead of one step.
  if (d == 3 || d == 6 || d == 9) tx += s;
  if (d == 1 || d == 4 || d == 7) tx -= s;
  if (d == 1 || d == 2 || d == 3) ty += s;
  if (d == 7 || d == 8 || d == 9) ty -= pH != 0 ? 2 : s;
  if ((d == 1 || d == 4 || d == 7) && p.slideX >= 1) tx += 1;
  if (d >= 7 && p.slideY >= 1) ty += 1;
  const MapState& map = gMapState;
  // Past the seam the target comes back by a whole map length.
  const int loopWidth = LoopWidth();
  const int loopHeight = LoopHeight();
  // Each bound is checked once, which brings a target just past either seam back into [0, loop
  // length).
  if (loopWidth > 0 && tx >= loopWidth) tx -= loopWidth;
  if (loopHeight > 0 && ty >= loopHeight) ty -= loopHeight;
  if (loopWidth > 0 && tx < 0) tx += loopWidth;
  if (loopHeight > 0 && ty < 0) ty += loopHeight;

  const auto enabled = [&mask](const Game_Event& e) {
    return e.triggerKind >= 0 && e.triggerKind <= 4 &&
           mask[static_cast<std::size_t>(e.triggerKind)] != 0 && !e.IsJumping() && !e.IsWalkOver();
  };
  // The player's tall collision widens the range only when the player faces sideways or has no
  // direction (4/5/6).
  const int pF = (d == 4 || d == 5 || d == 6) ? pH : 0;
  const int extraY = (d == 4 || d == 6) && p.slideY >= 1 ? 1 : 0;
  const int extraX = (d == 2 || d == 8) && p.slideX >= 1 ? 1 : 0;
  for (std::size_t i = 0; Game_Event* e = EventAt(i); ++i) {
    const int rx = e->GetContactRange(0);
    const int ry = e->GetContactRange(1);
    if (!InLoopedRange(e->y, ty - ry - pF, ty + ry + e->tallCollision + extraY, loopHeight)) {
      continue;
    }
    if (!InLoopedRange(e->x, tx - rx - 1, tx + rx + 1 + extraX, loopWidth)) continue;
    if (!enabled(*e)) continue;
    e->RequestStart();
    // Only the first match in event order is requested.
    return true;
  }
  // When nothing matched and a counter is near the target, the test looks 2 half tiles further in
  // the facing direction. That second range has no loop wrap, tall-collision widening or slide
  // extras.
  if (!map.IsCounterNear(tx, ty)) return false;
  const int tx2 = (d == 3 || d == 6 || d == 9)   ? tx + 2
                  : (d == 1 || d == 4 || d == 7) ? tx - 2
                                                 : tx;
  const int ty2 = (d == 1 || d == 2 || d == 3)   ? ty + 2
                  : (d == 7 || d == 8 || d == 9) ? ty - 2
                                                 : ty;
  for (std::size_t i = 0; Game_Event* e = EventAt(i); ++i) {
    const int rx = e->GetContactRange(0);
    const int ry = e->GetContactRange(1);
    if (!InRangeFirstLast(e->y, ty2 - ry, ty2 + ry + e->tallCollision)) continue;
    if (!InRangeFirstLast(e->x, tx2 - rx - 1, tx2 + rx + 1)) continue;
    if (!enabled(*e)) continue;
    e->RequestStart();
    return true;
  }
  return false;
}

namespace {

// Tests the step's target for touch events before moving, so an event at the destination is
// requested even when the step is then blocked. Direction 0 gives that test no slide extras.
void StepPlayer(int d, bool turn, void (Game_Character::*step)(bool)) {
  const int s = gPlayer.stepSize;
  const int tx = gPlayer.x + ((d == 3 || d == 6 || d == 9)   ? s
                              : (d == 1 || d == 4 || d == 7) ? -s
                                                             : 0);
  const int ty = gPlayer.y + ((d == 1 || d == 2 || d == 3)   ? s
                              : (d == 7 || d == 8 || d == 9) ? -s
                                                             : 0);
  (void)TriggerEventsAtTile(tx, ty, 0);
  (gPlayer.*step)(turn);
}

}  // namespace

void StepPlayerDown(bool turn) { StepPlayer(2, turn, &Game_Character::StepDown); }
void StepPlayerLeft(bool turn) { StepPlayer(4, turn, &Game_Character::StepLeft); }
void StepPlayerRight(bool turn) { StepPlayer(6, turn, &Game_Character::StepRight); }
void StepPlayerUp(bool turn) { StepPlayer(8, turn, &Game_Character::StepUp); }
void StepPlayerDownLeft(bool turn) { StepPlayer(1, turn, &Game_Character::StepDownLeft); }
void StepPlayerDownRight(bool turn) { StepPlayer(3, turn, &Game_Character::StepDownRight); }
void StepPlayerUpLeft(bool turn) { StepPlayer(7, turn, &Game_Character::StepUpLeft); }
void StepPlayerUpRight(bool turn) { StepPlayer(9, turn, &Game_Character::StepUpRight); }
