// Text-to-number conversion as the original C runtime did it. Game.ini values,
// CSV fields, "<RAND n>" tokens and locale code pages are read with it, and
// out-of-range texts must give the same numbers there and here.
#pragma once

#include <string_view>

// Skips leading white space (space, \t, \n, \v, \f, \r), takes one optional
// sign and the decimal digits after it, and stops at the first other byte or
// at the end of the view (an embedded NUL ends the text too). No digits give
// 0. A value beyond the int range saturates to INT_MAX or INT_MIN (the C
// library's (int)strtol would wrap instead).
int CrtAtoi(std::string_view text);
