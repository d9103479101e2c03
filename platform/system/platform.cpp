/*
 * Holds the platform's start and end state. InitializePlatform brings up SDL video, then the back
 * screen and the window in the stored mode, then input, sound and the init hooks. ShutDownPlatform
 * runs the armed end hooks newest first and tears the rest down in reverse order. The screen mode
 * and the selector values live in file globals, so the setters work before start, and a mode set
 * after start is applied to the live back screen and window at once.
 */
#include "platform/system/platform.h"

#include <algorithm>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/input/input_internal.h"
#include "platform/sound/sound_mixer.h"
#include "platform/window/messages_internal.h"
#include "platform/window/sdl_video.h"
#include "platform/window/window_internal.h"

namespace {

constexpr int kMaxScreenSide = 16384;

// An end hook, with whether it should run at the next shutdown; running it clears the flag, so it
// runs once per arming.
struct EndHook {
  PlatformHook hook;
  bool armed;
};

bool gInitialized = false;
std::vector<PlatformHook> gInitHooks;
std::vector<EndHook> gEndHooks;
ScreenMode gScreenMode;
PlatformSelections gSelections;

}  // namespace

int InitializePlatform() {
  if (gInitialized) return 0;
  if (!EnsureSdlVideo()) {
    QuitSdl();
    return -1;
  }
  // The back screen is sized before the window is created; if the window fails, the back screen is
  // released again, so nothing stays allocated.
  BackScreen().Resize(gScreenMode.width, gScreenMode.height);
  if (!CreateMainWindow()) {
    BackScreen().Release();
    QuitSdl();
    return -1;
  }
  gInitialized = true;
  StartInputDevices();
  // Without an audio device the game runs silent.
  (void)OpenSoundOutput();
  // Every end hook is armed again here, so a hook that already ran at an earlier shutdown also
  // runs at the next one.
  for (EndHook& end : gEndHooks) end.armed = true;
  // Copy: a hook may register further hooks.
  const std::vector<PlatformHook> hooks = gInitHooks;
  for (PlatformHook hook : hooks) hook();
  RepaintMainWindow();
  return 0;
}

void ShutDownPlatform() {
  // Newest first, and each hook that runs is disarmed, so a second call runs none of them until
  // they are armed again.
  for (auto it = gEndHooks.rbegin(); it != gEndHooks.rend(); ++it) {
    if (!it->armed) continue;
    it->armed = false;
    it->hook();
  }
  CloseSoundOutput();
  if (gInitialized) {
    StopInputDevices();
    DestroyMainWindow();
    BackScreen().Release();
    gInitialized = false;
  }
  ResetWindowMessageState();
  QuitSdl();
}

bool IsPlatformInitialized() { return gInitialized; }

void RegisterPlatformInitHook(PlatformHook hook) {
  if (hook == nullptr) return;
  if (std::find(gInitHooks.begin(), gInitHooks.end(), hook) == gInitHooks.end()) {
    gInitHooks.push_back(hook);
  }
}

void RegisterPlatformEndHook(PlatformHook hook) {
  if (hook == nullptr) return;
  for (EndHook& end : gEndHooks) {
    if (end.hook == hook) {
      end.armed = true;
      return;
    }
  }
  gEndHooks.push_back({hook, true});
}

bool IsEndingForDisplayChange() { return false; }

int SetScreenModeSize(int width, int height, int color_depth, int refresh_rate) {
  // The size comes from game data multiplied by a scale byte; a zero,
  // negative or absurd size must not reach the allocation.
  if (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide) return -1;
  gScreenMode = {width, height, color_depth, refresh_rate};
  if (gInitialized) {
    BackScreen().Resize(width, height);
    ForgetPresentedFrame();
    ApplyScreenModeToWindow();
  }
  return 0;
}

ScreenMode GetScreenMode() { return gScreenMode; }

void SetUseDirectInput(int flag) { gSelections.useDirectInput = flag; }
void SelectHardwareDrawing(int flag) { gSelections.hardwareDrawing = flag; }
void SetGraphCreateOptionA(int value) { gSelections.graphCreateOptionA = value; }
void SetGraphCreateOptionB(int value) { gSelections.graphCreateOptionB = value; }
void SetImageLoadOption(int value) { gSelections.imageLoadOption = value; }
void ChooseDirect3DVersion(int version) { gSelections.direct3DVersion = version; }
void SetUseDirect3D11(int flag) { gSelections.useDirect3D11 = flag; }
void SetOldVolumeCurve(int flag) { gSelections.oldVolumeCurve = flag; }
const PlatformSelections& GetPlatformSelections() { return gSelections; }
