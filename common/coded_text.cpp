/*
 * Walks compiled display text one run at a time. Both functions step over a control run by reading
 * its length byte. Both read through ByteAt, so a run cut off at the end of the text reads as
 * zeros instead of going past the buffer.
 */
#include "common/coded_text.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char kRunStart = '\1';
constexpr std::uint8_t kCodeBackslash = 1;
constexpr std::uint8_t kCodeRuby = 9;
constexpr std::uint8_t kCodeImage = 23;
constexpr std::uint8_t kCodeImageScaled = 34;

// Byte at `i`, or 0 past the end (where a zero-terminated text has its zero).
std::uint8_t ByteAt(std::string_view text, size_t i) {
  return i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
}

}  // namespace

int FindInCodedText(std::string_view coded, std::string_view search, int start) {
  if (search.empty() || start < 0) return -1;
  const size_t n = search.size();
  // A longer search uses std::string_view::find and can therefore match inside a run's bytes.
  if (n > 3) {
    const size_t found = coded.find(search, static_cast<size_t>(start));
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
  }
  size_t i = static_cast<size_t>(start);
  while (i + n <= coded.size()) {
    if (coded[i] == kRunStart && search[0] != kRunStart) {
      // Jumps to the end of the run: a length byte L moves i by L + 1. A run cut off before its
      // length byte moves i by one byte.
      i += ByteAt(coded, i + 1) + 1u;
      continue;
    }
    if (coded.compare(i, n, search) == 0) return static_cast<int>(i);
    ++i;
  }
  return -1;
}

std::string StripTextCodes(std::string_view coded) {
  std::string out;
  out.reserve(coded.size());
  size_t i = 0;
  while (i < coded.size()) {
    if (coded[i] != kRunStart) {
      out.push_back(coded[i++]);
      continue;
    }
    const size_t afterRun = i + ByteAt(coded, i + 1) + 1;
    const std::uint8_t id = ByteAt(coded, i + 2);
    // A backslash run always advances three bytes, whatever its length byte says.
    if (id == kCodeBackslash) {
      out.push_back('\\');
      i += 3;
    } else if (id == kCodeRuby) {
      const std::string_view rest = coded.substr(std::min(afterRun, coded.size()));
      const size_t comma = rest.find(',');
      if (comma == std::string_view::npos) {
        out.append(rest);
        break;
      }
      out.append(rest.substr(0, comma));
      const size_t bracket = rest.find(']', comma + 1);
      if (bracket == std::string_view::npos) break;
      // Example: bytes 1, 2, 9 followed by "ab,cd]x" give afterRun 3 and comma 2, so "ab" is
      // appended. The bracket is at 5 in rest, so i = 3 + 5 + 1 = 9 and lands on "x".
      i = afterRun + bracket + 1;
    } else if (id == kCodeImage || id == kCodeImageScaled) {
      const size_t bracket = coded.find(']', std::min(afterRun, coded.size()));
      if (bracket == std::string_view::npos) break;
      i = bracket + 1;
    } else {
      i = afterRun;
    }
  }
  return out;
}
