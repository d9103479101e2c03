/*
 * Splits, measures, upper-cases and converts names in an archive's code page. The code unit size
 * chosen by ArchiveCodeUnitSize decides every path: wide pages read and write whole units in the
 * page's byte order through UnitAt and AppendUnit, and one-byte pages step by
 * ReadArchiveCharacter, so a multi-byte character is always skipped whole. Code page 32764 maps
 * each byte to the code point of the same value, and the other one-byte pages go to the platform's
 * MultiByteToWide and WideToMultiByte.
 */
#include "data/archive_text.h"

#include <algorithm>

#include "platform/text/code_page.h"

namespace {

// Lead bytes F0 to F7 give 4, E0 to EF give 3, C0 to DF give 2; continuation bytes 80 to BF, F8 to
// FF and ASCII count as 1 byte.
std::size_t Utf8SequenceLength(std::uint8_t lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// 1201 and 32767 are the big-endian UTF-16 and UTF-32 pages; every other page is read
// little-endian.
bool IsBigEndian(int codePage) { return codePage == 1201 || codePage == 32767; }

// Example: bytes 41 00 give 0x0041 in page 1200 and 0x4100 in page 1201.
std::uint32_t UnitAt(int codePage, std::string_view text, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) {
    const int shift = IsBigEndian(codePage) ? 8 * (size - 1 - i) : 8 * i;
    value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[at + i])) << shift;
  }
  return value;
}

void AppendUnit(int codePage, std::string& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    const int shift = IsBigEndian(codePage) ? 8 * (size - 1 - i) : 8 * i;
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

// Example: 0x1F600 less 0x10000 is 0xF600, giving D83D then DE00; values above 0x10FFFF and lone
// surrogate values become U+FFFD.
void AppendWideCodePoint(std::u16string& out, std::uint32_t value) {
  if (value >= 0x10000 && value <= 0x10FFFF) {
    value -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
  } else if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    out.push_back(u'\uFFFD');
  } else {
    out.push_back(static_cast<char16_t>(value));
  }
}

}  // namespace

int ArchiveCodeUnitSize(int codePage) {
  switch (codePage) {
    case 1200:
    case 1201:
      return 2;
    case 32766:
    case 32767:
      return 4;
    default:
      return 1;
  }
}

ArchiveCharacter ReadArchiveCharacter(int codePage, std::string_view text, std::size_t at) {
  if (at >= text.size()) return {};
  const std::size_t left = text.size() - at;
  const int unit = ArchiveCodeUnitSize(codePage);
  if (unit > 1) {
    // A unit cut off by the end of the text takes the remaining bytes and gets code 0x80, so it is
    // never taken for an ASCII letter.
    if (left < static_cast<std::size_t>(unit)) return {left, 0x80};
    const std::uint32_t value = UnitAt(codePage, text, at, unit);
    return {static_cast<std::size_t>(unit),
            value < 0x80 ? value : std::max<std::uint32_t>(value, 0x80)};
  }
  const auto lead = static_cast<std::uint8_t>(text[at]);
  std::size_t length = 1;
  if (IsDoubleByteLead(codePage, lead)) {
    length = 2;
  } else if (codePage == 65001) {
    length = Utf8SequenceLength(lead);
  }
  // A double-byte or UTF-8 sequence that runs past the end is clipped to the bytes left.
  length = std::min(length, left);
  // A one-byte character keeps its byte as its code, so a lone byte of 0x80 or above stays at
  // least 0x80; a longer one gets at least 0x80.
  return {length, length == 1 ? lead : std::max<std::uint32_t>(lead, 0x80)};
}

std::size_t ArchiveTextLength(int codePage, std::string_view text) {
  const std::size_t unit = static_cast<std::size_t>(ArchiveCodeUnitSize(codePage));
  // Only whole units are tested. Example: in UTF-16 the bytes 41 00 00 give 3, because the last
  // byte is no whole unit.
  for (std::size_t at = 0; at + unit <= text.size(); at += unit) {
    bool zero = true;
    for (std::size_t i = 0; i < unit; ++i) zero = zero && text[at + i] == '\0';
    if (zero) return at;
  }
  return text.size();
}

std::string UpperCaseArchiveText(int codePage, std::string_view text) {
  std::string out(text);
  const int unit = ArchiveCodeUnitSize(codePage);
  for (std::size_t at = 0; at < text.size();) {
    const ArchiveCharacter c = ReadArchiveCharacter(codePage, text, at);
    // An ASCII character is one unit long in every page, so the upper-case unit replaces exactly
    // its bytes and the text keeps its length.
    if (c.code >= 'a' && c.code <= 'z') {
      std::string upper;
      AppendUnit(codePage, upper, c.code - 'a' + 'A', unit);
      out.replace(at, upper.size(), upper);
    }
    at += c.length;
  }
  return out;
}

std::string ArchiveAsciiText(int codePage, std::string_view ascii) {
  std::string out;
  const int unit = ArchiveCodeUnitSize(codePage);
  // Each byte is widened to one code unit, e.g. "." in page 1200 gives 2E 00.
  for (char c : ascii) AppendUnit(codePage, out, static_cast<std::uint8_t>(c), unit);
  return out;
}

std::u16string ArchiveTextToWide(int codePage, std::string_view text) {
  const int unit = ArchiveCodeUnitSize(codePage);
  // UTF-16 units are copied as they are, surrogates included; a trailing odd byte is dropped.
  if (unit == 2) {
    std::u16string out;
    for (std::size_t at = 0; at + 2 <= text.size(); at += 2) {
      out.push_back(static_cast<char16_t>(UnitAt(codePage, text, at, 2)));
    }
    return out;
  }
  if (unit == 4) {
    std::u16string out;
    for (std::size_t at = 0; at + 4 <= text.size(); at += 4) {
      AppendWideCodePoint(out, UnitAt(codePage, text, at, 4));
    }
    return out;
  }
  if (codePage == 32764) {
    std::u16string out;
    for (char c : text) out.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(c)));
    return out;
  }
  return MultiByteToWide(codePage, text);
}

std::string WideToArchiveText(int codePage, std::u16string_view text) {
  const int unit = ArchiveCodeUnitSize(codePage);
  if (unit == 2) {
    std::string out;
    for (char16_t c : text) AppendUnit(codePage, out, c, 2);
    return out;
  }
  if (unit == 4 || codePage == 32764) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      std::uint32_t value = text[i];
      // Only a high surrogate followed by a low one is joined; an unpaired surrogate is written as
      // its own value.
      if (value >= 0xD800 && value <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
          text[i + 1] <= 0xDFFF) {
        value = 0x10000 + ((value - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      }
      if (unit == 4) {
        AppendUnit(codePage, out, value, 4);
      } else {
        // Page 32764 writes '?' for anything above 0xFF, so a surrogate pair gives a single '?'.
        out.push_back(value <= 0xFF ? static_cast<char>(value) : '?');
      }
    }
    return out;
  }
  return WideToMultiByte(codePage, text);
}
