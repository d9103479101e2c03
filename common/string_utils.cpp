/*
 * Implements the shared text helpers. One template does replacement for both narrow and UTF-16
 * texts. The width measure walks the text with a table of UTF-8 lead-byte lengths and a test for
 * the half-width forms. Base64 is handed to the platform encoder. No function keeps state between
 * calls.
 */
#include "common/string_utils.h"

#include <array>

#include "platform/files/windows_paths.h"
#include "platform/text/base64.h"

std::string IntToText(std::int32_t value) { return std::to_string(value); }

namespace {

// Each search resumes just past the inserted replacement, so inserted text is never matched again:
// replacing "a" by "aa" in "aaa" finds positions 0, 2 and 4.
template <typename String, typename View>
String ReplaceEvery(String text, View search, View replacement) {
  // An empty search would match at the same position forever.
  if (search.empty()) return text;
  size_t position = text.find(search);
  while (position != String::npos) {
    text.replace(position, search.size(), replacement);
    position = text.find(search, position + replacement.size());
  }
  return text;
}

// Length of the character a lead byte starts; 0 for bytes that start none.
constexpr std::array<std::uint8_t, 256> MakeLeadTable() {
  std::array<std::uint8_t, 256> table{};
  // Continuation bytes 0x80-0xBF, control bytes, 0xC0, 0xC1 and 0xF5-0xFF stay 0, and
  // TextDisplayWidth skips them.
  for (int b = 0x20; b <= 0x7E; ++b) table[b] = 1;
  for (int b = 0xC2; b <= 0xDF; ++b) table[b] = 2;
  for (int b = 0xE0; b <= 0xEF; ++b) table[b] = 3;
  for (int b = 0xF0; b <= 0xF4; ++b) table[b] = 4;
  return table;
}
constexpr std::array<std::uint8_t, 256> kLeadTable = MakeLeadTable();

// U+FF66 to U+FFDF in UTF-8.
bool BeginsWithHalfWidthForm(std::string_view span) {
  // Only the first three bytes of the span are tested, so a span that begins with skipped bytes or
  // is cut short is never half-width.
  if (span.size() < 3 || static_cast<std::uint8_t>(span[0]) != 0xEF) return false;
  const auto second = static_cast<std::uint8_t>(span[1]);
  const auto third = static_cast<std::uint8_t>(span[2]);
  return (second == 0xBD && third >= 0xA6) || (second == 0xBE && third >= 0x80) ||
         (second == 0xBF && third >= 0x80 && third <= 0x9F);
}

}  // namespace

std::string ReplaceAll(std::string text, std::string_view search, std::string_view replacement) {
  return ReplaceEvery(std::move(text), search, replacement);
}

std::u16string ReplaceAllWide(std::u16string text, std::u16string_view search,
                              std::u16string_view replacement) {
  return ReplaceEvery(std::move(text), search, replacement);
}

bool BeginsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return !prefix.empty() && text.size() >= prefix.size() &&
         EqualIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// The size check runs first so the subtraction never wraps. An empty suffix gives true, unlike an
// empty prefix.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

int TextDisplayWidth(std::string_view text) {
  int width = 0;
  size_t lastEnd = 0;  // end of the last counted character
  size_t position = 0;
  while (position < text.size()) {
    const int length = kLeadTable[static_cast<std::uint8_t>(text[position])];
    if (length == 0) {
      ++position;
      continue;
    }
    // A character cut off by the end of the text ends with the text, but is
    // measured by its lead byte: a lone lead byte is no one-byte character.
    const size_t end = std::min(text.size(), position + length);
    // The span reaches back over any skipped bytes in front of the character.
    const std::string_view span = text.substr(lastEnd, end - lastEnd);
    // The span's bytes are counted from lastEnd, so for "\nA" the 'A' has position 1, length 1 and
    // lastEnd 0, which is 2 bytes and width 2. Only an ASCII character right behind the last
    // counted one counts 1.
    const bool oneByte = position + length - lastEnd == 1;
    width += (oneByte || BeginsWithHalfWidthForm(span)) ? 1 : 2;
    lastEnd = end;
    position = end;
  }
  return width;
}

std::string BytesToBase64(std::span<const std::uint8_t> bytes) { return EncodeBase64(bytes); }

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool alnum = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= 'a' && byte <= 'z');
    if (alnum || c == '*' || c == '.' || c == '-' || c == '_' || c == '&' || c == '=') {
      out.push_back(c);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      // The high nibble goes first, so byte 0x2F gives "%2F". A UTF-8 character is escaped byte by
      // byte.
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}
