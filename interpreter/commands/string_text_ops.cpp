#include "interpreter/commands/string_text_ops.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/fonts.h"
#include "shell/common/coded_text.h"

namespace string_ops {

namespace {

constexpr char kRunStart = '\1';
constexpr int kUtf8CodePage = 65001;
constexpr std::string_view kBackslashRun = "\x01\x02\x01";
constexpr std::string_view kNotFound = "<<NotFound>>";

// The byte length of the unit at `i`, at least 1 and never past the end.
std::size_t UnitLength(std::string_view text, std::size_t i) {
  const std::size_t left = text.size() - i;
  std::size_t n = 1;
  if (text[i] == kRunStart && left >= 2) {
    n = static_cast<std::uint8_t>(text[i + 1]) + std::size_t{1};
  } else {
    const int count =
        GetCharacterByteCount(text.substr(i, std::min<std::size_t>(left, 4)), kUtf8CodePage);
    if (count > 0) n = static_cast<std::size_t>(count);
  }
  return std::min(n, left);
}

// Stack-form removal for needles longer than three bytes (a plain search):
// removing the leftmost match and searching again from the start gives the
// same text as removing each match the moment the output ends with it.
std::string RemovePlain(std::string_view text, std::string_view needle) {
  const std::size_t n = needle.size();
  std::vector<std::size_t> fail(n, 0);
  for (std::size_t i = 1, k = 0; i < n; ++i) {
    while (k > 0 && needle[i] != needle[k]) k = fail[k - 1];
    if (needle[i] == needle[k]) ++k;
    fail[i] = k;
  }
  std::string out;
  out.reserve(text.size());
  // The automaton state after each output byte.
  std::vector<std::size_t> states;
  states.reserve(text.size());
  for (const char ch : text) {
    std::size_t k = states.empty() ? 0 : states.back();
    while (k > 0 && ch != needle[k]) k = fail[k - 1];
    if (ch == needle[k]) ++k;
    out.push_back(ch);
    states.push_back(k);
    if (k == n) {
      out.resize(out.size() - n);
      states.resize(states.size() - n);
    }
  }
  return out;
}

// Removal for needles of one to three bytes, which skip code runs unless
// they begin with one: the search's walk over the output is followed as the
// bytes arrive. After a removal only a match that straddles the cut can be
// new, so the walk resumes at the last position it visited whose bytes the
// cut left alone.
std::string RemoveShort(std::string_view text, std::string_view needle) {
  const std::size_t n = needle.size();
  const bool skipRuns = needle[0] != kRunStart;
  const std::size_t keep = std::max<std::size_t>(n, 2);
  std::string out;
  out.reserve(text.size());
  std::vector<std::size_t> visits;
  std::size_t walk = 0;
  std::size_t in = 0;
  for (;;) {
    const bool inputLeft = in < text.size();
    bool needMore = false;
    while (!needMore) {
      if (walk >= out.size()) {
        needMore = true;
      } else if (skipRuns && out[walk] == kRunStart) {
        if (walk + 1 >= out.size() && inputLeft) {
          needMore = true;
        } else {
          const std::size_t length =
              walk + 1 < out.size() ? static_cast<std::uint8_t>(out[walk + 1]) : 0;
          visits.push_back(walk);
          walk += length + 1;
        }
      } else if (walk + n > out.size()) {
        needMore = true;
      } else if (out.compare(walk, n, needle) == 0) {
        out.erase(walk, n);
        while (!visits.empty() && visits.back() + keep > walk) visits.pop_back();
        walk = visits.empty() ? 0 : visits.back();
        if (!visits.empty()) visits.pop_back();
      } else {
        visits.push_back(walk);
        ++walk;
      }
    }
    if (!inputLeft) break;
    out.push_back(text[in++]);
  }
  return out;
}

}  // namespace

std::string WithoutCarriageReturns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    if (ch != '\r') out.push_back(ch);
  }
  return out;
}

Split FirstLine(std::string_view text) {
  std::string s = WithoutCarriageReturns(text);
  const int p = FindInCodedText(s, "\n", 0);
  if (p < 0) return {std::move(s), std::string()};
  const auto at = static_cast<std::size_t>(p);
  return {s.substr(0, at), s.substr(at + 1)};
}

Split FirstCharacter(std::string_view text, bool& illFormed) {
  illFormed = false;
  if (text.empty()) return {};
  std::size_t n = 1;
  if (text[0] == kRunStart && text.size() >= 2) {
    n = std::min<std::size_t>(static_cast<std::uint8_t>(text[1]) + std::size_t{1}, text.size());
  } else {
    const int count =
        GetCharacterByteCount(text.substr(0, std::min<std::size_t>(text.size(), 4)), kUtf8CodePage);
    if (count < 0) {
      illFormed = true;
    } else if (count > 0) {
      n = std::min<std::size_t>(static_cast<std::size_t>(count), text.size());
    }
  }
  return {std::string(text.substr(0, n)), std::string(text.substr(n))};
}

std::size_t LastUnitStart(std::string_view text) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < text.size(); i += UnitLength(text, i)) last = i;
  return last;
}

std::string WithBackslashRuns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    if (ch == '\\') {
      out += kBackslashRun;
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string RemoveEveryOccurrence(std::string_view text, std::string_view needle) {
  if (needle.empty()) return std::string(text);
  return needle.size() > 3 ? RemovePlain(text, needle) : RemoveShort(text, needle);
}

std::string ReplaceEveryOccurrence(std::string_view text, std::string_view needle,
                                   std::string_view replacement) {
  if (needle.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (int p; (p = FindInCodedText(text, needle, static_cast<int>(pos))) >= 0;) {
    out.append(text.substr(pos, static_cast<std::size_t>(p) - pos));
    out.append(replacement);
    pos = static_cast<std::size_t>(p) + needle.size();
  }
  out.append(text.substr(std::min(pos, text.size())));
  return out;
}

std::string BeforeFirst(std::string_view text, std::string_view needle) {
  const int p = FindInCodedText(text, needle, 0);
  if (p < 0) return std::string(kNotFound);
  return std::string(text.substr(0, static_cast<std::size_t>(p)));
}

std::string AfterFirst(std::string_view text, std::string_view needle) {
  const int p = FindInCodedText(text, needle, 0);
  if (p < 0) return std::string(kNotFound);
  return std::string(text.substr(static_cast<std::size_t>(p) + needle.size()));
}

}  // namespace string_ops
