// The input settings that belong to the game state: the key configuration of
// the three configurable buttons, the key-repeat waits and the options of
// the input poll. They are part of the game-system state (its record derives
// from this one), so a save keeps them, the game's events change them
// through system values, and a new game starts from these defaults; the poll
// and the key configuration reach them here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int kSlotDecide = 0;
inline constexpr int kSlotCancel = 1;
inline constexpr int kSlotSub = 2;
inline constexpr int kButtonSlots = 3;

struct InputSettings {
  // Keyboard codes (100 + key number) of decide, cancel and sub: Z, X, C;
  // then their pad masks (bit sets, not codes): buttons 1, 2, 3.
  std::array<int, 2 * kButtonSlots> KeyConfig = {144, 145, 146, 0x10, 0x20, 0x40};
  // Key repeat in frames at 60 frames per second: the first repeat after
  // this many frames, then one every next wait.
  int KeyRepeatFirstWait = 16;
  int KeyRepeatNextWait = 5;
  // 1: the poll leaves the mouse cursor alone; 0: it hides the cursor over
  // the game and shows it elsewhere.
  std::uint8_t MouseCursorShown = 1;
  // Whether the pad's hat (POV) and its left stick give directions.
  std::uint8_t PovDirections = 1;
  std::uint8_t StickDirections = 1;

  // The slot's keyboard code and pad mask; the slot must be 0, 1 or 2.
  int& KeyCode(int slot) { return KeyConfig[static_cast<std::size_t>(slot)]; }
  int KeyCode(int slot) const { return KeyConfig[static_cast<std::size_t>(slot)]; }
  int& PadMask(int slot) { return KeyConfig[static_cast<std::size_t>(kButtonSlots + slot)]; }
  int PadMask(int slot) const { return KeyConfig[static_cast<std::size_t>(kButtonSlots + slot)]; }
};

// The settings of the running game: start-up points them at the live
// game-system state, which every new game, load and title build replaces in
// place, so the poll always reads the record that the events and the saves
// change. Until then a record of the defaults stands in.
InputSettings& LiveInputSettings();
// nullptr goes back to the stand-in. The record must outlive its use.
void SetLiveInputSettings(InputSettings* settings);
