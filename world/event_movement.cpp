// A map event's own movement and its per-frame update: random walks, walks
// toward the player, steps that test the event-touch start, the erase fade,
// the loop wrap and the parallel page.
#include <algorithm>
#include <cstdlib>

#include "common/app_state.h"
#include "common/game_random.h"
#include "common/game_setup.h"
#include "presentation/game_system_state.h"
#include "world/game_event.h"
#include "world/map_state.h"
#include "world/move_route_runner.h"

namespace {

// Directions are laid out like a numeric keypad, with y growing downward: d = 9 and s = 2 give dx
// = 2 and dy = -2, while 5 or any value outside 1 to 9 gives 0, 0.
void StepOffset(int d, int s, int& dx, int& dy) {
  dx = (d == 3 || d == 6 || d == 9) ? s : (d == 1 || d == 4 || d == 7) ? -s : 0;
  dy = (d == 1 || d == 2 || d == 3) ? s : (d == 7 || d == 8 || d == 9) ? -s : 0;
}

// Brings a cell the figure has caught up with back onto a looping axis.
void WrapAxis(std::int32_t& cell, std::int32_t& pixel, int size) {
  if (size <= 0) return;
  // Cells run from 0 to twice the map size, and each cell spans gTileSize x 2 pixel units.
  const std::int64_t span = static_cast<std::int64_t>(size) * 2;
  const auto caughtUp = [&] {
    const std::int64_t cellPixel = static_cast<std::int64_t>(cell) * gTileSize * 2;
    // The cell is wrapped only when it lies past the end with the pixel at or behind it, or before
    // the start with the pixel at or beyond it.
    return (cell >= span && pixel <= cellPixel) || (cell < 0 && pixel >= cellPixel);
  };
  if (!caughtUp()) return;
  // A true modulo: any distance comes back in one go.
  const std::int64_t wrapped = ((cell % span) + span) % span;
  // The shift counts whole spans. With size 10 (span 20), cell 23 wraps to 3 with shift -1, so the
  // pixel drops by 10 x gTileSize x 4, which is 20 cells, and keeps its offset from the cell.
  const std::int64_t shift = (wrapped - cell) / span;
  cell = static_cast<std::int32_t>(wrapped);
  pixel = static_cast<std::int32_t>(pixel + shift * size * gTileSize * 4);
}

}  // namespace

void Game_Event::BeforeStep(int d) {
  // An event whose touch counter is 0 tests nothing before a step.
  if (touchSteps_ == 0) return;
  // A passable step with both contact ranges at 0 skips the test; otherwise the player is looked
  // for on the target cell, one step of stepSize away.
  if (CanPass(x, y, d) && GetContactRange(0) == 0 && GetContactRange(1) == 0) return;
  int dx = 0;
  int dy = 0;
  StepOffset(d, stepSize, dx, dy);
  CheckTouchPlayer(x + dx, y + dy);
}

template <typename Step>
void Game_Event::WithTouch(Step step) {
  const std::uint8_t kept = touchSteps_;
  // Touch testing is forced on for this one step, and the event's own setting is put back
  // afterward.
  touchSteps_ = 1;
  step();
  touchSteps_ = kept;
}

void Game_Event::StepEventDown(bool turn) {
  WithTouch([&] { StepInDirection(2, turn); });
}
void Game_Event::StepEventLeft(bool turn) {
  WithTouch([&] { StepInDirection(4, turn); });
}
void Game_Event::StepEventRight(bool turn) {
  WithTouch([&] { StepInDirection(6, turn); });
}
void Game_Event::StepEventUp(bool turn) {
  WithTouch([&] { StepInDirection(8, turn); });
}
void Game_Event::StepEventDownLeft(bool turn) {
  WithTouch([&] { StepInDirection(1, turn); });
}
void Game_Event::StepEventDownRight(bool turn) {
  WithTouch([&] { StepInDirection(3, turn); });
}
void Game_Event::StepEventUpLeft(bool turn) {
  WithTouch([&] { StepInDirection(7, turn); });
}
void Game_Event::StepEventUpRight(bool turn) {
  WithTouch([&] { StepInDirection(9, turn); });
}

void Game_Event::StepRandomWithTouch() {
  WithTouch([this] { StepRandom(); });
}
void Game_Event::StepTowardPlayerWithTouch() {
  WithTouch([this] { StepTowardPlayer(); });
}
void Game_Event::StepForwardWithTouch() {
  WithTouch([this] { StepForward(); });
}

void Game_Event::MoveRandom() {
  // Of six equal outcomes, four take a random step, one steps forward and one resets the move
  // counter instead of stepping.
  const std::uint32_t r = GameRandom(kGameRandomAdvance) % 6;
  if (r <= 3) {
    StepRandomWithTouch();
  } else if (r == 4) {
    StepForwardWithTouch();
  } else {
    moveCounter = 0;
  }
}

void Game_Event::MoveTowardPlayer() {
  // The distance is taken along the shortest way, which on a looping map may cross the edge; at 20
  // or more the event just wanders.
  const int d =
      std::abs(gMapState.ShortestX(x - gPlayer.x)) + std::abs(gMapState.ShortestY(y - gPlayer.y));
  if (d >= 20) {
    StepRandomWithTouch();
    return;
  }
  // When closer, four outcomes in six step toward the player, one steps at random and one steps
  // forward.
  const std::uint32_t r = GameRandom(kGameRandomAdvance) % 6;
  if (r <= 3) {
    StepTowardPlayerWithTouch();
  } else if (r == 4) {
    StepRandomWithTouch();
  } else {
    StepForwardWithTouch();
  }
}

void UpdateMapEvent(Game_Event& event) {
  // An erase in progress (eraseTotal not -1) is marked erased and refreshed on the first frame
  // that finds eraseLeft at 0 or below; the fade still runs on that frame.
  if (event.eraseTotal != -1 && !event.erased) {
    if (event.eraseLeft <= 0) {
      event.erased = 1;
      event.Refresh(0);
    }
    event.eraseLeft -= gFramePeriod;
    // A zero total is read as 1 to keep the division valid, and opacity never goes below 0: start
    // opacity 255, total 60 and 30 left give 127.
    const int total = event.eraseTotal != 0 ? event.eraseTotal : 1;
    event.opacity = static_cast<std::int16_t>(
        std::max<std::int64_t>(0, std::int64_t{event.eraseStartOpacity} * event.eraseLeft / total));
  }

  event.UpdateCharacter();

  // Moves run only while moving during events is allowed or no main interpreter is running.
  if (gMoveDuringEvents != 0 || !MainInterpreterRunning()) {
    // Any frequency a route sets squares past 32 bits.
    const std::int64_t frequency = event.moveFrequency;
    // The wait grows with the square of the frequency: frequency 3 moves once the counter passes
    // 180.
    if (event.moveCounter > frequency * frequency * 20) {
      switch (event.moveKind) {
        case kMoveKindCustom:
          RunEventMoveRoute(event);
          break;
        case kMoveKindRandom:
          event.MoveRandom();
          break;
        case kMoveKindTowardPlayer:
          event.MoveTowardPlayer();
          break;
        default:
          break;
      }
    }
  }

  // Only a diagonal slide (both totals nonzero) tests the player on the diagonal cell it heads
  // for. When a total is negative, the tested cell moves back one less once that axis's slide
  // reaches 1.
  if (event.slideTotalX != 0 && event.slideTotalY != 0) {
    const int tx = event.slideTotalX > 0 ? event.x + 1 : event.x - 1 + (event.slideX >= 1 ? 1 : 0);
    const int ty = event.slideTotalY > 0 ? event.y + 1 : event.y - 1 + (event.slideY >= 1 ? 1 : 0);
    event.CheckTouchPlayer(tx, ty);
  }

  const int keptX = event.x;
  const int keptY = event.y;
  if (gMapState.loopX) WrapAxis(event.x, event.pixelX, gMapState.Width());
  if (gMapState.loopY) WrapAxis(event.y, event.pixelY, gMapState.Height());
  // The row index is told only when wrapping actually changed the cell.
  if (event.x != keptX || event.y != keptY) gMapState.NoteCharacterMoved(event);

  CheckEventTouchStart(event);

  // The parallel page runs only while no erase has begun.
  if (!event.pageInterpreters.empty() && event.eraseTotal == -1) {
    const MapEventServices& services = InstalledMapEventServices();
    if (services.runPageInterpreter != nullptr) services.runPageInterpreter(event);
    // A load from the page replaced the event list: this event is gone.
    if (gHaltInterpreters != 0) return;
  }

  // The per-frame slide and motion records are cleared last, after the slide test above has read
  // them; the early return above leaves them set.
  event.slidThisFrame = 0;
  event.slideCrossedCell = 0;
  event.slideTotalX = event.slideTotalY = 0;
  event.motionTotalX = event.motionTotalY = 0;
}
