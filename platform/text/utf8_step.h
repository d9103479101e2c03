// Platform-internal: one UTF-8 character at a time, for text measuring and
// drawing. Ill-formed input follows the same rule as Utf8ToUtf16: each
// maximal ill-formed subsequence counts as one U+FFFD, so a character cut in
// half never swallows the bytes that follow it.
#pragma once

#include <string_view>

struct Utf8Step {
  char32_t codePoint = 0;  // U+FFFD when !valid
  int length = 0;          // bytes taken, at least 1 for non-empty text
  bool valid = false;
};

// The character at the start of `text`; length 0 for empty text.
Utf8Step DecodeUtf8Step(std::string_view text);
