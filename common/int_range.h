// Whole numbers and their ranges: values worked out in doubles and held to
// the int range, 32-bit wraparound, and the three ways a range of ids or
// cells is given (first and last, first and end, first and count). A loaded
// save or an event may hold any level, speed, length or id, and a sum or
// product of two of them need not fit.
#pragma once

#include <climits>
#include <cstdint>

// `value` truncated towards zero, held to [INT_MIN, INT_MAX]; NaN gives 0.
inline int TruncToInt(double value) {
  if (!(value > INT_MIN)) return value < 0 ? INT_MIN : 0;  // NaN too
  return value < INT_MAX ? static_cast<int>(value) : INT_MAX;
}

// The low 32 bits of `value` as a signed number: sums and products of the
// game's 32-bit values wrap as the game's own arithmetic does.
constexpr std::int32_t WrapToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// `value` held to [INT32_MIN, INT32_MAX]: a sum or product of the game's
// values that would not fit stops at the nearest end instead of wrapping.
constexpr std::int32_t ClampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(value < INT32_MIN   ? INT32_MIN
                                   : value > INT32_MAX ? INT32_MAX
                                                       : value);
}

// `value` taken into [0, size) as a looping map wraps a coordinate, also
// when it is negative; a size of 0 or less leaves it as it is.
constexpr int WrapIntoSize(int value, int size) {
  if (size <= 0) return value;
  const int r = value % size;
  return r < 0 ? r + size : r;
}

// first <= value <= last (both ends belong to the range).
template <typename T>
constexpr bool InRangeFirstLast(T value, T first, T last) {
  return value >= first && value <= last;
}

// first <= value < end (the end is the first value past the range).
template <typename T>
constexpr bool InRangeFirstEnd(T value, T first, T end) {
  return value >= first && value < end;
}

// The `count` values from `first` on: first <= value < first + count.
constexpr bool InRangeFirstCount(std::int64_t value, std::int64_t first, std::int64_t count) {
  return value >= first && value < first + count;
}
