// Least application state until the application state is built.
#include "shell/common/app_state.h"

#include <algorithm>

#include "platform/window.h"
#include "shell/common/game_setup.h"
#include "shell/common/settings_file.h"

AppState gAppState;
int& gSceneNumber = gAppState.sceneNumber;
std::uint8_t& gStopInterpreters = gAppState.stopInterpreters;
std::uint8_t& gHaltInterpreters = gAppState.haltInterpreters;
int& gExtraFrameWait = gAppState.extraFrameWait;
int& gCommandStepCount = gAppState.commandStepCount;
int& gTitleInfoMode = gAppState.titleInfoMode;

int gTitleReturnKind = 0;

void ClipCursorToWindow(int mode) {
  if (mode != -1) gAppState.cursorLockOn = std::clamp(mode, 0, 1);
  if (gWindowMode != 0 && gAppState.cursorLockOn == 1 && gAppState.cursorLockAvailable != 0) {
    const ScreenPoint origin = GetClientOrigin();
    const double rate = GetWindowScale().x;
    const ScreenRect rect{origin.x, origin.y, static_cast<int>(origin.x + gScreenWidth * rate),
                          static_cast<int>(origin.y + gScreenHeight * rate)};
    ClipCursor(rect);
  } else {
    ClipCursor(std::nullopt);
  }
}
