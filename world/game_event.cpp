// A map event: building it from its record, choosing and applying its page,
// start requests, the erase fade and the touch tests.
#include "world/game_event.h"

#include <algorithm>
#include <cstdlib>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "world/map_state.h"
#include "world/world_options.h"

namespace {

// The installed services start with every member null, so until SetMapEventServices runs every
// page holds and no interpreter counts as running.
MapEventServices gEventServices;

// With no condition test installed, every page counts as holding.
bool PageHolds(const EventPage& page, int eventId) {
  if (gEventServices.pageConditionsHold == nullptr) return true;
  return gEventServices.pageConditionsHold(page.condition, eventId);
}

// The last page whose conditions hold; -1 when none does.
int HoldingPage(const MapEvent& record, int eventId) {
  // Counts down from the last page, so a later page wins over an earlier one; `i-- > 0` stops
  // after index 0, and an event with no pages gives -1. With three pages, indices 2, 1, 0 are
  // tried in turn.
  for (std::size_t i = record.pages.size(); i-- > 0;) {
    if (PageHolds(record.pages[i], eventId)) return static_cast<int>(i);
  }
  return -1;
}

// A character shows something when it has a sheet name or a tile graphic.
bool HasLook(const Game_Character& c) { return !c.graphicFile.empty() || c.tileGraphic != -1; }

}  // namespace

void SetMapEventServices(const MapEventServices& services) { gEventServices = services; }

const MapEventServices& InstalledMapEventServices() { return gEventServices; }

bool MainInterpreterRunning() {
  return gEventServices.mainInterpreterRunning != nullptr &&
         gEventServices.mainInterpreterRunning();
}

Game_Event::Game_Event(int mapId, const MapEvent& record) : eventMapId(mapId), mapEvent(record) {
  characterId = record.id;
  erased = 0;
  through = 1;
  SetPosition(record.x, record.y, false);
  // From here on the copy: a page condition's report may wait while the
  // record is replaced.
  if (!mapEvent.pages.empty()) {
    // When no page holds, page 0's route options still decide the half-tile shift.
    const int holding = std::max(HoldingPage(mapEvent, characterId), 0);
    const MoveRoute& pageRoute = mapEvent.pages[static_cast<std::size_t>(holding)].route;
    if (pageRoute.OptionBit6()) {
      // The record counts tiles and y counts half tiles, so 2 * y - 1 is half a tile up: tile 5
      // gives 9 instead of 10. pixelY is in quarter pixels, 2 * gTileSize per half tile.
      y = 2 * mapEvent.y - 1;
      pixelY = y * gTileSize * 2;
    }
    if (pageRoute.OptionBit7()) {
      x = 2 * mapEvent.x - 1;
      pixelX = x * gTileSize * 2;
    }
  }
  // selectedPage and appliedPage start at -1, so this first refresh always picks and applies the
  // holding page.
  Refresh(0);
}

void Game_Event::ClearLook() {
  tileGraphic = -1;
  SetGraphic("");
  // overlayChanged is raised only when overlays existed, so sprites reload only for a real change.
  if (!overlayFiles.empty()) {
    overlayFiles.clear();
    overlayChanged = 1;
  }
  through = 1;
  moveKind = 0;
}

void Game_Event::ApplyPageLook(const EventPage& page) {
  tileGraphic = page.graphic.graphicId;
  const MoveRoute& pageRouteData = page.route;
  // While gRestorePass is non-zero, the sheet, animation options, opacity, blend and movement
  // settings keep their loaded values.
  if (gRestorePass == 0) {
    SetGraphic(page.graphic.graphicFile);
    moveAnimation = pageRouteData.OptionBit1();
    stepAnimation = pageRouteData.OptionBit0();
    opacity = page.graphic.opacity;
    blendKind = page.graphic.blendMode;
    moveKind = pageRouteData.moveKind;
    moveSpeed = pageRouteData.moveSpeed;
    moveFrequency = pageRouteData.moveFrequency;
    animationSpeed = pageRouteData.animationSpeed;
  }
  const std::int16_t d = page.graphic.direction;
  const std::int16_t p = page.graphic.pattern;
  // Older data compare with what the page set last, so a talk's turn stays
  // when the next page faces the same way.
  const bool older = DataVersion() < 317;
  // With older data and a talk turn, direction is 6 and pageDirection 2; a next page facing 2
  // matches pageDirection, so the turn to 6 stays.
  if (d != (older ? pageDirection : direction)) {
    direction = pageDirection = d;
    savedDirection = 0;
  }
  if (p != (older ? restingPattern : pattern)) pattern = restingPattern = p;
  // During a forced route the page route goes to pageRoute, leaving the running route in place.
  if (forcedRoute) {
    pageRoute = pageRouteData;
    pageRoutePosition = 0;
  } else {
    route = pageRouteData;
    routePosition = 0;
    forcedRoute = 0;
  }
  eraseLeft = eraseTotal = -1;
  tallCollision = pageRouteData.OptionBit5();
  directionFixed = pageRouteData.OptionBit2();
  through = pageRouteData.OptionBit3();
  aboveAll = pageRouteData.OptionBit4();
  shadowNumbers.assign(page.pageBytes.begin(), page.pageBytes.end());
  stepSize = MovementUnitOption() == 1 ? 2 : 1;
}

void Game_Event::Refresh(int keepPage) {
  const int n = erased ? -1 : HoldingPage(mapEvent, characterId);
  // Nothing to do when the holding page is both the copied and the applied one.
  if (n == selectedPage && n == appliedPage) return;
  bool changed = false;
  // A non-zero keepPage keeps selectedPage, activePage and the commands, and only the look below
  // follows the holding page.
  if (keepPage == 0 && n != selectedPage) {
    if (n >= 0) activePage = mapEvent.pages[static_cast<std::size_t>(n)];
    selectedPage = n;
    startRequested = 0;
    if (n < 0) {
      appliedPage = -1;
      ClearLook();
      triggerKind = 0;
      commands.clear();
      pageInterpreters.clear();
      return;
    }
    changed = true;
  }
  // The look can lag the page copy after a keepPage refresh, so it is compared separately.
  if (n != appliedPage) {
    appliedPage = n;
    if (n < 0) {
      ClearLook();
    } else {
      ApplyPageLook(mapEvent.pages[static_cast<std::size_t>(n)]);
    }
  }
  // Trigger, commands and the parallel interpreter are rebuilt only when the page copy switched.
  if (!changed) return;
  triggerKind = activePage.condition.triggerKind;
  commands = activePage.commands;
  pageInterpreters.clear();
  if (triggerKind == kTriggerParallel) {
    pageInterpreters.emplace_back();
    if (gEventServices.initPageInterpreter != nullptr) {
      gEventServices.initPageInterpreter(pageInterpreters.back());
    }
  }
  CheckEventTouchStart(*this);
}

int Game_Event::RequestStart() {
  // eraseTotal of -1 means no erase fade; the command count is returned even when no start is
  // requested.
  if (!commands.empty() && eraseTotal == -1) startRequested = 1;
  return static_cast<int>(commands.size());
}

void Game_Event::StartEraseFade(int frames) {
  // A negative length would read as "no fade" and leave a negative opacity.
  frames = std::max(frames, 0);
  eraseStartOpacity = opacity;
  eraseLeft = eraseTotal = frames;
  // For frames above 0 this leaves opacity unchanged; for 0 it gives 0 (0 * opacity / 1), an
  // instant erase.
  opacity = static_cast<std::int16_t>(std::int64_t{frames} * opacity / std::max(frames, 1));
}

bool Game_Event::IsWalkOver() const {
  // An event that shows something and is not through never lets the player stand on it.
  if (HasLook(*this) && !through) return false;
  return gMapState.IsAreaPassable(x, y, 0, MovementUnitOption() + 1, false);
}

int Game_Event::GetContactRange(int axis) const {
  if (selectedPage < 0 || static_cast<std::size_t>(selectedPage) >= mapEvent.pages.size()) return 0;
  const auto& bytes = mapEvent.pages[static_cast<std::size_t>(selectedPage)].pageBytes;
  // Bytes 1 and 2 of the page bytes hold the x and y ranges; a short list gives no extra range.
  if (bytes.size() < 3) return 0;
  return bytes[axis == 0 ? 1 : 2];
}

void Game_Event::CheckTouchPlayer(int tx, int ty) {
  if (MainInterpreterRunning()) return;
  const auto& events = gMapState.events;
  // Only events stored in gMapState.events take part.
  if (events.empty() || this < events.data() || this >= events.data() + events.size()) return;
  const Game_Player& p = gPlayer;
  const int rx = GetContactRange(0);
  const int ry = GetContactRange(1);
  if (triggerKind != kTriggerEventTouch) return;
  if (p.y < ty - p.tallCollision - ry || p.y > ty + ry + p.tallCollision) return;
  // The player covers two half tiles, hence the extra 1: with tx 10 and rx 0, p.x from 9 to 11
  // touches.
  if (p.x < tx - rx - 1 || p.x > tx + rx + 1) return;
  if (IsJumping() || IsWalkOver()) return;
  RequestStart();
}

void CheckEventTouchStart(Game_Event& event) {
  // Auto-run asks to start on every test, even while the main interpreter runs.
  if (event.triggerKind == kTriggerAutoRun) {
    event.RequestStart();
    return;
  }
  if (event.triggerKind != kTriggerEventTouch || MainInterpreterRunning()) return;
  const Game_Player& p = gPlayer;
  const int rx = event.GetContactRange(0);
  const int ry = event.GetContactRange(1);
  if (p.y < event.y - p.tallCollision - ry) return;
  // An event with tall collision does not widen the range below it by the player's tall collision.
  if (p.y > event.y + ry + (event.tallCollision ? 0 : p.tallCollision)) return;
  if (p.x < event.x - rx - 1 || p.x > event.x + rx + 1) return;
  if (event.IsJumping()) return;
  if (event.IsWalkOver()) event.RequestStart();
}
