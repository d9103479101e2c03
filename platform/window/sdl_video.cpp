#include "platform/window/sdl_video.h"

#include <SDL.h>
#include <strings.h>

#include <cstdlib>

namespace {

bool gVideoFailed = false;

bool IsHeadlessDriverName(const char* name) {
  return name != nullptr && (strcasecmp(name, "dummy") == 0 || strcasecmp(name, "offscreen") == 0);
}

}  // namespace

bool EnsureSdlVideo() {
  if (IsSdlVideoRunning()) return true;
  if (gVideoFailed) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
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
