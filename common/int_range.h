// Whole numbers worked out in doubles and held to the int range: a loaded
// save or an event may hold any level, speed or length, and a product of two
// of them need not fit.
#pragma once

#include <climits>

// `value` truncated towards zero, held to [INT_MIN, INT_MAX]; NaN gives 0.
inline int TruncToInt(double value) {
  if (!(value > INT_MIN)) return value < 0 ? INT_MIN : 0;  // NaN too
  return value < INT_MAX ? static_cast<int>(value) : INT_MAX;
}
