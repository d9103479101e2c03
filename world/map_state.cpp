// The map state: reset, the per-frame update, scrolling, sway and zoom.
#include "world/map_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/int_range.h"

// The live map. gMapEvents is bound to this object's event list, so it stays valid when gMapState
// is assigned a fresh record, and it follows the list through any reallocation.
MapState gMapState;
std::vector<Game_Event>& gMapEvents = gMapState.events;
int gRestorePass = 0;

namespace {

// All members start null. SetMapStateServices only ever fills members, so a member that has been
// installed can never be set back to null.
MapStateServices gServices;

// A true modulo; a map without cells has nothing to wrap around.
int WrapScroll(std::int64_t value, std::int64_t size) {
  // Wraps a scroll value onto the map's width or height. For value -3 and size 10, r is -3, so the
  // result is 7.
  if (size <= 0) return 0;
  const std::int64_t r = value % size;
  return static_cast<int>(r < 0 ? r + size : r);
}

// The furthest scroll on an axis in quarter pixels; 0 when the map is
// smaller than the screen.
int ScrollLimit(int tiles, int screenPixels) {
  // The window scale turns screen pixels into logical pixels, and a scale of 0 counts as 1. For 30
  // tiles of 16 pixels on a 320-pixel screen at scale 1, the limit is (480 - 320) * 4 = 640
  // quarter pixels.
  const std::int64_t limit =
      (static_cast<std::int64_t>(tiles) * gTileSize - screenPixels / std::max(gWindowScale, 1)) * 4;
  return std::max(0, ClampToInt32(limit));
}

// The clamp is done in 64 bits, so a sum that would overflow int32 still lands in [0, limit].
int ClampScroll(std::int64_t value, int limit) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, limit));
}

}  // namespace

void SetMapStateServices(const MapStateServices& services) {
  if (services.setCurrentMap != nullptr) gServices.setCurrentMap = services.setCurrentMap;
  if (services.updateCommonEventRunner != nullptr) {
    gServices.updateCommonEventRunner = services.updateCommonEventRunner;
  }
  if (services.preprocessCommonEvents != nullptr) {
    gServices.preprocessCommonEvents = services.preprocessCommonEvents;
  }
  if (services.initMainInterpreter != nullptr) {
    gServices.initMainInterpreter = services.initMainInterpreter;
  }
}

const MapStateServices& InstalledMapStateServices() { return gServices; }

MapState::MapState() { Reset(); }

// Clears the id, scroll, zoom, sway and the three lists. The tileset, map data, chip tables, loop
// flags, scroll command and sway offsets keep their values.
void MapState::Reset() {
  mapId = -1;
  scrollX = scrollY = 0;
  // Assigns only the base part, so every zoom field returns to its default (target, start and
  // percent 100).
  static_cast<MapZoom&>(*this) = MapZoom{};
  refreshEvents = 0;
  frameCounter = 0;
  // The chained assignment zeroes swayDirection, then copies that all-zero array into the other
  // four.
  swayAmplitude = swaySpeed = swayFramesLeft = swayPosition = swayDirection = {};
  events.clear();
  parallelCommonEvents.clear();
  mapExtraValues.clear();
}

// With no map loaded nothing is refreshed. The flag is still cleared, so it does not come back
// each frame. The current map is set first, so the event refreshes read that map's self variables.
void MapState::RefreshEvents() {
  if (mapId >= 0) {
    if (gServices.setCurrentMap != nullptr) gServices.setCurrentMap(mapId);
    for (std::size_t i = 0; i < events.size(); ++i) events[i].Refresh(0);
    if (gServices.updateCommonEventRunner != nullptr) {
      for (std::size_t i = 0; i < parallelCommonEvents.size(); ++i) {
        gServices.updateCommonEventRunner(parallelCommonEvents[i]);
      }
    }
  }
  refreshEvents = 0;
}

void MapState::ScrollRight(int d) {
  // On a looping axis only ScrollLeft wraps the value. Adding here can leave scrollX past the
  // map's width.
  if (loopX) {
    scrollX += d;
    return;
  }
  scrollX = ClampScroll(static_cast<std::int64_t>(scrollX) + d, ScrollLimit(Width(), gScreenWidth));
}

void MapState::ScrollLeft(int d) {
  if (loopX) {
    // The map's width in quarter pixels: 20 tiles of 16 pixels give 1280. Scrolling left by 8 from
    // 4 gives -4, which wraps to 1276.
    const std::int64_t w = static_cast<std::int64_t>(Width()) * gTileSize * 4;
    scrollX = WrapScroll(static_cast<std::int64_t>(scrollX) - d, w);
    return;
  }
  scrollX = std::max(0, scrollX - d);
}

void MapState::ScrollDown(int d) {
  if (loopY) {
    scrollY += d;
    return;
  }
  scrollY =
      ClampScroll(static_cast<std::int64_t>(scrollY) + d, ScrollLimit(Height(), gScreenHeight));
}

void MapState::ScrollUp(int d) {
  if (loopY) {
    const std::int64_t h = static_cast<std::int64_t>(Height()) * gTileSize * 4;
    scrollY = WrapScroll(static_cast<std::int64_t>(scrollY) - d, h);
    return;
  }
  scrollY = std::max(0, scrollY - d);
}

void MapState::StartScroll(int dx, int dy, int speed) {
  // Numpad directions: 6 right, 4 left, 2 down, 8 up. A zero distance picks left or up.
  scrollDirX = dx > 0 ? 6 : 4;
  scrollDirY = dy > 0 ? 2 : 8;
  const std::int64_t ax = std::llabs(static_cast<std::int64_t>(dx));
  const std::int64_t ay = std::llabs(static_cast<std::int64_t>(dy));
  scrollLeftX = static_cast<int>(std::min<std::int64_t>(ax, INT32_MAX));
  scrollLeftY = static_cast<int>(std::min<std::int64_t>(ay, INT32_MAX));
  // Unsigned: two squares of 2^31 fill 64 bits.
  const double e = std::sqrt(static_cast<double>(static_cast<std::uint64_t>(ax * ax) +
                                                 static_cast<std::uint64_t>(ay * ay)));
  // The step for the whole scroll per frame. Speed 8 grows with the distance, capped so the
  // product stays within range. Other speeds give 2^(speed+1) for speeds up to 7, and 2^speed
  // above 7, with the shift kept within 0..30. Speed 3 gives 16 quarter pixels.
  const auto base = [speed](std::int64_t distance) -> double {
    if (speed == 8) {
      const std::int64_t tile = std::max(gTileSize, 1);
      return static_cast<double>(tile *
                                 std::min<std::int64_t>(2'000'000'000 / (tile * 2), distance) * 2);
    }
    const int power = std::clamp(speed <= 7 ? speed + 1 : speed, 0, 30);
    return static_cast<double>(std::int64_t{1} << power);
  };
  // A scroll back onto the view's own place has no length to divide by.
  if (e == 0.0) {
    scrollStepX = scrollStepY = 1;
    return;
  }
  // Shares the step between the axes by each axis's part of the length, so both axes finish
  // together. For dx 300, dy 400 at speed 3: e is 500, x steps 9 (from 9.6) and y steps 12 (from
  // 12.8). Each step is at least 1.
  const auto step = [e](std::int64_t distance, double b) {
    const double v = static_cast<double>(distance) / e * b;
    return v >= 1.0 ? static_cast<int>(std::min(v, 2147483647.0)) : 1;
  };
  scrollStepX = step(ax, base(ax));
  scrollStepY = step(ay, base(ay));
}

void MapState::SetSway(int amplitude, int speed, int kind, int frames) {
  // Kind 0 drives index 1 (y) and kind 1 drives index 0 (x). Other kinds change nothing.
  if (kind != 0 && kind != 1) return;
  const std::size_t i = kind == 0 ? 1 : 0;
  swayAmplitude[i] = amplitude * amplitude;
  swaySpeed[i] = speed * speed;
  // The largest count cannot take its one extra frame; it sways without end all the same.
  swayFramesLeft[i] = frames < INT32_MAX ? frames + 1 : frames;
  swayDirection[i] = 1;
}

void MapState::StopSway() { swayFramesLeft = {0, 0}; }

// An axis is skipped once its frames have run out and it rests at 0. For amplitude 2, speed 1 and
// a frame period of 16, d is 4 * 64 / 16 / 10 = 1 per frame, and the turn point is 512.
void MapState::UpdateSway() {
  for (std::size_t i = 0; i < 2; ++i) {
    if (swayFramesLeft[i] <= 0 && swayPosition[i] == 0) continue;
    const std::int64_t d = static_cast<std::int64_t>(swaySpeed[i]) * swayAmplitude[i] *
                           swayDirection[i] * 64 / std::max(gFramePeriod, 1) / 10;
    const std::int64_t position = swayPosition[i];
    // On its last counted frame, and after the count ends, the axis keeps moving only while it
    // stays on the same side of 0. At its next crossing it stops at 0.
    if (swayFramesLeft[i] > 1 || position * (position + d) > 0) {
      swayPosition[i] = static_cast<std::int32_t>(position + d);
    } else {
      swayPosition[i] = 0;
    }
    const std::int64_t turn = static_cast<std::int64_t>(swayAmplitude[i]) * 128;
    if (swayPosition[i] > turn) swayDirection[i] = -1;
    if (swayPosition[i] < -turn) swayDirection[i] = 1;
    // Counts above 99999 never count down, so that sway never ends.
    if (swayFramesLeft[i] >= 1 && swayFramesLeft[i] <= 99999) --swayFramesLeft[i];
  }
  // 2048 position units make one tile. With 16-pixel tiles, position 512 shifts the view by 4
  // pixels.
  swayOffsetX = gTileSize * swayPosition[0] / 2048;
  swayOffsetY = gTileSize * swayPosition[1] / 2048;
}

void MapState::SetZoom(int x, int y, int percent, int frames) {
  const std::int64_t t = std::max(zoomFrames, 1);
  const std::int64_t l = zoomLeft;
  // The new start is the value the running tween has reached. For start 100, target 200, 10 frames
  // and 4 left, that is 200 - 4 * 100 / 10 = 160. A zoom set mid-tween therefore goes on from
  // there without a jump.
  zoomStart = static_cast<std::int32_t>(zoomTarget - l * (zoomTarget - zoomStart) / t);
  if (zoomStart == 100) {
    zoomStartX = x;
    zoomStartY = y;
  } else {
    zoomStartX = static_cast<std::int32_t>(zoomTargetX - l * (zoomTargetX - zoomStartX) / t);
    zoomStartY = static_cast<std::int32_t>(zoomTargetY - l * (zoomTargetY - zoomStartY) / t);
  }
  zoomTargetX = x;
  zoomTargetY = y;
  zoomTarget = percent;
  zoomFrames = zoomLeft = frames;
}

void MapState::UpdateZoom() {
  // With no tween running, the current zoom snaps to the targets.
  if (zoomLeft <= 0) {
    zoomX = zoomTargetX;
    zoomY = zoomTargetY;
    zoomPercent = zoomTarget;
    return;
  }
  // On the last frame the start becomes the target, so a later SetZoom starts from a finished
  // tween.
  if (zoomLeft == 1) zoomStart = zoomTarget;
  --zoomLeft;
  const std::int64_t l = zoomLeft;
  const std::int64_t t = std::max(zoomFrames, 1);
  zoomX = static_cast<std::int32_t>(zoomTargetX - l * (zoomTargetX - zoomStartX) / t);
  zoomY = static_cast<std::int32_t>(zoomTargetY - l * (zoomTargetY - zoomStartY) / t);
  zoomPercent = static_cast<std::int32_t>(zoomTarget - l * (zoomTarget - zoomStart) / t);
}

void MapState::Update() {
  gCommandStepCount = 0;
  // Runs before the scroll and the events, so pages are chosen against the flags raised during the
  // previous frame.
  if (refreshEvents) RefreshEvents();

  if (scrollLeftX > 0) {
    // The last step is cut to what is left, so the scroll never goes past its distance.
    const int step = std::min(scrollStepX, scrollLeftX);
    if (scrollDirX == 4) {
      ScrollLeft(step);
    } else {
      ScrollRight(step);
    }
    scrollLeftX = std::max(0, scrollLeftX - scrollStepX);
  }
  if (scrollLeftY > 0) {
    const int step = std::min(scrollStepY, scrollLeftY);
    if (scrollDirY == 2) {
      ScrollDown(step);
    } else {
      ScrollUp(step);
    }
    scrollLeftY = std::max(0, scrollLeftY - scrollStepY);
  }

  UpdateSway();
  UpdateZoom();

  // By index, the size read again each time: an event's update may load a
  // game, which raises the halt flag.
  for (std::size_t i = 0; i < events.size(); ++i) {
    UpdateMapEvent(events[i]);
    // Returning here also skips this frame's advance of the frame counter.
    if (gHaltInterpreters) return;
  }
  frameCounter = (frameCounter + 1) % kMapFrameCounterWrap;
}
