/*
 * Converts chip numbers between an event's numbering and the internal one, and packs an autotile
 * cell's four quarter shapes, each a digit 0 to 4, into one number from its same-autotile
 * neighbours.
 */
#include "interpreter/commands/map_chip_rules.h"

#include "data/basic_info.h"

namespace {

constexpr int kInternalNumbersVersion = 230;

}  // namespace

std::int32_t ConvertChipNumberForCommand(std::int32_t value, std::int32_t direction) {
  if (gBasicInfo.values[kValueDataVersion] >= kInternalNumbersVersion &&
      IsGameDataUtf8(gBasicInfo) == 1) {
    return value;
  }
  // Event 20 becomes internal 36; values below 16 stay as they are.
  if (direction == 1) return value < 16 ? value : value + 16;
  if (direction == -1) {
    if (value >= 16 && value <= 31) return -1;
    if (value >= 32) return value - 16;
  }
  return value;
}

int AutotileQuarterShape(bool vertical, bool horizontal, bool diagonal) {
  if (!vertical && !horizontal) return 0;
  if (vertical && !horizontal) return 1;
  if (!vertical) return 2;
  return diagonal ? 4 : 3;
}

int AutotileShapeFromNeighbours(const std::array<bool, 9>& f) {
  // All nine joined gives 4444.
  return AutotileQuarterShape(f[1], f[3], f[0]) * 1000 +
         AutotileQuarterShape(f[1], f[5], f[2]) * 100 +
         AutotileQuarterShape(f[7], f[3], f[6]) * 10 + AutotileQuarterShape(f[7], f[5], f[8]);
}
