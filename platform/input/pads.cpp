/*
 * Keeps the open pads in a list in connection order and answers the game's reads from SDL's
 * current device state. StartPads initializes SDL's controller subsystem and opens the devices
 * already present. HandlePadEvent then opens and removes devices as connection events arrive, and
 * StopPads closes them all. Each read finds the pad by its 1-based place in the list and reads it
 * through the controller mapping when there is one, or as a raw joystick otherwise. Dead zones are
 * kept by pad number rather than by device, so they persist across connections.
 */
#include "platform/input/pads.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/input/input_internal.h"
#include "platform/input/pad_mapping.h"

namespace {

// id is SDL's instance id, the value removal events carry; when controller is set, joystick is the
// one taken from it.
struct Pad {
  SDL_JoystickID id = -1;
  SDL_GameController* controller = nullptr;  // null for a plain joystick
  SDL_Joystick* joystick = nullptr;
};

// Dead zones are stored only for pad numbers 1..16; any other number reads the default.
constexpr int kMaxPadNumber = 16;
constexpr double kDefaultDeadZone = 0.15;
constexpr std::uint8_t kDirectInputHeld = 128;
constexpr int kMaxPower = 1000;
// The highest motor strength, so power 1000 maps to 0xFFFF.
constexpr int kFullMotor = 0xFFFF;

// Connection order: pad 1 is the front.
std::vector<Pad> gPads;
// Stops StartPads from initializing twice and keeps events and StopPads from touching a subsystem
// that never started.
bool gPadSubsystemStarted = false;
std::array<double, kMaxPadNumber> gDeadZones = [] {
  std::array<double, kMaxPadNumber> zones{};
  zones.fill(kDefaultDeadZone);
  return zones;
}();

Pad* FindPad(int pad) {
  // Pad n is gPads[n - 1], so removing a pad moves every later pad down one number.
  if (pad < 1 || pad > static_cast<int>(gPads.size())) return nullptr;
  return &gPads[static_cast<std::size_t>(pad - 1)];
}

double DeadZoneOf(int pad) {
  return pad >= 1 && pad <= kMaxPadNumber ? gDeadZones[pad - 1] : kDefaultDeadZone;
}

std::vector<Pad>::iterator FindById(SDL_JoystickID id) {
  return std::find_if(gPads.begin(), gPads.end(), [id](const Pad& pad) { return pad.id == id; });
}

// For a controller the joystick came from the controller, so closing the controller alone is
// enough.
void ClosePad(Pad& pad) {
  if (pad.controller != nullptr) {
    SDL_GameControllerClose(pad.controller);
  } else if (pad.joystick != nullptr) {
    SDL_JoystickClose(pad.joystick);
  }
  // Clears the handles so the entry holds nothing that has been closed.
  pad = Pad{};
}

// Opens the device at `index` unless it is open already; a device opened as
// a plain joystick becomes a controller once SDL has a mapping for it.
void OpenPadAt(int index) {
  // A device index is only meaningful right now, while the instance id stays the same for the
  // device; a negative id means there is no device at that index.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  if (id < 0) return;
  const bool is_controller = SDL_IsGameController(index) == SDL_TRUE;
  auto existing = FindById(id);
  // Nothing to do when the device is already open as a controller, or is open and still has no
  // mapping; only a listed plain joystick that SDL now maps goes on.
  if (existing != gPads.end() && (existing->controller != nullptr || !is_controller)) return;
  Pad pad;
  pad.id = id;
  if (is_controller) {
    pad.controller = SDL_GameControllerOpen(index);
    if (pad.controller != nullptr) pad.joystick = SDL_GameControllerGetJoystick(pad.controller);
  }
  if (pad.joystick == nullptr) {
    // When the controller cannot be opened for a listed device, its joystick entry is left as it
    // is.
    if (existing != gPads.end()) return;  // keep it as the joystick it is
    pad.controller = nullptr;
    pad.joystick = SDL_JoystickOpen(index);
    if (pad.joystick == nullptr) return;
  }
  // The upgraded pad takes the old entry's place, so pad numbers do not change.
  if (existing != gPads.end()) {
    ClosePad(*existing);
    *existing = pad;
  } else {
    // New devices go at the end, after every pad already connected.
    gPads.push_back(pad);
  }
}

void RemovePad(SDL_JoystickID id) {
  auto it = FindById(id);
  if (it == gPads.end()) return;
  ClosePad(*it);
  // Every later pad moves down one number.
  gPads.erase(it);
}

bool ControllerButton(const Pad& pad, SDL_GameControllerButton button) {
  return SDL_GameControllerGetButton(pad.controller, button) != 0;
}

int ControllerAxis(const Pad& pad, SDL_GameControllerAxis axis) {
  return SDL_GameControllerGetAxis(pad.controller, axis);
}

// Clamps to the int16 range; this matters for the negated Y axes, where -(-32768) is 32768.
std::int16_t ThumbAxis(int raw) {
  return static_cast<std::int16_t>(std::clamp(raw, -32768, 32767));
}

}  // namespace

void StartPads() {
  if (gPadSubsystemStarted) return;
  // The game reads pads only while its window is active, by its own test;
  // SDL's would drop every press in a headless run, whose window counts as
  // active but never has SDL's focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Without the subsystem (no device access at all) the game simply has no
  // pad, as on a machine without one.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  gPadSubsystemStarted = true;
  // Opens the devices present now; OpenPadAt skips any added events for these same devices, since
  // their ids are already listed.
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) OpenPadAt(i);
}

void StopPads() {
  for (Pad& pad : gPads) ClosePad(pad);
  gPads.clear();
  // Quits only after a successful init, which keeps the init and quit calls balanced.
  if (gPadSubsystemStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  gPadSubsystemStarted = false;
}

void HandlePadEvent(const SDL_Event& event) {
  if (!gPadSubsystemStarted) return;
  switch (event.type) {
    // For added events `which` is a device index, and for removed events it is an instance id;
    // both event kinds may come for one controller, and the second finds it open already.
    case SDL_JOYDEVICEADDED:
    case SDL_CONTROLLERDEVICEADDED:
      OpenPadAt(event.jdevice.which);
      break;
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMOVED:
      RemovePad(event.jdevice.which);
      break;
    default:
      break;
  }
}

int GetPadCount() { return static_cast<int>(gPads.size()); }

std::uint32_t ReadPadButtons(int pad_number) {
  const Pad* pad = FindPad(pad_number);
  if (pad == nullptr) return 0;
  std::uint32_t bits = 0;
  if (pad->controller != nullptr) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
      const auto button = static_cast<SDL_GameControllerButton>(b);
      // Buttons without a number map to bit 0, so the d-pad adds nothing here.
      if (ControllerButton(*pad, button)) bits |= PadButtonBit(ControllerButtonNumber(button));
    }
    return bits;
  }
  const int count = SDL_JoystickNumButtons(pad->joystick);
  for (int b = 0; b < count; ++b) {
    // Raw button i becomes game button i + 1; buttons past 28 get bit 0.
    if (SDL_JoystickGetButton(pad->joystick, b) != 0) bits |= PadButtonBit(b + 1);
  }
  return bits;
}

int ReadPadDirectInputState(int pad_number, PadDirectInputState& state) {
  // Resets first, so a missing pad leaves zero axes, no buttons and centred hats.
  state = PadDirectInputState{};
  const Pad* pad = FindPad(pad_number);
  if (pad == nullptr) return -1;
  // The dead zone follows the pad number, that is the place in the list, not the device itself.
  const double zone = DeadZoneOf(pad_number);
  if (pad->controller != nullptr) {
    state.x = ScalePadAxis(ControllerAxis(*pad, SDL_CONTROLLER_AXIS_LEFTX), zone);
    state.y = ScalePadAxis(ControllerAxis(*pad, SDL_CONTROLLER_AXIS_LEFTY), zone);
    state.rx = ScalePadAxis(ControllerAxis(*pad, SDL_CONTROLLER_AXIS_RIGHTX), zone);
    state.ry = ScalePadAxis(ControllerAxis(*pad, SDL_CONTROLLER_AXIS_RIGHTY), zone);
    // Each trigger runs 0..32767, so the difference runs -32767..32767: the left trigger alone
    // reads positive, and both fully pulled read 0.
    state.z = ScalePadAxis(ControllerAxis(*pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) -
                               ControllerAxis(*pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT),
                           zone);
    state.hats[0] = HatFromDirections(ControllerButton(*pad, SDL_CONTROLLER_BUTTON_DPAD_UP),
                                      ControllerButton(*pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                                      ControllerButton(*pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                                      ControllerButton(*pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
      const auto button = static_cast<SDL_GameControllerButton>(b);
      const int number = ControllerButtonNumber(button);
      if (number != 0 && ControllerButton(*pad, button)) {
        // number is 1..10 here, so the index is 0..9.
        state.buttons[static_cast<std::size_t>(number - 1)] = kDirectInputHeld;
      }
    }
    return 0;
  }
  SDL_Joystick* joystick = pad->joystick;
  const int axes = SDL_JoystickNumAxes(joystick);
  // Axes the device does not have read 0.
  auto axis = [&](int index) {
    return index < axes ? ScalePadAxis(SDL_JoystickGetAxis(joystick, index), zone) : 0;
  };
  state.x = axis(0);
  state.y = axis(1);
  state.z = axis(2);
  state.rx = axis(3);
  state.ry = axis(4);
  state.rz = axis(5);
  state.sliders = {axis(6), axis(7)};
  // Only the first 4 hats and 32 buttons fit the state; any more are dropped.
  const int hats = std::min(SDL_JoystickNumHats(joystick), static_cast<int>(state.hats.size()));
  for (int h = 0; h < hats; ++h) {
    state.hats[static_cast<std::size_t>(h)] = HatFromSdlHat(SDL_JoystickGetHat(joystick, h));
  }
  const int buttons =
      std::min(SDL_JoystickNumButtons(joystick), static_cast<int>(state.buttons.size()));
  for (int b = 0; b < buttons; ++b) {
    if (SDL_JoystickGetButton(joystick, b) != 0) {
      state.buttons[static_cast<std::size_t>(b)] = kDirectInputHeld;
    }
  }
  return 0;
}

int ReadPadXInputState(int pad_number, PadXInputState& state) {
  state = PadXInputState{};
  const Pad* pad = FindPad(pad_number);
  // A plain joystick has no mapping onto the XInput layout.
  if (pad == nullptr || pad->controller == nullptr) return -1;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    const auto button = static_cast<SDL_GameControllerButton>(b);
    const int index = ControllerXInputIndex(button);
    if (index >= 0 && ControllerButton(*pad, button)) {
      state.buttons[static_cast<std::size_t>(index)] = 1;
    }
  }
  state.leftTrigger = TriggerByte(ControllerAxis(*pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  state.rightTrigger = TriggerByte(ControllerAxis(*pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  // XInput's Y axes grow upward.
  state.thumbLX = ThumbAxis(ControllerAxis(*pad, SDL_CONTROLLER_AXIS_LEFTX));
  // Negating turns SDL's downward Y into upward Y.
  state.thumbLY = ThumbAxis(-ControllerAxis(*pad, SDL_CONTROLLER_AXIS_LEFTY));
  state.thumbRX = ThumbAxis(ControllerAxis(*pad, SDL_CONTROLLER_AXIS_RIGHTX));
  state.thumbRY = ThumbAxis(-ControllerAxis(*pad, SDL_CONTROLLER_AXIS_RIGHTY));
  return 0;
}

int SetPadDeadZone(int pad, double zone) {
  if (pad < 1 || pad > kMaxPadNumber) return -1;
  if (!(zone >= 0.0)) zone = 0.0;  // also NaN
  // A zone above 1 is limited to 1, where ScalePadAxis reads 0 for every deflection.
  gDeadZones[static_cast<std::size_t>(pad - 1)] = std::min(zone, 1.0);
  return 0;
}

double GetPadDeadZone(int pad) { return DeadZoneOf(pad); }

int StartPadVibration(int pad_number, int power, int milliseconds) {
  const Pad* pad = FindPad(pad_number);
  if (pad == nullptr) return -1;
  const auto strength =
      static_cast<Uint16>(std::clamp(power, 0, kMaxPower) * kFullMotor / kMaxPower);
  // Any negative value, not only -1, asks for the longest duration.
  const Uint32 duration = milliseconds < 0 ? SDL_MAX_UINT32 : static_cast<Uint32>(milliseconds);
  const int result = pad->controller != nullptr
                         ? SDL_GameControllerRumble(pad->controller, strength, strength, duration)
                         : SDL_JoystickRumble(pad->joystick, strength, strength, duration);
  // SDL reports success as 0; any other result, including a pad that cannot rumble, becomes -1.
  return result == 0 ? 0 : -1;
}

int StopPadVibration(int pad_number) {
  const Pad* pad = FindPad(pad_number);
  if (pad == nullptr) return -1;
  // Strength 0 with duration 0 ends any rumble in progress.
  const int result = pad->controller != nullptr ? SDL_GameControllerRumble(pad->controller, 0, 0, 0)
                                                : SDL_JoystickRumble(pad->joystick, 0, 0, 0);
  return result == 0 ? 0 : -1;
}
