#include "platform/input/keyboard.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/input/input_internal.h"
#include "platform/input/key_numbers.h"

namespace {

// The key number each scancode had when it went down (0 while up). Kept per
// scancode so that a release is matched with its own press even if the
// layout changed in between, and two places with one number (Print Screen
// and SysRq) do not release each other.
std::array<std::uint8_t, SDL_NUM_SCANCODES> gDownNumbers{};

constexpr int kPrintScreenKey = 0xB7;

bool IsKeyNumberDown(int number) {
  for (std::uint8_t down : gDownNumbers) {
    if (down == number) return true;
  }
  return false;
}

}  // namespace

void HandleKeyboardEvent(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
  const SDL_Scancode scancode = event.key.keysym.scancode;
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
  if (event.type == SDL_KEYUP) {
    gDownNumbers[scancode] = 0;
    return;
  }
  if (gDownNumbers[scancode] != 0) return;  // a key repeat
  gDownNumbers[scancode] =
      static_cast<std::uint8_t>(KeyNumberFromScancode(scancode, IsJapaneseKeyboardLayout()));
}

void ResetKeyboardState() { gDownNumbers.fill(0); }

void GetAllKeysDown(std::span<std::uint8_t, kKeyTableSize> keys) {
  std::fill(keys.begin(), keys.end(), std::uint8_t{0});
  for (std::uint8_t number : gDownNumbers) {
    if (number != 0) keys[number] = 1;
  }
}

int GetAsyncKeyState(int virtual_key) {
  if (virtual_key != kVirtualKeySnapshot) return 0;
  return IsKeyNumberDown(kPrintScreenKey) ? 0x8000 : 0;
}
