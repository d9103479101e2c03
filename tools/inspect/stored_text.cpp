#include "tools/inspect/stored_text.h"

#include <cstdint>

#include "common/text_encoding.h"
#include "platform/text/code_page.h"
#include "platform/text/format.h"
#include "platform/text/utf.h"
#include "tools/inspect/dump_output.h"

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";
// No code page of the games' character sets, nor UTF-8, has longer characters.
constexpr std::size_t kLongestCharacter = 4;

bool IsUtf8(int codePage) { return codePage == kCodePageUtf8 || codePage == kCodePageAnsi; }

// Whether the wide text is one code point (a surrogate pair counts as one).
bool IsOneCharacter(std::u16string_view wide) {
  if (wide.size() == 1) return wide[0] < 0xD800 || wide[0] > 0xDFFF;
  return wide.size() == 2 && wide[0] >= 0xD800 && wide[0] <= 0xDBFF && wide[1] >= 0xDC00 &&
         wide[1] <= 0xDFFF;
}

// The character that starts the bytes, as the code page reads it; empty when
// no sequence of them from their start is a valid character.
std::u16string CharacterAt(std::string_view bytes, int codePage, std::size_t& length) {
  for (length = 1; length <= kLongestCharacter && length <= bytes.size(); ++length) {
    const std::string_view piece = bytes.substr(0, length);
    std::u16string wide = MultiByteToWide(codePage, piece);
    if (!IsOneCharacter(wide)) continue;
    // The conversions mark what they cannot read with U+FFFD; only UTF-8
    // holds that character itself.
    if (wide[0] != kReplacement || (IsUtf8(codePage) && piece == kUtf8Replacement)) return wide;
  }
  length = 0;
  return {};
}

std::string Hex(std::string_view bytes) {
  std::string hex;
  for (const char c : bytes) hex += FormatText("%02x", {static_cast<std::uint8_t>(c)});
  return hex;
}

}  // namespace

int StoredTextCodePage(bool fileUtf8) {
  return fileUtf8 ? kCodePageUtf8 : CodePageOfLocale(GameLocale());
}

StoredText DecodeStoredText(std::string_view bytes, int codePage) {
  StoredText decoded;
  const std::u16string whole = MultiByteToWide(codePage, bytes);
  if (whole.find(kReplacement) == std::u16string::npos) {
    decoded.text = Utf16ToUtf8(whole);
    decoded.quoted = TextQuoted(decoded.text);
    return decoded;
  }
  // Something did not convert: character by character, to find which bytes.
  bool invalid = false;
  decoded.quoted.push_back('"');
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = 0;
    const std::u16string character = CharacterAt(bytes.substr(at), codePage, length);
    if (length == 0) {
      invalid = true;
      decoded.text += kUtf8Replacement;
      decoded.quoted += FormatText("\\x%02X", {static_cast<std::uint8_t>(bytes[at])});
      ++at;
      continue;
    }
    const std::string utf8 = Utf16ToUtf8(character);
    decoded.text += utf8;
    AppendTextEscaped(decoded.quoted, utf8);
    at += length;
  }
  decoded.quoted.push_back('"');
  if (invalid) decoded.bytes = Hex(bytes);
  return decoded;
}
