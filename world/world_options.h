// The options of the basic game information that the map and its
// characters read, by slot.
#pragma once

#include <algorithm>

#include "data/basic_info.h"

inline constexpr int kOptionSheetDirections = 1;
inline constexpr int kOptionRandomWalkDirections = 2;
inline constexpr int kOptionPatterns = 7;
inline constexpr int kOptionMovementUnit = 8;
inline constexpr int kOptionCollisionHeight = 9;
inline constexpr int kOptionSimpleCycle = 34;

// Speed tables: the player's in values 1, 3, ..., 13, the events' in 2, 4, ..., 14.
inline constexpr int kSpeedCount = 7;

inline int WorldOption(int slot) { return gBasicInfo.options[static_cast<std::size_t>(slot)]; }

// 1 when steps are whole tiles.
inline int MovementUnitOption() { return WorldOption(kOptionMovementUnit); }

// Patterns per sheet row.
inline int PatternCount() { return WorldOption(kOptionPatterns); }

inline int DataVersion() { return gBasicInfo.values[kValueDataVersion]; }

// Quarter pixels per frame of `speed`, clamped into the table: pages and
// routes may store any byte there.
inline int SpeedTableEntry(bool playerTable, int speed) {
  const int index = std::clamp(speed, 0, kSpeedCount - 1);
  return gBasicInfo.values[static_cast<std::size_t>(index * 2 + (playerTable ? 1 : 2))];
}
