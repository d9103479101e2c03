// Internal to platform/: lets later platform modules (input, the debug
// window) see every SDL event that message processing takes from the queue,
// after the platform's own handling of it. Only platform .cpp files include
// this header.
#pragma once

#include <SDL.h>

using SdlEventObserver = void (*)(const SDL_Event& event);

// Adding an observer twice has no further effect.
void AddSdlEventObserver(SdlEventObserver observer);
void RemoveSdlEventObserver(SdlEventObserver observer);
