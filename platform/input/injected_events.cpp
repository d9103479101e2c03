/*
 * Builds SDL events by hand and pushes them onto SDL's event queue, so injected keys, mouse,
 * window, touch and text input arrive as device input would. Push refuses while the platform is
 * not initialized. Game-controller input instead goes through one virtual joystick, which
 * InjectedPad attaches and opens lazily and finds again by its instance id. Its buttons and axes
 * are set directly on the device rather than queued as events.
 */
#include "platform/input/injected_events.h"

#include <SDL.h>

#include "platform/input/key_numbers.h"
#include "platform/input/mouse.h"
#include "platform/system/platform.h"
#include "platform/text/utf.h"

namespace {

Uint32 WindowId(void* window) {
  return window == nullptr ? 0 : SDL_GetWindowID(static_cast<SDL_Window*>(window));
}

bool Push(SDL_Event& event) {
  if (!IsPlatformInitialized()) return false;
  // SDL_PushEvent returns 1 when the event was queued; 0 (filtered out) and a negative value
  // (error) both give false.
  return SDL_PushEvent(&event) == 1;
}

// The place whose key number is `keyNumber` on the layout in use.
SDL_Scancode ScancodeOf(int keyNumber) {
  // The layout is read once per lookup, then each scancode from 1 upward is tried. The first whose
  // key number matches wins, so of two places with one number the lower scancode is used.
  const bool japanese = IsJapaneseKeyboardLayout();
  for (int code = 1; code < SDL_NUM_SCANCODES; ++code) {
    const auto scancode = static_cast<SDL_Scancode>(code);
    if (KeyNumberFromScancode(scancode, japanese) == keyNumber) return scancode;
  }
  return SDL_SCANCODE_UNKNOWN;
}

Uint8 SdlButton(int button) {
  switch (button) {
    case kMouseButtonRight:
      return SDL_BUTTON_RIGHT;
    case kMouseButtonMiddle:
      return SDL_BUTTON_MIDDLE;
    default:
      // Any other value, the left button's included, gives the left button.
      return SDL_BUTTON_LEFT;
  }
}

}  // namespace

bool InjectKeyEvent(int keyNumber, bool down) {
  const SDL_Scancode scancode = ScancodeOf(keyNumber);
  if (scancode == SDL_SCANCODE_UNKNOWN) return false;
  // Fields not set below, such as the window id, modifiers and repeat, stay zero.
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  return Push(event);
}

bool InjectMouseMotionEvent(void* window, int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = WindowId(window);
  event.motion.x = x;
  event.motion.y = y;
  return Push(event);
}

bool InjectMouseButtonEvent(void* window, int x, int y, int button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = WindowId(window);
  event.button.button = SdlButton(button);
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  return Push(event);
}

bool InjectMouseWheelEvent(void* window, int notches) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = WindowId(window);
  event.wheel.y = notches;
  event.wheel.preciseY = static_cast<float>(notches);
  return Push(event);
}

bool InjectWindowFocusEvent(void* window, bool gained) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = WindowId(window);
  event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  return Push(event);
}

bool InjectWindowCloseEvent(void* window) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = WindowId(window);
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  return Push(event);
}

bool InjectFingerEvent(int finger, float x, float y, bool down, bool up) {
  SDL_Event event{};
  // down takes precedence over up, and neither gives a motion event.
  event.type = down ? SDL_FINGERDOWN : (up ? SDL_FINGERUP : SDL_FINGERMOTION);
  // The touch device id stays 0; the event carries only the finger number and position.
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  event.tfinger.pressure = 1.0F;
  return Push(event);
}

namespace {

template <std::size_t N>
bool CopyText(char (&into)[N], std::string_view utf8) {
  // The text must fit with its terminating NUL; a string of N bytes or more is refused, not cut.
  if (utf8.size() >= N) return false;
  utf8.copy(into, utf8.size());
  into[utf8.size()] = '\0';
  return true;
}

}  // namespace

bool InjectTextInputEvent(std::string_view utf8) {
  // A commit longer than one event holds arrives in several, each ending
  // on a whole character, as the input methods deliver a long one.
  constexpr std::size_t kMost = sizeof(SDL_TextInputEvent::text) - 1;
  // Each piece goes through a recursive call, which sees a string short enough for one event. A
  // failed piece stops the rest, leaving the earlier pieces queued.
  while (utf8.size() > kMost) {
    std::size_t cut = Utf8CharacterStart(utf8, kMost);
    if (cut == 0) cut = kMost;  // no character start: not UTF-8, cut anywhere
    if (!InjectTextInputEvent(utf8.substr(0, cut))) return false;
    utf8.remove_prefix(cut);
  }
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  if (!CopyText(event.text.text, utf8)) return false;
  return Push(event);
}

namespace {

// The virtual controller, by its id: a handle would dangle once the pads'
// subsystem stops.
SDL_JoystickID gInjectedPad = -1;

SDL_Joystick* InjectedPad() {
  if (!IsPlatformInitialized() || SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return nullptr;
  // A pad already open is found by its stored id. While the id is -1 or stale nothing is found,
  // and a new virtual pad is attached.
  if (SDL_Joystick* open = SDL_JoystickFromInstanceID(gInjectedPad); open != nullptr) return open;
  // The virtual joystick gets as many axes and buttons as SDL's controller mapping names, and no
  // hats.
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) return nullptr;
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  // A failed open leaves the id at -1, so the next call attaches another virtual pad.
  gInjectedPad = pad != nullptr ? SDL_JoystickInstanceID(pad) : -1;
  // A trigger's raw axis rests at its low end, as a real pad's does; at 0 the
  // controller would read it half pulled.
  if (pad != nullptr) {
    (void)SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    (void)SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
  }
  return pad;
}

}  // namespace

bool InjectPadButtonEvent(int button, bool down) {
  // Buttons are checked against the same count the virtual pad was created with.
  if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return false;
  SDL_Joystick* pad = InjectedPad();
  return pad != nullptr && SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0) == 0;
}

bool InjectPadAxisEvent(int axis, int value) {
  if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return false;
  const bool trigger =
      axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  if (value < (trigger ? 0 : SDL_JOYSTICK_AXIS_MIN) || value > SDL_JOYSTICK_AXIS_MAX) return false;
  // The controller reads a trigger's whole raw range as 0..32767.
  const int raw = trigger ? 2 * value - SDL_JOYSTICK_AXIS_MAX : value;
  SDL_Joystick* pad = InjectedPad();
  return pad != nullptr && SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(raw)) == 0;
}

bool InjectTextEditingEvent(std::string_view utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTEDITING;
  if (!CopyText(event.edit.text, utf8)) return false;
  // length is the byte count of the text, and start stays 0.
  event.edit.length = static_cast<Sint32>(utf8.size());
  return Push(event);
}
