// The input settings that belong to the game state: the key configuration of
// the three configurable buttons, the key-repeat timing and the options of
// the input poll. The game-system state holds them, so a save keeps them and
// the game's events change them; the poll and the key configuration reach
// them here.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kSlotDecide = 0;
inline constexpr int kSlotCancel = 1;
inline constexpr int kSlotSub = 2;
inline constexpr int kButtonSlots = 3;

struct InputSettings {
  // Keyboard codes (100 + key number) of decide, cancel and sub: Z, X, C.
  std::array<int, kButtonSlots> keyCodes{144, 145, 146};
  // Pad button masks (bit sets, not codes) of decide, cancel and sub:
  // buttons 1, 2, 3.
  std::array<int, kButtonSlots> padMasks{0x10, 0x20, 0x40};
  // Key repeat in frames at 60 frames per second: the first repeat after
  // this many frames, then one every interval.
  int repeatDelay = 16;
  int repeatInterval = 5;
  // 1: the poll leaves the mouse cursor alone; 0: it hides the cursor over
  // the game and shows it elsewhere.
  std::uint8_t mouseCursorOption = 1;
  // Whether the pad's hat and its left stick give directions.
  std::uint8_t hatDirections = 1;
  std::uint8_t stickDirections = 1;
};

// The settings of the running game. Until start-up points this at the live
// game-system state's settings (SetLiveInputSettings), a record of the
// defaults stands in.
InputSettings& LiveInputSettings();
// nullptr goes back to the stand-in. The record must outlive its use.
void SetLiveInputSettings(InputSettings* settings);
