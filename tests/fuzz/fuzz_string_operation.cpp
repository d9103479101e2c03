// Arbitrary bytes as the texts of the string operation: the first byte picks
// the game's text encoding, a file encoding and the form of the removal by
// blocks, the rest splits at the first two zero bytes into the source S, the
// target's text C and the replacement. Every text operation runs on them
// (the removal is checked against the step-by-step rule on texts of a few
// blocks; the first line and its rest, the last character and the first
// match against the plain walks), and the whole input is decoded as the
// contents of a text file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/coded_text.h"
#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "interpreter/commands/string_operation_files.h"
#include "interpreter/commands/string_text_ops.h"
#include "interpreter/interpreter_wiring.h"
#include "platform/text/fonts.h"
#include "platform/text/needle_removal.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

std::vector<std::string> Seeds() {
  return {
      std::string("\x01", 1) + "name=value" + std::string("\0", 1) + "=" + std::string("\0", 1) +
          "aa",
      std::string("\x06", 1) + "aaa\x01\x03\x05" + std::string("\0", 1) + "a" +
          std::string("\0", 1) + "\x01\x02\x01",
      std::string("\x02", 1) + "\xEF\xBB\xBF\x82\xA0\r\n\xFF" + std::string("\0", 1) + "\x01",
  };
}

std::string ReferenceRemove(std::string c, std::string_view s) {
  if (s.empty()) return c;
  for (int p; (p = FindInCodedText(c, s, 0)) >= 0;) c.erase(static_cast<std::size_t>(p), s.size());
  return c;
}

// The start of the last unit, walking from the start.
std::size_t ReferenceLastStart(std::string_view s) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size();) {
    last = i;
    std::size_t n = 1;
    if (s[i] == '\x01' && i + 1 < s.size()) {
      n = static_cast<std::uint8_t>(s[i + 1]) + std::size_t{1};
    } else if (const int count = GetCharacterByteCount(s.substr(i, 4), 65001); count > 0) {
      n = static_cast<std::size_t>(count);
    }
    i += n;
  }
  return last;
}

std::string ReferenceWithoutReturns(std::string_view text) {
  std::string s;
  for (const char ch : text) {
    if (ch != '\r') s.push_back(ch);
  }
  return s;
}

std::string ReferenceFirstLine(std::string_view text) {
  const std::string s = ReferenceWithoutReturns(text);
  const int p = FindInCodedText(s, "\n", 0);
  return p < 0 ? s : s.substr(0, static_cast<std::size_t>(p));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCommonServices();
  InstallInterpreterServices();
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t first = input.find('\0');
  const std::string_view s = input.substr(0, first);
  std::string_view c;
  std::string_view r;
  if (first != std::string_view::npos) {
    const std::string_view tail = input.substr(first + 1);
    const std::size_t second = tail.find('\0');
    c = tail.substr(0, second);
    if (second != std::string_view::npos) r = tail.substr(second + 1);
  }
  const string_ops::Split line = string_ops::FirstLine(s);
  if (line.head + (line.head.size() < ReferenceWithoutReturns(s).size() ? "\n" : "") + line.rest !=
          ReferenceWithoutReturns(s) ||
      line.head != ReferenceFirstLine(s)) {
    std::abort();
  }
  bool illFormed = false;
  const string_ops::Split character = string_ops::FirstCharacter(s, illFormed);
  if (character.head + character.rest != s) std::abort();
  if (string_ops::LastUnitStart(s) != ReferenceLastStart(s)) std::abort();
  const std::string coded = string_ops::WithBackslashRuns(c);
  // Both forms of the removal by blocks, over texts of a few blocks.
  SetNeedleRemovalFormForTesting(static_cast<NeedleRemovalForm>((mode >> 6) % 3));
  const std::string removed = string_ops::RemoveEveryOccurrence(coded, s);
  if (coded.size() < 1000 && removed != ReferenceRemove(coded, s)) std::abort();
  (void)string_ops::ReplaceEveryOccurrence(coded, s, r);
  const int found = FindInCodedText(coded, s, 0);
  if (string_ops::BeforeFirst(coded, s) !=
      (found < 0 ? "<<NotFound>>" : coded.substr(0, static_cast<std::size_t>(found)))) {
    std::abort();
  }
  (void)string_ops::AfterFirst(coded, s);

  gBasicInfo.utf8 = (mode & 1) != 0 ? 1 : 0;
  gCharacterSet = (mode >> 1) & 7;
  (void)string_ops::DecodeTextFile(std::string(input), (mode >> 4) & 3);
  return 0;
}
