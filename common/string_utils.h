// Small text operations shared across the player. Narrow texts are UTF-8
// unless a function says otherwise. None of them fails.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Decimal text of the value, with a minus sign when negative.
std::string IntToText(std::int32_t value);

// Replaces every occurrence of `search`, left to right; inserted text is never
// searched again (a -> aa in "aaa" gives "aaaaaa"). An empty search text
// leaves the text unchanged.
std::string ReplaceAll(std::string text, std::string_view search, std::string_view replacement);
std::u16string ReplaceAllWide(std::u16string text, std::u16string_view search,
                              std::u16string_view replacement);

// Whether `text` begins with a non-empty `prefix`, ASCII letters compared
// without regard to case.
bool BeginsWithIgnoringCase(std::string_view text, std::string_view prefix);
// Whether `text` ends with `suffix`, ASCII letters compared without regard to
// case.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix);

// Width of a UTF-8 text in half-width units: ASCII characters count 1, the
// half-width katakana and Hangul forms (U+FF66 to U+FFDF) 1, every other
// character 2, also one cut off by the end of the text. Bytes that start no
// character (control characters, line breaks, stray continuation bytes)
// count nothing themselves but make the character after them count 2.
int TextDisplayWidth(std::string_view text);

// Standard Base64 (RFC 4648 alphabet and padding) on one line without any line
// break; empty for no bytes or when the text cannot be made.
std::string BytesToBase64(std::span<const std::uint8_t> bytes);

// Percent-encoding for URLs: letters, digits and * . - _ & = stay, a space
// becomes '+', every other byte becomes %XX (upper-case hex). '&' and '=' are
// kept so that joined name-and-value pairs keep their structure.
std::string UrlEncode(std::string_view text);
