/*
 * Converts SDL's raw joystick and controller readings into the game's pad values using stateless
 * functions. They scale an axis with a dead zone, build hat angles from direction flags, turn a
 * trigger into a byte, and map buttons to bits and to two button numberings. The pad reader calls
 * them on every read.
 */
#include "platform/input/pad_mapping.h"

#include <algorithm>
#include <cmath>

#include "platform/input/pads.h"

namespace {

constexpr double kAxisFull = 32767.0;
constexpr double kScaleFull = 1000.0;
constexpr int kMaxPadButton = 28;
constexpr std::uint32_t kFirstButtonBit = 0x10;

}  // namespace

int ScalePadAxis(int raw, double dead_zone) {
  // A negative or NaN zone fails this test and becomes 0.
  if (!(dead_zone >= 0.0)) dead_zone = 0.0;  // also NaN
  // A zone of 1 or more leaves no range to stretch, because 1.0 - dead_zone would be 0, so every
  // deflection reads 0.
  if (dead_zone >= 1.0) return 0;
  // Raw -32768 is slightly beyond -1 and is clamped, so both ends read exactly ±1000.
  const double deflection = std::clamp(raw / kAxisFull, -1.0, 1.0);
  const double size = std::fabs(deflection);
  if (size <= dead_zone) return 0;
  // With raw 16384 and zone 0.15, the deflection is about 0.500; (0.500 - 0.15) / 0.85 * 1000 is
  // about 411.8, which is truncated to 411.
  const double scaled = (size - dead_zone) / (1.0 - dead_zone) * kScaleFull;
  const int value = static_cast<int>(std::min(scaled, kScaleFull));
  return deflection < 0 ? -value : value;
}

std::uint32_t HatFromDirections(bool up, bool down, bool left, bool right) {
  // Opposite directions cancel, so up together with down gives dy 0.
  const int dx = (right ? 1 : 0) - (left ? 1 : 0);
  const int dy = (down ? 1 : 0) - (up ? 1 : 0);
  // Indexed by (dy + 1) * 3 + (dx + 1).
  constexpr std::uint32_t kHats[9] = {31500, 0,     4500,  27000, kPadHatCentred,
                                      9000,  22500, 18000, 13500};
  // Up and right give dx 1 and dy -1, so the index is 0 * 3 + 2 = 2, which is 4500; down and left
  // give index 6, which is 22500.
  return kHats[(dy + 1) * 3 + (dx + 1)];
}

std::uint32_t HatFromSdlHat(Uint8 hat) {
  return HatFromDirections((hat & SDL_HAT_UP) != 0, (hat & SDL_HAT_DOWN) != 0,
                           (hat & SDL_HAT_LEFT) != 0, (hat & SDL_HAT_RIGHT) != 0);
}

std::uint8_t TriggerByte(int raw) {
  const int clamped = std::clamp(raw, 0, 32767);
  // Adding 16383, about half of 32767, rounds to nearest: raw 16384 gives 4194303 / 32767 = 128.
  return static_cast<std::uint8_t>((clamped * 255 + 16383) / 32767);
}

std::uint32_t PadButtonBit(int number) {
  if (number < 1 || number > kMaxPadButton) return 0;
  // Button 1 is 0x10 and button 28 is 0x10 << 27, the top bit of the 32-bit word.
  return kFirstButtonBit << (number - 1);
}

int ControllerButtonNumber(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return 1;
    case SDL_CONTROLLER_BUTTON_B:
      return 2;
    case SDL_CONTROLLER_BUTTON_X:
      return 3;
    case SDL_CONTROLLER_BUTTON_Y:
      return 4;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return 5;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return 6;
    case SDL_CONTROLLER_BUTTON_BACK:
      return 7;
    case SDL_CONTROLLER_BUTTON_START:
      return 8;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return 9;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return 10;
    default:
      return 0;
  }
}

int ControllerXInputIndex(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return 0;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return 1;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return 2;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return 3;
    case SDL_CONTROLLER_BUTTON_START:
      return 4;
    case SDL_CONTROLLER_BUTTON_BACK:
      return 5;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return 6;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return 9;
    case SDL_CONTROLLER_BUTTON_A:
      return 12;
    case SDL_CONTROLLER_BUTTON_B:
      return 13;
    case SDL_CONTROLLER_BUTTON_X:
      return 14;
    case SDL_CONTROLLER_BUTTON_Y:
      return 15;
    // Places 10 and 11 of the XInput list are never returned, so they stay unused.
    default:
      return -1;
  }
}
