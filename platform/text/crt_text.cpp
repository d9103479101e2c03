#include "platform/text/crt_text.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

bool IsCrtSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int CrtAtoi(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCrtSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate the magnitude, capped just past the largest one that fits, so
  // any number of digits (leading zeros included) reads without overflow.
  constexpr std::int64_t kCap = static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kCap) magnitude = kCap;
  }
  if (negative) return static_cast<int>(-magnitude);  // -kCap is exactly INT_MIN
  if (magnitude > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(magnitude);
}
