// A virtual pad for tests: a game controller gets SDL's own mapping, so it
// reads through the same game-controller path as a real pad; a plain one
// reads as a joystick. Rumble requests are recorded in gRumbles.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace zark::test {

// One rumble request as the pad's callback received it; pad is the tag given to VirtualPad.
struct RumbleCall {
  int pad;
  Uint16 low, high;
};
inline std::vector<RumbleCall> gRumbles;

class VirtualPad {
 public:
  // A controller gets the full standard axis and button counts; a plain joystick gets 3 axes, 30
  // buttons and one hat.
  explicit VirtualPad(bool controller, int tag = 0) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    if (controller) {
      desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      desc.naxes = SDL_CONTROLLER_AXIS_MAX;
      desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    } else {
      desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
      desc.naxes = 3;
      desc.nbuttons = 30;
      desc.nhats = 1;
    }
    desc.name = controller ? "test controller" : "test joystick";
    // The tag rides in userdata, and the lambda captures nothing, so it converts to SDL's function
    // pointer while still telling pads apart.
    desc.userdata = reinterpret_cast<void*>(static_cast<std::intptr_t>(tag));
    desc.Rumble = [](void* userdata, Uint16 low, Uint16 high) {
      gRumbles.push_back({static_cast<int>(reinterpret_cast<std::intptr_t>(userdata)), low, high});
      return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    // If attaching fails, joystick_ stays null and Ok() reports false.
    if (index >= 0) {
      id_ = SDL_JoystickGetDeviceInstanceID(index);
      joystick_ = SDL_JoystickOpen(index);
    }
  }
  ~VirtualPad() { Detach(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Ok() const { return joystick_ != nullptr; }
  void Detach() {
    // Returning on null makes a second Detach, or the destructor after one, do nothing.
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    // The device index is found again by instance id, since indices can shift as devices come and
    // go.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }
  }
  void Button(int button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Axis(int axis, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
  }
  void Hat(Uint8 value) { SDL_JoystickSetVirtualHat(joystick_, 0, value); }

 private:
  SDL_JoystickID id_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace zark::test
