/*
 * Carries out the window-size and full-screen keys through the platform window calls and the
 * shared flags gWindowMode and gWindowMaximized. When they end in a framed window,
 * ChangeWindowSize and SwitchFullScreen set the rate through ApplyRate and then put the icon back.
 * RestoreFullScreenAfterWindowsKey keeps one flag across calls: it is set when the Windows key is
 * pressed and cleared once full screen is found active again.
 */
#include "shell/window_keys.h"

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/input_settings.h"
#include "common/input_state.h"
#include "common/settings_file.h"
#include "platform/drawing/draw_state.h"
#include "platform/window/display.h"
#include "platform/window/window.h"
#include "shell/debug_window.h"
#include "shell/graphic_cache.h"

namespace {

constexpr int kFramedStyle = 7;
constexpr int kMaximizedStyle = 2;
constexpr int kWindowIcon = 100;
// Each magnification is applied a hair above first, so that the window
// system takes the change although the size may look unchanged to it.
constexpr double kRateNudge = 0.001;

int gFullScreenRestore = 0;

void ApplyRate(double rate) {
  SetWindowFrameStyle(kFramedStyle);
  (void)SetWindowScale(rate + kRateNudge, -1.0);
  SetWindowFrameStyle(kFramedStyle);
  (void)SetWindowScale(rate, -1.0);
}

// A window whose top went above the display is moved down to it.
void KeepTopOnDisplay() {
  const ScreenPoint position = QueryWindowPosition();
  if (position.y < 0) MoveMainWindow(position.x, 0);
}

void ShowCursorAsTheGameWants() { SetMouseCursorVisible(LiveInputSettings().MouseCursorShown); }

}  // namespace

void ChangeWindowSize() {
  if (gWindowMode != 1) {
    (void)SetWindowScale(1.0, -1.0);
    KeepTopOnDisplay();
    ClipCursorToWindow(-1);
    return;
  }
  // The current integer magnification; the 0.01 keeps a rate stored just under a whole number
  // whole, e.g. 1.999 gives 2.
  const int k = static_cast<int>(GetWindowScale().x + 0.01);
  const ScreenSize room = GetFullScreenClientSize();
  if (gWindowMaximized == 1) {
    RestoreMainWindow();
    ApplyRate(1.0);
    SetWindowIconResource(kWindowIcon);
    KeepTopOnDisplay();
  } else if (room.width >= gScreenWidth * (k + 1.01) && room.height >= gScreenHeight * (k + 1.01)) {
    RestoreMainWindow();
    ApplyRate(k + 1.0);
    SetWindowIconResource(kWindowIcon);
    KeepTopOnDisplay();
  } else {
    // When the next rate does not fit, the window becomes borderless and maximised; the next press
    // then takes the first branch, back to rate 1.
    SetWindowFrameStyle(kMaximizedStyle);
    MaximizeMainWindow();
  }
  ShowCursorAsTheGameWants();
  ClipCursorToWindow(-1);
}

void SwitchFullScreen() {
  if (gWindowMode <= 0) {
    (void)ChangeWindowMode(1);
    (void)SetDrawTarget(kBackScreen);
    ReloadAllGraphics();
    ShowCursorAsTheGameWants();
  } else if (gWindowMaximized == 1) {
    RestoreMainWindow();
  } else {
    SetWindowFrameStyle(kMaximizedStyle);
    MaximizeMainWindow();
    // A maximised window still counts as window mode; the early return skips the framed rate and
    // the icon.
    gWindowMode = 1;
    return;
  }
  ApplyRate(1.0);
  gWindowMode = 1;
  SetWindowIconResource(kWindowIcon);
}

void RestoreFullScreenAfterWindowsKey() {
  if (gFullScreenRestore == 1 && IsWindowActive() != 0 && gWindowMode == 0) {
    (void)SetWindowScale(1.0, -1.0);
    ReloadAllGraphics();
    ShowCursorAsTheGameWants();
    gFullScreenRestore = 0;
  }
  // The flag is set after the check, so the restore happens on a later call, not on the call that
  // sees the key.
  if (gInput.winKeyPressed != 0) gFullScreenRestore = 1;
}
