#include "platform/text/utf8_step.h"

#include <cstdint>

Utf8Step DecodeUtf8Step(std::string_view text) {
  Utf8Step step;
  if (text.empty()) return step;
  const auto lead = static_cast<std::uint8_t>(text[0]);
  if (lead < 0x80) return {lead, 1, true};
  int length = 0;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07;
  } else {
    return {U'\uFFFD', 1, false};
  }
  int taken = 1;
  for (; taken < length; ++taken) {
    if (static_cast<size_t>(taken) >= text.size()) return {U'\uFFFD', taken, false};
    const auto b = static_cast<std::uint8_t>(text[taken]);
    if ((b & 0xC0) != 0x80) return {U'\uFFFD', taken, false};
    // Overlong forms, surrogates and code points above U+10FFFF are caught at
    // the second byte, so the bad byte is not part of the subsequence.
    if (taken == 1 && ((lead == 0xE0 && b < 0xA0) || (lead == 0xED && b > 0x9F) ||
                       (lead == 0xF0 && b < 0x90) || (lead == 0xF4 && b > 0x8F))) {
      return {U'\uFFFD', 1, false};
    }
    c = (c << 6) | (b & 0x3F);
  }
  return {c, length, true};
}
