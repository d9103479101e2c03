// Internal to platform/: the input devices' share of start-up, shutdown and
// message processing. Only platform .cpp files include this header.
#pragma once

#include <SDL.h>

// Called by InitializePlatform once the window is open: clears the keyboard
// and mouse state, starts the pads and follows the SDL events from then on.
void StartInputDevices();
// Called by ShutDownPlatform before SDL ends; safe when never started.
void StopInputDevices();

// The parts, each fed every event that message processing takes in.
void HandleKeyboardEvent(const SDL_Event& event);
void ResetKeyboardState();
void HandleMouseEvent(const SDL_Event& event);
void ResetMouseState();
void HandlePadEvent(const SDL_Event& event);
void HandleTouchEvent(const SDL_Event& event);
void ResetTouchState();
void StartPads();
void StopPads();
