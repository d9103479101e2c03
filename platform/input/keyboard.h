// The keyboard as the game reads it: a table of 256 keys numbered by the
// DirectInput key codes (1 Escape, 0x1C Enter, 0xC8 Up, ...), the numbering
// the game's data and key configuration use. The table follows the key
// events that ProcessWindowMessages takes in; a key pressed while another
// window had the focus is not seen until it is pressed again.
#pragma once

#include <cstdint>
#include <span>

inline constexpr int kKeyTableSize = 256;

// Fills `keys`: exactly 1 for each key down, 0 for every other entry. All 0
// before the platform starts.
void GetAllKeysDown(std::span<std::uint8_t, kKeyTableSize> keys);

// The Windows virtual-key number of Print Screen.
inline constexpr int kVirtualKeySnapshot = 0x2C;
// Print Screen through the Windows-style query: 0x8000 (the top bit of a
// 16-bit state) while it is down, else 0. Every other virtual key gives 0.
int GetAsyncKeyState(int virtual_key);
