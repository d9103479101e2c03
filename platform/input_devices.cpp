/*
 * Starts and stops the keyboard, mouse, pad and touch inputs: start resets their state before
 * subscribing one observer that hands each window-system event to every handler, and stop
 * unsubscribes before resetting.
 */
#include "platform/input_internal.h"
#include "platform/sdl_event_observers.h"

namespace {

void ObserveInputEvent(const SDL_Event& event) {
  HandleKeyboardEvent(event);
  HandleMouseEvent(event);
  HandlePadEvent(event);
  HandleTouchEvent(event);
}

}  // namespace

void StartInputDevices() {
  ResetKeyboardState();
  ResetMouseState();
  ResetTouchState();
  StartPads();
  AddSdlEventObserver(ObserveInputEvent);
}

void StopInputDevices() {
  RemoveSdlEventObserver(ObserveInputEvent);
  StopPads();
  ResetKeyboardState();
  ResetMouseState();
  ResetTouchState();
}
