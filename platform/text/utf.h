// Conversions between UTF-8 narrow text and UTF-16 wide text, as the platform
// speaks both. An invalid UTF-8 sequence becomes U+FFFD (one per maximal bad
// subsequence); an unpaired surrogate becomes U+FFFD on the way to UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Appends one code point (below U+110000) as UTF-8.
void AppendUtf8CodePoint(std::string& out, char32_t codePoint);

// The last place at or before `at` (at most the text's size) where no UTF-8
// sequence is under way, so that text.substr(0, it) keeps whole characters;
// 0 when there is none.
std::size_t Utf8CharacterStart(std::string_view text, std::size_t at);
