// Internal to platform/: how SDL's joystick and game-controller readings
// become the game's pad values (pads.h). Pure functions, so that the
// numbering is checked without a device.
#pragma once

#include <SDL.h>

#include <cstdint>

// An SDL axis (-32768..32767) on the -1000..1000 scale: a deflection within
// `dead_zone` (a part of the full range, 0..1) reads 0, the rest is
// stretched so that the full deflection reads 1000. Truncated toward 0.
int ScalePadAxis(int raw, double dead_zone);

// A hat in hundredths of a degree clockwise from up, or kPadHatCentred when
// no direction (or only opposite ones) is held.
std::uint32_t HatFromDirections(bool up, bool down, bool left, bool right);
std::uint32_t HatFromSdlHat(Uint8 hat);

// A trigger axis (0..32767) as a byte 0..255, rounded to nearest.
std::uint8_t TriggerByte(int raw);

// Button n (1..28) as its bit 0x10 << (n - 1); 0 for any other n.
std::uint32_t PadButtonBit(int number);

// The pad button number (1..10) of a game-controller button in the usual
// numbering (A 1, B 2, X 3, Y 4, LB 5, RB 6, Back 7, Start 8, left stick 9,
// right stick 10); 0 for the d-pad and the buttons that have none.
int ControllerButtonNumber(SDL_GameControllerButton button);

// The place (0..15) of a game-controller button in the XInput-style button
// list; -1 for buttons that XInput does not have.
int ControllerXInputIndex(SDL_GameControllerButton button);
