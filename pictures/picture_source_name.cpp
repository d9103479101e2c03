/*
 * Parses picture source names: cut-out names into a rectangle plus the rest of the name, and shape
 * names into a kind, a parameter and a fill flag. Both parsers choose their case by StartsWith
 * prefix checks, and neither fails on malformed numbers. ReadNumber and Skip move one shared
 * cursor through a cut-out name field by field.
 */
#include "pictures/picture_source_name.h"

#include <climits>

namespace {

// Reads an optionally signed decimal number at `*at`, moving past it;
// saturates instead of overflowing.
int ReadNumber(std::string_view text, std::size_t* at) {
  std::size_t i = *at;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Digits stop adding once the value reaches INT_MAX, so the long long never overflows; the
    // clamps below then saturate the result.
    if (value < INT_MAX) value = value * 10 + (text[i] - '0');
    ++i;
  }
  *at = i;
  if (negative) value = -value;
  // For example, "-99999999999" stops growing past INT_MAX, is negated below INT_MIN and returns
  // INT_MIN.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Moves `*at` past the next `mark`; to the end when there is none.
void Skip(std::string_view text, std::string_view mark, std::size_t* at) {
  // Any text before the mark is skipped too. With no mark the cursor jumps to the end, so later
  // reads give 0 and the rest is empty.
  const std::size_t found = text.find(mark, *at);
  *at = found == std::string_view::npos ? text.size() : found + mark.size();
}

int Difference(int to, int from) {
  // The subtraction is done in 64 bits; for example, INT_MAX minus -1 saturates to INT_MAX.
  const long long d = static_cast<long long>(to) - from;
  if (d > INT_MAX) return INT_MAX;
  if (d < INT_MIN) return INT_MIN;
  return static_cast<int>(d);
}

int DigitOrZero(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

}  // namespace

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr clamps to the text's length, so a text shorter than the prefix compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

bool ParseCutOutName(std::string_view name, CutOutName* out) {
  constexpr std::string_view kPrefix = "<CUT/X";
  if (!StartsWith(name, kPrefix) || name.size() <= 13) return false;
  // For example, "<CUT/X10-30/Y5-25>pic.png" gives x 10, width 20, y 5, height 20 and rest
  // "pic.png".
  std::size_t at = kPrefix.size();
  const int x1 = ReadNumber(name, &at);
  Skip(name, "-", &at);
  const int x2 = ReadNumber(name, &at);
  Skip(name, "/Y", &at);
  const int y1 = ReadNumber(name, &at);
  Skip(name, "-", &at);
  const int y2 = ReadNumber(name, &at);
  Skip(name, ">", &at);
  // `out` is written only after every field is read, and never when false is returned.
  out->x = x1;
  out->width = Difference(x2, x1);
  out->y = y1;
  out->height = Difference(y2, y1);
  out->rest = std::string(name.substr(at));
  return true;
}

ShapeNameResult ParseShapeName(std::string_view name, ShapeName* out) {
  *out = ShapeName{};
  bool outlineAllowed = true;
  if (StartsWith(name, "<SQUARE>")) {
    out->kind = 0;
  } else if (StartsWith(name, "<LINE>")) {
    out->kind = 1;
    outlineAllowed = false;
  } else if (StartsWith(name, "<CIRCLE>")) {
    out->kind = 2;
  } else if (StartsWith(name, "<TRI-")) {
    out->kind = 3;
    const std::string_view direction = name.substr(5);
    constexpr std::string_view kDirections[] = {"DOWN>", "LEFT>", "RIGHT>", "UP>"};
    // The directions share no prefix, so at most one of them matches.
    for (int i = 0; i < 4; ++i) {
      if (StartsWith(direction, kDirections[i])) out->parameter = i + 1;
    }
  } else if ((StartsWith(name, "<GRADX-") || StartsWith(name, "<GRADY-")) && name.size() == 15) {
    out->kind = name[5] == 'X' ? 4 : 5;
    int value = 0;
    // The digits sit at 7–9 and 11–13; for example, "<GRADX-999-000>" gives 999000, and
    // "<GRADY-12A-345>" gives 120345.
    for (const std::size_t i : {7u, 8u, 9u, 11u, 12u, 13u})
      value = value * 10 + DigitOrZero(name[i]);
    out->parameter = value;
    outlineAllowed = false;
  } else {
    return ShapeNameResult::kUnknown;
  }
  // "FRAME" may appear anywhere in the name. Lines and gradients ignore it.
  if (outlineAllowed && name.find("FRAME") != std::string_view::npos) out->filled = 0;
  if (out->kind == 3 && out->parameter == -1) return ShapeNameResult::kBadTriangle;
  return ShapeNameResult::kShape;
}
