// The text work of the string operation, apart from the command: lines,
// characters, searches, removals and replacements on compiled text, where a
// control-code run (byte 1, its length byte L, L - 1 more bytes) counts as
// one unit and short needles never start inside one. Every function is
// linear in the lengths of its texts and never reads past their ends, for
// any bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace string_ops {

struct Split {
  std::string head;
  std::string rest;
};

// Every "\r" removed.
std::string WithoutCarriageReturns(std::string_view text);

// The first line (before the first "\n") and the rest after it, once every
// "\r" is gone; the whole text and "" without a "\n".
Split FirstLine(std::string_view text);

// The first unit: a code run whose length byte exists is the run, cut to
// the text; else one UTF-8 character. `illFormed` is set when the text
// starts with a byte that begins no character (the unit is then that byte).
Split FirstCharacter(std::string_view text, bool& illFormed);

// The start of the last unit (a code run, a UTF-8 character, or a byte that
// begins none), units never reaching past the end; 0 for the empty text.
std::size_t LastUnitStart(std::string_view text);

// Every "\" turned into the compiled backslash run, so that a stored text
// compares with compiled needles.
std::string WithBackslashRuns(std::string_view text);

// The text with every occurrence of `needle` removed, searching from the
// start again after each removal; an empty needle changes nothing.
std::string RemoveEveryOccurrence(std::string_view text, std::string_view needle);

// The text with each occurrence found after the previous replacement
// replaced; an empty needle changes nothing.
std::string ReplaceEveryOccurrence(std::string_view text, std::string_view needle,
                                   std::string_view replacement);

// The part before / after the first occurrence, or "<<NotFound>>" (also for
// an empty needle).
std::string BeforeFirst(std::string_view text, std::string_view needle);
std::string AfterFirst(std::string_view text, std::string_view needle);

}  // namespace string_ops
