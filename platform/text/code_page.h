// Conversions between the multi-byte code pages of the games' texts and
// UTF-16, standing in for the Windows calls that the text layer was designed
// around (called with no flags and no default character).
//
// Code pages: 65001 is UTF-8; 0, the system's ANSI code page, is UTF-8 here as
// on every Linux system; 932 (Shift-JIS), 936 (GBK), 949 (Korean), 950 (Big5)
// and 1252 (Western) and any other number n go through iconv as "CPn". A code
// page that iconv does not know is converted as UTF-8, so that at least the
// ASCII part of a text survives.
//
// Failure modes (no call fails or throws):
//   - an invalid UTF-8 sequence becomes U+FFFD;
//   - a byte sequence that is not valid in the source code page becomes U+FFFD
//     per byte that cannot start a character (a lead byte whose trail byte is
//     wrong yields U+FFFD and the trail byte is read again on its own);
//   - a character the target code page lacks becomes '?', the default
//     character of every code page listed above (one '?' per code point; an
//     unpaired surrogate counts as one);
//   - code page 1252's five unassigned bytes 0x81 0x8D 0x8F 0x90 0x9D map to
//     and from U+0081 ... U+009D, as the Windows table does.
// Zero bytes and zero characters are converted like any other; callers that
// hold zero-terminated texts cut them first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kCodePageAnsi = 0;
inline constexpr int kCodePageUtf8 = 65001;

std::u16string MultiByteToWide(int codePage, std::string_view bytes);
// Whether text below 0x80 converts to itself both ways in the code page (as
// UTF-8 and the code pages of the games' character sets do; EBCDIC does
// not). The conversions take such text as it is, without the converter.
bool CodePageKeepsAscii(int codePage);
std::string WideToMultiByte(int codePage, std::u16string_view text);

// Whether `byte` opens a two-byte character in one of the double-byte code
// pages (932, 936, 949, 950); its trail byte may look like ASCII, "\" too.
// False for every other code page.
bool IsDoubleByteLead(int codePage, std::uint8_t byte);
