#include "interpreter/commands/string_text_ops.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/text/fonts.h"
#include "platform/text/needle_removal.h"

namespace string_ops {

namespace {

constexpr char kRunStart = '\1';
constexpr int kUtf8CodePage = 65001;
constexpr std::string_view kBackslashRun = "\x01\x02\x01";
constexpr std::string_view kNotFound = "<<NotFound>>";
// A code run takes its length byte + 1 bytes, so a run that covers a
// position starts at most this many bytes before it.
constexpr std::size_t kLongestRunReach = 255;

std::size_t RunLengthAt(std::string_view text, std::size_t runStart) {
  return runStart + 1 < text.size() ? static_cast<std::uint8_t>(text[runStart + 1]) + std::size_t{1}
                                    : std::size_t{1};
}

// A position at or before `p` that a walk over code runs (each run start
// jumps past its run, every other byte steps by one) visits, when `known` is
// one such position at or before `p`. Only byte 1 starts a run and a run
// reaches at most kLongestRunReach bytes, so a byte 1 with no other within
// that reach before it is visited; it is found by looking back from `p`.
std::size_t VisitedPositionBefore(std::string_view text, std::size_t known, std::size_t p) {
  std::size_t from = p;
  while (from > known) {
    const std::size_t low = std::max(known, from > kLongestRunReach ? from - kLongestRunReach : 0);
    const std::size_t q = text.substr(low, from - low).rfind(kRunStart);
    if (q == std::string_view::npos) break;
    from = low + q;
  }
  return from;
}

// Where that walk stands once it reaches `p` or jumps over it: `p` itself,
// or the end of the run that covers it. The bytes between run starts are
// skipped by byte searches, never stepped through.
std::size_t WalkPast(std::string_view text, std::size_t known, std::size_t p) {
  std::size_t i = VisitedPositionBefore(text, known, p);
  const std::string_view before = text.substr(0, p);
  while (i < p) {
    const std::size_t q = before.find(kRunStart, i);
    if (q == std::string_view::npos) return p;
    i = q + RunLengthAt(text, q);
  }
  return i;
}

// The last byte at or after `from` that is no UTF-8 continuation byte, or
// npos.
std::size_t LastLeadingByte(std::string_view text, std::size_t from) {
  for (std::size_t j = text.size(); j > from; --j) {
    if ((static_cast<std::uint8_t>(text[j - 1]) & 0xC0) != 0x80) return j - 1;
  }
  return std::string_view::npos;
}

// FindInCodedText's result, found by searching the bytes and asking the walk
// only about the matches.
std::size_t FindOutsideRuns(std::string_view text, std::string_view needle, std::size_t start) {
  if (needle.empty() || start > text.size()) return std::string_view::npos;
  if (needle.size() > 3 || needle[0] == kRunStart) return text.find(needle, start);
  std::size_t known = start;
  for (;;) {
    const std::size_t p = text.find(needle, known);
    if (p == std::string_view::npos) return p;
    const std::size_t reached = WalkPast(text, known, p);
    if (reached == p) return p;
    known = reached;
  }
}

// Appends the text from `from` to `head` up to the first "\n" or "\r" and
// returns its position, or appends the rest and returns npos: a block at a
// time, the second search and the copy reading bytes the first just
// brought in.
std::size_t CopyToLineEndOrReturn(std::string_view text, std::size_t from, std::string& head) {
  constexpr std::size_t kBlock = 8192;
  for (; from < text.size(); from += kBlock) {
    const std::string_view block = text.substr(from, kBlock);
    const std::size_t end = block.find('\n');
    const std::size_t ret = block.substr(0, end).find('\r');
    const std::size_t at = ret != std::string_view::npos ? ret : end;
    if (head.capacity() < text.size() && at == std::string_view::npos) head.reserve(text.size());
    head.append(block.substr(0, at));
    if (at != std::string_view::npos) return from + at;
  }
  return std::string_view::npos;
}

Split FirstLineWithoutReturns(std::string_view text) {
  const std::string withoutReturns = WithoutCarriageReturns(text);
  const std::string_view plain = withoutReturns;
  const std::size_t at = FindOutsideRuns(plain, "\n", 0);
  if (at == std::string_view::npos) return {withoutReturns, std::string()};
  return {std::string(plain.substr(0, at)), std::string(plain.substr(at + 1))};
}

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

// The high bit of each byte of `word` equal to `byte` (and maybe of bytes
// after one that is): the lowest set bit marks the first such byte.
constexpr std::uint64_t kLowBits = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
inline std::uint64_t BytesEqual(std::uint64_t word, char byte) {
  const std::uint64_t x = word ^ (kLowBits * static_cast<std::uint8_t>(byte));
  return (x - kLowBits) & ~x & kHighBits;
}

constexpr std::size_t kRemovalBlockBytes = 64;

// Removal for needles of one to three bytes, which skip code runs unless
// they begin with one: the search's walk over the output is followed as the
// bytes arrive, so a match always ends the output when it is found. After a
// removal only a match that straddles the cut can be new, so the walk
// resumes at the last position it visited whose bytes the cut left alone.
// The walk visits every byte that no run it stepped over covers, so that
// position follows from the runs alone; and bytes that start neither a
// match nor a run are copied eight at a time, the walk passing them at once.
// Where no removal can join bytes into a new match, whole blocks go at once
// (RemoveNeedleBlocks), their matches left out together.
std::string RemoveShort(std::string_view text, std::string_view needle) {
  const std::size_t n = needle.size();
  const char first = needle[0];
  const bool skipRuns = first != kRunStart;
  const std::size_t keep = std::max<std::size_t>(n, 2);
  // The output never outgrows the input read so far, so it is written in
  // place of a buffer of the input's size and cut at the end; the buffer is
  // not cleared first, as no byte is read before it is written.
  std::string result;
  result.resize_and_overwrite(text.size(), [&](char* const out, std::size_t) {
    const char* const source = text.data();
    std::size_t length = 0;
    // The runs the walk stepped over in the output.
    std::vector<NeedleRemovalRun> runs;
    std::size_t walk = 0;
    std::size_t in = 0;
    const bool blocks = NeedleRemovableInBlocks(needle) && NeedleRemovalInBlocksRuns();
    std::vector<NeedleRemovalRun> blockRuns(blocks ? 256 : 0);
    std::size_t blocksFrom = 0;
    for (;;) {
      const bool inputLeft = in < text.size();
      while (walk < length) {
        const char ch = out[walk];
        if (skipRuns && ch == kRunStart) {
          if (walk + 1 >= length && inputLeft) break;
          const std::size_t end =
              walk + (walk + 1 < length ? static_cast<std::uint8_t>(out[walk + 1]) + std::size_t{1}
                                        : std::size_t{1});
          runs.push_back({walk, end});
          walk = end;
        } else if (ch != first) {
          ++walk;
        } else if (walk + n > length) {
          break;
        } else if ((n < 2 || out[walk + 1] == needle[1]) && (n < 3 || out[walk + 2] == needle[2])) {
          length = walk;
          std::size_t resume = 0;
          if (walk >= keep) {
            resume = walk - keep;
            while (!runs.empty() && runs.back().start > resume) runs.pop_back();
            if (!runs.empty() && runs.back().end > resume) {
              resume = runs.back().start;
              runs.pop_back();
            }
          } else {
            runs.clear();
          }
          walk = resume;
        } else {
          ++walk;
        }
      }
      if (!inputLeft) break;
      if (walk == length && blocks && in >= blocksFrom) {
        // Whole blocks where no removal joins bytes into a new occurrence, and
        // the code runs between them, go without the walk.
        NeedleRemovalState state;
        state.read = in;
        state.written = length;
        state.runs = blockRuns.data();
        state.runCapacity = blockRuns.size();
        RemoveNeedleBlocks(text, needle, out, state);
        runs.insert(runs.end(), blockRuns.begin(),
                    blockRuns.begin() + static_cast<std::ptrdiff_t>(state.runCount));
        in = state.read;
        length = state.written;
        walk = length;
        // Unless the list of runs filled up, the bytes the blocks left are
        // walked before they are tried again.
        if (state.runCount < blockRuns.size()) blocksFrom = in + 2 * kRemovalBlockBytes;
        continue;
      }
      if (walk == length) {
        // Eight bytes are stored before they are looked at: the output ends
        // at or before the input's position, so they stay inside the buffer.
        for (; in + 8 <= text.size(); in += 8, length += 8) {
          std::uint64_t word;
          std::memcpy(&word, source + in, 8);
          std::memcpy(out + length, &word, 8);
          std::uint64_t found = BytesEqual(word, first);
          if (skipRuns) found |= BytesEqual(word, kRunStart);
          if (found != 0) {
            const auto skip = static_cast<std::size_t>(std::countr_zero(found) / 8);
            in += skip;
            length += skip;
            break;
          }
        }
        while (in < text.size() && source[in] != first && (!skipRuns || source[in] != kRunStart)) {
          out[length++] = source[in++];
        }
        walk = length;
        if (in == text.size()) continue;
      }
      out[length++] = source[in++];
    }
    return length;
  });
  return result;
}

}  // namespace

std::string WithoutCarriageReturns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t at = std::min(text.find('\r', from), text.size());
    out.append(text.substr(from, at - from));
    from = at + 1;
  }
  return out;
}

Split FirstLine(std::string_view text) {
  // Removing a "\r" can change which bytes a code run covers, so with one
  // before the line's end the search runs on the text without them. A "\r"
  // after it changes nothing there: a run covering the "\n" starts before it.
  std::string head;
  std::size_t known = 0;
  for (std::size_t from = 0;;) {
    const std::size_t at = CopyToLineEndOrReturn(text, from, head);
    if (at == std::string_view::npos) break;
    if (text[at] == '\r') return FirstLineWithoutReturns(text);
    from = at + 1;
    if (at >= known) {
      known = WalkPast(text, known, at);
      if (known == at) {
        // A head much shorter than the room reserved for it gives the room back.
        if (head.capacity() / 2 > head.size()) head.shrink_to_fit();
        return {std::move(head), WithoutCarriageReturns(text.substr(at + 1))};
      }
    }
    head.push_back('\n');
  }
  return {std::move(head), std::string()};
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
  // Units cover the same code runs as the search's walk (a character never
  // holds byte 1), and a byte that is no UTF-8 continuation byte and lies in
  // no run starts a unit. So the runs are followed from such a byte near the
  // end that the walk visits; a text of continuation bytes only is a unit
  // per byte.
  std::size_t i = LastLeadingByte(text, 0);
  if (i == std::string_view::npos) return text.empty() ? 0 : text.size() - 1;
  i = VisitedPositionBefore(text, 0, i);
  for (;;) {
    const std::size_t q = text.find(kRunStart, i);
    if (q == std::string_view::npos) break;
    i = q + RunLengthAt(text, q);
    if (i >= text.size()) return q;
  }
  // No run from the unit start `i` on: the last unit is the character of the
  // last leading byte, or a continuation byte after it.
  const std::size_t j = LastLeadingByte(text, i);
  if (j == std::string_view::npos) return text.size() - 1;
  return j + UnitLength(text, j) >= text.size() ? j : text.size() - 1;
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
  for (std::size_t p; (p = FindOutsideRuns(text, needle, pos)) != std::string_view::npos;) {
    out.append(text.substr(pos, p - pos));
    out.append(replacement);
    pos = p + needle.size();
  }
  out.append(text.substr(std::min(pos, text.size())));
  return out;
}

std::string BeforeFirst(std::string_view text, std::string_view needle) {
  const std::size_t p = FindOutsideRuns(text, needle, 0);
  if (p == std::string_view::npos) return std::string(kNotFound);
  return std::string(text.substr(0, p));
}

std::string AfterFirst(std::string_view text, std::string_view needle) {
  const std::size_t p = FindOutsideRuns(text, needle, 0);
  if (p == std::string_view::npos) return std::string(kNotFound);
  return std::string(text.substr(p + needle.size()));
}

}  // namespace string_ops
