/*
 * Converts text between UTF-8 and UTF-16 and finds cut points in UTF-8 that keep whole characters.
 * Utf8ToUtf16 validates each sequence itself, using the same lead ranges and second-byte limits as
 * DecodeUtf8Step, and hands accepted code points to AppendUtf16. Utf16ToUtf8 joins surrogate pairs
 * and encodes each code point through AppendUtf8CodePoint.
 */
#include "platform/text/utf.h"

#include <algorithm>
#include <cstdint>

namespace {

void AppendUtf16(std::u16string& out, char32_t c) {
  // Example: U+1F600 minus 0x10000 is 0xF600. That gives a high surrogate of 0xD800 + 0x3D =
  // 0xD83D and a low surrogate of 0xDC00 + 0x200 = 0xDE00.
  if (c >= 0x10000) {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(c));
  }
}

}  // namespace

void AppendUtf8CodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Each input byte yields at most one UTF-16 unit, so the text's size is an upper bound.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    int length = 0;
    char32_t c = 0;
    char32_t least = 0;
    // C0 and C1 could only start overlong two-byte forms, and F5 and above would go past U+10FFFF.
    // They, like stray continuation bytes, take the else branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07, least = 0x10000;
    } else {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    // Consume continuation bytes while they keep the sequence valid; a
    // truncated or malformed sequence yields one U+FFFD for what was taken.
    size_t j = i + 1;
    bool ok = true;
    for (int k = 1; k < length; ++k, ++j) {
      if (j >= text.size()) {
        ok = false;
        break;
      }
      const auto b = static_cast<std::uint8_t>(text[j]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
      // Reject overlong forms and surrogates as early as the second byte.
      if (k == 1) {
        // E0 below A0 and F0 below 90 are overlong, ED above 9F encodes a surrogate, and F4 above
        // 8F exceeds U+10FFFF. Breaking here leaves j at i + 1, so only the lead byte is replaced.
        if ((lead == 0xE0 && b < 0xA0) || (lead == 0xED && b > 0x9F) ||
            (lead == 0xF0 && b < 0x90) || (lead == 0xF4 && b > 0x8F)) {
          ok = false;
          break;
        }
      }
    }
    if (!ok || c < least) {
      out.push_back(u'\uFFFD');
      // Example: a trailing E2 82 stops with j two past i, so both bytes become one U+FFFD. E0 80
      // consumes only E0, and 80 then becomes its own U+FFFD.
      i = (j > i + 1) ? j : i + 1;
      continue;
    }
    AppendUtf16(out, c);
    i = j;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // A single unit encodes to at most three bytes and a pair to four, so three bytes per unit is
  // enough.
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8CodePoint(out, c);
  }
  return out;
}

std::size_t Utf8CharacterStart(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}
