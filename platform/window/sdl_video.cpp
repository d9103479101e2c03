#include "platform/window/sdl_video.h"

#include <SDL.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool gVideoFailed = false;

bool IsHeadlessDriverName(const char* name) {
  return name != nullptr && (strcasecmp(name, "dummy") == 0 || strcasecmp(name, "offscreen") == 0);
}

// Whether SDL_VIDEODRIVER (one name or a list separated by commas) names
// `driver`.
bool AskedForDriver(const char* driver) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked == nullptr || driver == nullptr) return false;
  const std::string_view list(asked);
  const std::size_t length = std::strlen(driver);
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    if (end - start == length && strncasecmp(asked + start, driver, length) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool EnsureSdlVideo() {
  if (IsSdlVideoRunning()) return true;
  if (gVideoFailed) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    gVideoFailed = true;
    return false;
  }
  // With no display to open, SDL falls back on an invisible driver by itself:
  // the game would run where no one can see it, and never end. Those
  // drivers are taken only when asked for by name (headless runs).
  const char* driver = SDL_GetCurrentVideoDriver();
  if (IsHeadlessDriverName(driver) && !AskedForDriver(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    gVideoFailed = true;
    return false;
  }
  return true;
}

bool IsSdlVideoRunning() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool IsHeadlessVideo() {
  if (IsSdlVideoRunning()) return IsHeadlessDriverName(SDL_GetCurrentVideoDriver());
  return IsHeadlessDriverName(std::getenv("SDL_VIDEODRIVER"));
}

void QuitSdl() {
  if (SDL_WasInit(0) != 0) SDL_Quit();
  gVideoFailed = false;
}
