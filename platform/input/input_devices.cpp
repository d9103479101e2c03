#include "platform/input/input_internal.h"
#include "platform/window/sdl_event_observers.h"

namespace {

void ObserveInputEvent(const SDL_Event& event) {
  HandleKeyboardEvent(event);
  HandleMouseEvent(event);
  HandlePadEvent(event);
  HandleTouchEvent(event);
}

}  // namespace

void StartInputDevices() {
  // The input methods hand a composition longer than one event holds over
  // whole (SDL_TEXTEDITING_EXT), not cut short or in pieces that each
  // replace the one before.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  ResetKeyboardState();
  ResetMouseState();
  ResetTouchState();
  StartPads();
  AddSdlEventObserver(ObserveInputEvent);
  // The video start turns text input on; it stays off but while an entry
  // of key_input.h is typed into, so the input method keeps out of play.
  SDL_StopTextInput();
}

void StopInputDevices() {
  RemoveSdlEventObserver(ObserveInputEvent);
  StopPads();
  ResetKeyboardState();
  ResetMouseState();
  ResetTouchState();
}
