// Text in an archive's name code page. Names are split into characters as
// the code page does (a Shift-JIS double-byte character is one character, so
// its trail byte is never taken for a letter or a separator), code units are
// 1, 2 (UTF-16) or 4 (UTF-32) bytes, and only "a" to "z" change case.
//
// Code pages: 932, 936, 949, 950 (double-byte), 1252 and 32764 (ISO 8859-1),
// 1200/1201 (UTF-16 little/big endian), 32766/32767 (UTF-32 little/big
// endian), 65001 (UTF-8); callers pass one of these (ValidArchiveCodePage).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

int ArchiveCodeUnitSize(int codePage);

struct ArchiveCharacter {
  std::size_t length = 0;  // in bytes; 0 only at the end of the text
  // The character's value when it is ASCII; 0x80 or above for any other.
  std::uint32_t code = 0;
};

// The character at byte `at`; a character cut off by the end of the text
// ends there.
ArchiveCharacter ReadArchiveCharacter(int codePage, std::string_view text, std::size_t at);

// Bytes up to the first zero code unit (the whole text when it has none).
std::size_t ArchiveTextLength(int codePage, std::string_view text);

// The text with "a" to "z" turned into "A" to "Z", every other character kept.
std::string UpperCaseArchiveText(int codePage, std::string_view text);

// An ASCII text written in the code page ("." and ".." for listings).
std::string ArchiveAsciiText(int codePage, std::string_view ascii);

// Conversions between the code page and the platform's UTF-16 text. Invalid
// sequences become U+FFFD; characters the code page lacks become '?'.
std::u16string ArchiveTextToWide(int codePage, std::string_view text);
std::string WideToArchiveText(int codePage, std::u16string_view text);
