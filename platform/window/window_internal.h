// Internal to platform/: the main window's SDL side, shared by start-up,
// message processing, the displays and the present.
#pragma once

#include <SDL.h>

SDL_Window* MainSdlWindow();
// Opens the window from the stored settings at the back screen's size times
// the scale. False when SDL cannot.
bool CreateMainWindow();
void DestroyMainWindow();
// Focus, maximise/restore, size and exposure of the main window.
void HandleMainWindowEvent(const SDL_WindowEvent& event);
// The back screen's size changed after start: size the window to it.
void ApplyScreenModeToWindow();
bool IsStretchFilterNearest();

// From the present (present.cpp): draw the last presented frame again (after
// a resize or an exposure), and drop it when the back screen changes size.
void RepaintMainWindow();
void ForgetPresentedFrame();
// Where a `screen_width` × `screen_height` picture lies when scaled into a
// client area with its aspect kept, centred (letterboxed). Empty when either
// size is not positive.
SDL_Rect LetterboxRect(int client_width, int client_height, int screen_width, int screen_height);
// Where the back screen lies in the main window now: the client size (0 x 0
// without a window), the back screen's size and its letterbox box.
struct BackScreenPlacement {
  int client_width = 0;
  int client_height = 0;
  int screen_width = 0;
  int screen_height = 0;
  SDL_Rect box{0, 0, 0, 0};
};
BackScreenPlacement PlaceBackScreen();

// From the displays (display.cpp): the display the window opens on, the
// chosen one or, for -1, the one under the cursor.
int ResolveChosenDisplay();
