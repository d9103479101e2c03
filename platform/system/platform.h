// Start-up and shutdown of the platform, and the settings that are stored
// before it starts. Every setter here may be called before InitializePlatform;
// the values are kept and applied when it runs.
#pragma once

// Opens the window in the stored mode, allocates the back screen, then runs
// the registered init hooks in registration order. 0 on success (also when
// already initialised); -1 when SDL or the window cannot start, in which case
// nothing stays initialised and no hook runs.
[[nodiscard]] int InitializePlatform();
// Runs the armed end hooks in reverse registration order, then closes the
// window and ends SDL. Safe before InitializePlatform and when called twice:
// a hook runs once per arming, and it is armed by its registration and by
// every successful InitializePlatform (a layer may have started on its own,
// before the platform, and must still be ended).
void ShutDownPlatform();
bool IsPlatformInitialized();

// A layer above (the archive layer) joins the platform's start and end
// through these, so that the platform does not depend on it. Registering a
// hook again only arms it again.
using PlatformHook = void (*)();
void RegisterPlatformInitHook(PlatformHook hook);
void RegisterPlatformEndHook(PlatformHook hook);

// The platform never ends because the display changed its colour depth.
bool IsEndingForDisplayChange();

struct ScreenMode {
  int width = 640;
  int height = 480;
  int colorDepth = 32;
  int refreshRate = 60;
};
// Fixes the back screen's size. The depth and rate are kept for callers
// that ask; the back screen is always 32-bit. Sizes must be 1..16384 on each
// side: anything else returns -1 and keeps the previous mode. After start the
// back screen is allocated again (black) and the window follows its scale.
[[nodiscard]] int SetScreenModeSize(int width, int height, int color_depth, int refresh_rate);
ScreenMode GetScreenMode();

// Selectors of a hardware-drawing platform. Drawing is software-only, so
// those change nothing; their values are kept for anyone who asks. The
// volume curve is the sound layer's.
struct PlatformSelections {
  int useDirectInput = 0;
  int hardwareDrawing = 1;
  int graphCreateOptionA = 0;
  int graphCreateOptionB = 0;
  int imageLoadOption = 0;
  int direct3DVersion = 0;
  int useDirect3D11 = 1;
  // Read by the sound layer: 1 selects the older volume curve.
  int oldVolumeCurve = 0;
};
void SetUseDirectInput(int flag);
void SelectHardwareDrawing(int flag);
void SetGraphCreateOptionA(int value);
void SetGraphCreateOptionB(int value);
void SetImageLoadOption(int value);
void ChooseDirect3DVersion(int version);
void SetUseDirect3D11(int flag);
void SetOldVolumeCurve(int flag);
const PlatformSelections& GetPlatformSelections();
