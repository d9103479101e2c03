// Conversions between UTF-8 narrow text and UTF-16 wide text, as the platform
// speaks both. An invalid UTF-8 sequence becomes U+FFFD (one per maximal bad
// subsequence); an unpaired surrogate becomes U+FFFD on the way to UTF-8.
#pragma once

#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Appends one code point (below U+110000) as UTF-8.
void AppendUtf8CodePoint(std::string& out, char32_t codePoint);
