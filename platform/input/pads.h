// Joypads as the game reads them. Pads are numbered from 1 in the order they
// were connected; pad 1 is the first one still connected. A pad that SDL
// knows as a game controller reads in the numbering of the usual Windows
// drivers for such pads (button 1 A, 2 B, 3 X, 4 Y, 5 LB, 6 RB, 7 Back,
// 8 Start, 9 left stick, 10 right stick; the triggers only through the
// XInput-style state); any other joystick gives its own button i as button
// i + 1. Pads may come and go while the game runs: the state follows the
// connection events that ProcessWindowMessages takes in.
#pragma once

#include <array>
#include <cstdint>

// A hat value that points nowhere.
inline constexpr std::uint32_t kPadHatCentred = 0xFFFFFFFF;

// The DirectInput-style state. Axes run -1000..1000 after the pad's dead
// zone (Y grows downward); for a game controller X and Y are the left stick,
// Rx and Ry the right stick, Z the left trigger minus the right trigger, and
// Rz and the sliders 0. Hats are hundredths of a degree clockwise from up
// (0, 4500, ..., 31500) or kPadHatCentred; a controller's d-pad is hat 0.
// Buttons are 128 while held, else 0.
struct PadDirectInputState {
  int x = 0;
  int y = 0;
  int z = 0;
  int rx = 0;
  int ry = 0;
  int rz = 0;
  std::array<int, 2> sliders{};
  std::array<std::uint32_t, 4> hats{kPadHatCentred, kPadHatCentred, kPadHatCentred, kPadHatCentred};
  std::array<std::uint8_t, 32> buttons{};
};

// The XInput-style state. Buttons are 1 while held, in XInput's order: d-pad
// up, down, left, right, Start, Back, left stick, right stick, LB, RB, two
// unused, A, B, X, Y. Triggers 0..255; thumb axes -32768..32767 with Y
// growing upward, without a dead zone.
struct PadXInputState {
  std::array<std::uint8_t, 16> buttons{};
  std::uint8_t leftTrigger = 0;
  std::uint8_t rightTrigger = 0;
  std::int16_t thumbLX = 0;
  std::int16_t thumbLY = 0;
  std::int16_t thumbRX = 0;
  std::int16_t thumbRY = 0;
};

// Pads connected now.
int GetPadCount();

// The held buttons of `pad`: button n is bit 0x10 << (n - 1), n = 1..28. The
// four direction bits below 0x10 are never set. 0 for a pad that is not
// there.
std::uint32_t ReadPadButtons(int pad);

// 0 and the state; -1 for a pad that is not there (the state then holds
// zero axes, no buttons and centred hats).
int ReadPadDirectInputState(int pad, PadDirectInputState& state);

// 0 and the state when `pad` is a game controller; -1 otherwise (no pad, or
// a plain joystick), with the state zeroed.
int ReadPadXInputState(int pad, PadXInputState& state);

// The analog dead zone of `pad` as a part of the full deflection, 0..1
// (values outside are limited to it); deflections inside it read 0 and the
// rest is stretched to reach 1000 at the end. 0.15 until set. -1 for a pad
// number below 1; the value is kept for a pad that connects later.
int SetPadDeadZone(int pad, double zone);
double GetPadDeadZone(int pad);

// Shakes `pad` at `power` 0..1000 (limited to it) for `milliseconds`; -1
// milliseconds shakes until stopped. 0 when the pad took it, -1 when it is
// not there or cannot shake.
int StartPadVibration(int pad, int power, int milliseconds);
int StopPadVibration(int pad);
