// The input polled once a frame. Least form until input polling is built:
// nothing is ever held.
#pragma once

#include <cstdint>

struct InputState {
  // The live states of the decide, sub and cancel buttons (not replayed).
  std::uint8_t liveDecide = 0;
  std::uint8_t liveSub = 0;
  std::uint8_t liveCancel = 0;
};

extern InputState gInput;

// Reads the devices into gInput.
void PollInput();
// Looks for a connected joypad.
void DetectJoypad();
// Forgets every held and pressed state.
void ResetInputState();
