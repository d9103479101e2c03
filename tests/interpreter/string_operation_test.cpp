// The string operation on small command lists: the operations as a table,
// the text work against a literal reference on generated texts, and the
// file, folder and query operations in a temporary game folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "common/app_state.h"
#include "common/coded_text.h"
#include "common/debug_log.h"
#include "common/string_utils.h"
#include "data/common_events.h"
#include "interpreter/commands/string_text_ops.h"
#include "pictures/picture_list.h"
#include "platform/sound/sounds.h"
#include "platform/text/fonts.h"
#include "platform/text/needle_removal.h"
#include "presentation/text_compiler.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

namespace {

using zark::test::gInterpreterReports;
using zark::test::InterpreterTest;
using zark::test::kStr0;
using zark::test::kVar0;
using zark::test::MakeCommand;

// String variables 1 and 2 as command operands, next to kStr0 from the shared support; the table
// cases load kStr1 as the source that kind 1 reads.
constexpr std::int32_t kStr1 = 3000001;
constexpr std::int32_t kStr2 = 3000002;

// Op puts the operation number at bit 8 of the flags argument. kSecond (bit 18) switches to a
// second set of operations: Op(1) alone appends, while Op(1) | kSecond takes the last character,
// as the table shows.
std::int32_t Op(std::int32_t op) { return op << 8; }
constexpr std::int32_t kSecond = 1 << 18;

// Builds command 122 with the argument order target, flags, source, encoding. texts[0] is the
// literal text that kind 0 compiles, and the table passes the replacement for operation 9 as
// texts[1].
EventCommand Str(std::int32_t target, std::int32_t flags, std::vector<std::string> texts = {},
                 std::int32_t source = 0, std::int32_t encoding = 0) {
  return MakeCommand(122, {target, flags, source, encoding}, std::move(texts));
}

class StringOperationTest : public InterpreterTest {
 protected:
  // Gives the text compiler reads of the live variable store, so "\v[0]" in a command text
  // compiles to the value set just before Run. utf8 = 1 makes the game's texts UTF-8, and
  // gTestPlay = 1 makes refused file names report, as the refusal test checks.
  void SetUp() override {
    InterpreterTest::SetUp();
    TextCompilerServices services;
    services.readVariable = [](int id) { return ReadVariable(gVariableStore, id); };
    services.readStringVariable = [](int id) { return ReadStringVariable(gVariableStore, id); };
    SetTextCompilerServices(services);
    gBasicInfo.utf8 = 1;
    gTestPlay = 1;
  }
  // Clears the compiler services and test play so they do not carry into later tests, which share
  // these globals.
  void TearDown() override {
    ClearTextCompilerServices();
    gTestPlay = 0;
    InterpreterTest::TearDown();
  }
  // Appends command -1 to end the list, starts the interpreter on its own commands and runs a
  // single frame. It returns true when the list finished within that frame; false means a command
  // is still waiting, as with typed text while another input box is open. gCommandStepCount is
  // zeroed before the frame so each Run starts its count from 0.
  bool Run(std::vector<EventCommand> commands) {
    commands.push_back(MakeCommand(-1));
    interpreter_.ownCommands = std::move(commands);
    StartInterpreter(interpreter_, CommandListRef::Own(), -1, -1);
    gCommandStepCount = 0;
    RunInterpreterFrame(interpreter_);
    return !IsInterpreterRunning(interpreter_);
  }
  static void Set(std::int32_t id, const std::string& text) {
    AssignStringVariable(gVariableStore, id, text);
  }
  static std::string Get(std::int32_t id) { return ReadStringVariable(gVariableStore, id); }

  EventInterpreter interpreter_;
};

// Compiles a text as a message with no event, map or drawer context. It is used to get the
// compiled form of control codes such as "\c[2]", which begins with byte 1.
std::string Compiled(const std::string& text) {
  return CompileMessageText(-1, -1, 0, 0, 0, nullptr, nullptr, 0, text);
}

// Each case puts `before` in string 0 and `source` in string 1, then runs kind 1, which reads
// string 1. sourceAfter shows which operations write their remainder back to the source. For
// example, operation 3 on "one\r\ntwo" stores "one" and leaves "two" in string 1, and "aabb" minus
// "ab" becomes "" because the removal that joins "a" and "b" is removed too.
TEST_F(StringOperationTest, OperationsOnVariables) {
  struct Case {
    const char* what;
    std::string before;  // target's text
    std::string source;  // string 1 (kind 1 reads it)
    std::int32_t flags;
    std::string replacement;
    std::string expected;
    std::string sourceAfter;
  };
  const Case cases[] = {
      {"assign", "x", "abc", Op(0), "", "abc", "abc"},
      {"append", "ab", "c", Op(1), "", "abc", "c"},
      {"first line", "", "one\r\ntwo", Op(2), "", "one", "one\r\ntwo"},
      {"first line, rest kept", "", "one\r\ntwo", Op(3), "", "one", "two"},
      {"no line feed", "", "whole", Op(3), "", "whole", ""},
      {"first character", "", "\xE3\x81\x82xy", Op(4), "", "\xE3\x81\x82", "xy"},
      {"remove", "abcabc", "b", Op(8), "", "acac", "b"},
      {"remove again from the start", "aabb", "ab", Op(8), "", "", "ab"},
      {"replace", "aaa", "a", Op(9), "aa", "aaaaaa", "a"},
      {"after", "name=value", "=", Op(11), "", "value", "="},
      {"before", "name=value", "=", Op(10), "", "name", "="},
      {"not found", "name", "=", Op(11), "", "<<NotFound>>", "="},
      {"empty needle", "name", "", Op(10), "", "name", ""},
      {"empty needle, part after", "name", "", Op(11), "", "name", ""},
      {"needle of a carriage return only", "na\rme", "\r", Op(11), "", "na\rme", "\r"},
      {"empty needle removes nothing", "na\\me", "", Op(8), "", "na\\me", ""},
      {"as 0", "x", "abc", Op(12), "", "abc", "abc"},
      {"as 1", "x", "abc", Op(15), "", "xabc", "abc"},
      {"last character", "", "xy\xE3\x81\x82", Op(1) | kSecond, "", "\xE3\x81\x82", "xy"},
      {"last character of a broken text", "", "ab\xFF", Op(1) | kSecond, "", "\xFF", "ab"},
      {"second set, other operation", "", "abc", Op(5) | kSecond, "", "abc", "abc"},
  };
  // Every case reuses the same two variables, so each pass sets both before the run and checks
  // both after it.
  for (const Case& c : cases) {
    Set(kStr0, c.before);
    Set(kStr1, c.source);
    Run({Str(kStr0, 1 | c.flags, {"", c.replacement}, kStr1)});
    EXPECT_EQ(Get(kStr0), c.expected) << c.what;
    EXPECT_EQ(Get(kStr1), c.sourceAfter) << c.what;
  }
  // None of these operations, including the broken byte in the last-character case, may report.
  EXPECT_TRUE(gInterpreterReports.empty());
}

// Appending grows a string variable's text in place; the stored text is
// the one storing the whole would give, for every kind of target.
TEST_F(StringOperationTest, AppendingStoresWhatTheWholeTextWouldBe) {
  // 3000700 is a string id that no test has written; 15000005 is an id in the 15000000 range. Each
  // is appended to so that growing in place is checked for a target that is still empty and for
  // this range as well.
  constexpr std::int32_t kUnwritten = 3000700;
  constexpr std::int32_t kCommonSelfString = 15000005;
  Set(kStr1, "ab");
  // Appending string 1 to itself must read "ab" before the target grows; otherwise the copy would
  // not stop at "abab".
  Run({Str(kStr1, 1 | Op(1), {}, kStr1)});
  EXPECT_EQ(Get(kStr1), "abab");
  Run({Str(kUnwritten, 1 | Op(15), {}, kStr1)});
  EXPECT_EQ(Get(kUnwritten), "abab");
  Set(kCommonSelfString, "x");
  Run({Str(kCommonSelfString, 1 | Op(1), {}, kStr1)});
  EXPECT_EQ(Get(kCommonSelfString), "xabab");
  // A watched target is traced with its whole new text.
  gDebugWindow = 1;
  gWatchedVariableIds = {kStr1};
  gDebugLogText.clear();
  Run({Str(kStr1, 0 | Op(1), {"c"})});
  gDebugWindow = 0;
  EXPECT_EQ(Get(kStr1), "ababc");
  EXPECT_NE(gDebugLogText.find("3000001 = ababc"), std::string::npos) << gDebugLogText;
  EXPECT_TRUE(gInterpreterReports.empty());
}

TEST_F(StringOperationTest, SourcesAndTargets) {
  // Variable 0 holds 42, so compiling "v=\v[0]" must give "v=42".
  AssignVariable(gVariableStore, kVar0, 42);
  // Kind 0 compiles string 0; a number target takes the C runtime's atoi.
  Run({Str(kStr0, 0, {"v=\\v[0]"}), Str(kVar0 + 1, 0, {"  -17abc"}),
       Str(kVar0 + 2, 0, {"99999999999"})});
  EXPECT_EQ(Get(kStr0), "v=42");
  EXPECT_EQ(ReadVariable(gVariableStore, kVar0 + 1), -17);
  // The overflowing digits store 2147483647, and "  -17abc" stores -17 because leading spaces are
  // skipped and trailing letters ignored.
  EXPECT_EQ(ReadVariable(gVariableStore, kVar0 + 2), 2147483647);
  // Kind 2 with a number variable reads the string its value names; bit 4
  // takes the target from a variable.
  Set(kStr2, "via");
  // Variable 3 holds the id of string 2 and variable 4 the id of string 1. With bit 4, the target
  // comes from variable 4 and the source from the string that variable 3 names, so string 1
  // receives "via".
  AssignVariable(gVariableStore, kVar0 + 3, kStr2);
  AssignVariable(gVariableStore, kVar0 + 4, kStr1);
  Run({Str(kVar0 + 4, 2 | (1 << 4), {}, kVar0 + 3)});
  EXPECT_EQ(Get(kStr1), "via");
  // Kind 2 writes the rest back to the variable named by the number.
  Set(kStr2, "a\nb");
  // Operation 3 with kind 2: the first line "a" goes to string 0, and the rest "b" is written back
  // into string 2, the string that the number variable names.
  Run({Str(kStr0, 2 | Op(3), {}, kVar0 + 3)});
  EXPECT_EQ(Get(kStr0), "a");
  EXPECT_EQ(Get(kStr2), "b");
}

TEST_F(StringOperationTest, TheFirstCharacterOfACodeRunIsTheRun) {
  // The compiled colour code must begin with byte 1, or the case below would not test a code run
  // at all.
  const std::string colour = Compiled("\\c[2]");
  ASSERT_EQ(colour[0], '\x01');
  Set(kStr1, colour + "ab");
  // The first character of colour + "ab" is the whole code run, and the stored text equals
  // compiling that run again. string 1 keeps "ab".
  Run({Str(kStr0, 1 | Op(4), {}, kStr1)});
  EXPECT_EQ(Get(kStr0), Compiled(colour));
  EXPECT_EQ(Get(kStr1), "ab");
  // A byte that begins no character is reported and taken alone.
  Set(kStr1,
      "\xFF"
      "a");
  // 0xFF begins no character, so it is taken as a one-byte head with exactly one report, leaving
  // "a".
  const auto reports = Reports([&] { Run({Str(kStr0, 1 | Op(4), {}, kStr1)}); });
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(Get(kStr1), "a");
}

TEST_F(StringOperationTest, SearchesCompareStoredBackslashesWithCompiledOnes) {
  Set(kStr0, "a\\b");
  // The target holds a, backslash, b. The needle literal is two backslashes, which compile to one,
  // so the part after the first match is "b".
  Run({Str(kStr0, Op(11), {"\\\\"})});
  EXPECT_EQ(Get(kStr0), "b");
}

TEST_F(StringOperationTest, TypedTextWaitsWhileAnotherInputBoxIsOpen) {
  gAppState.textInputOpen = 1;
  // Kind 3 (typed text) must wait while textInputOpen is set, so the frame ends with the
  // interpreter still running. The flag is cleared at once so later tests do not wait.
  EXPECT_FALSE(Run({Str(kStr0, 3, {}, 10)}));
  gAppState.textInputOpen = 0;
}

// The operations as their rules read, step by step on the whole text.
std::string ReferenceRemove(std::string c, const std::string& s) {
  // An empty needle returns the text unchanged, matching "empty needle removes nothing" in the
  // table.
  if (s.empty()) return c;
  // Each search restarts at 0 after an erase, so matches that a removal joins are removed as well:
  // "aabb" becomes "ab" and then "".
  for (int p; (p = FindInCodedText(c, s, 0)) >= 0;) c.erase(static_cast<std::size_t>(p), s.size());
  return c;
}
std::string ReferenceReplace(std::string c, const std::string& s, const std::string& r) {
  // As with removal, an empty needle leaves the text unchanged.
  if (s.empty()) return c;
  // The search resumes after the inserted replacement, so a replacement that contains the needle
  // is not rescanned. Tracing "aaa" with "a" replaced by "aa": hits at 0, 2 and 4 give "aaaaaa",
  // the table's expectation.
  for (int p, pos = 0; (p = FindInCodedText(c, s, pos)) >= 0;) {
    c.replace(static_cast<std::size_t>(p), s.size(), r);
    pos = p + static_cast<int>(r.size());
  }
  return c;
}
// Walks the text one unit at a time and returns where the last unit starts, or 0 for an empty
// text. A byte 1 with a following byte is a run of that next byte plus 1 bytes, so "\x01\x02\x01"
// is one three-byte unit. Any other unit is one UTF-8 character (code page 65001), or one byte
// when no character starts there. A byte 1 at the very end takes the character path.
std::size_t ReferenceLastStart(const std::string& s) {
  std::size_t last = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    last = i;
    std::size_t n;
    if (s[i] == '\x01' && i + 1 < s.size()) {
      n = static_cast<std::uint8_t>(s[i + 1]) + 1U;
    } else {
      const int count = GetCharacterByteCount(s.substr(i), 65001);
      n = count > 0 ? static_cast<std::size_t>(count) : 1;
    }
    i += n;
  }
  return last;
}

TEST(StringTextOpsTest, AgreeWithTheLiteralRulesOnGeneratedTexts) {
  // A fixed seed makes every generated text the same on each run, so a failure repeats.
  std::mt19937 random(12345);
  const std::vector<std::string> pieces = {"a",
                                           "b",
                                           "ab",
                                           "\x01\x03\x05",
                                           "\x01\x02\x01",
                                           "\x01",
                                           "\x01\x07",
                                           "\xE3\x81\x82",
                                           "\xFF",
                                           "\x80",
                                           "\n",
                                           "\r\n",
                                           "ba"};
  auto make = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    return text;
  };
  for (int round = 0; round < 4000; ++round) {
    // Texts of 0 to 23 pieces. The needle is one or two pieces cut to 1 to min(size, 5) bytes, so
    // it can end inside a character or a code run. The replacement is 0 to 2 pieces, which makes
    // empty replacements possible.
    const std::string c = make(static_cast<int>(random() % 24));
    std::string s = make(1 + static_cast<int>(random() % 2));
    s = s.substr(0, 1 + random() % std::min<std::size_t>(s.size(), 5));
    const std::string r = make(static_cast<int>(random() % 3));
    ASSERT_EQ(string_ops::RemoveEveryOccurrence(c, s), ReferenceRemove(c, s)) << c << "|" << s;
    ASSERT_EQ(string_ops::ReplaceEveryOccurrence(c, s, r), ReferenceReplace(c, s, r));
    ASSERT_EQ(string_ops::LastUnitStart(c), ReferenceLastStart(c)) << c;
    const int p = FindInCodedText(c, s, 0);
    ASSERT_EQ(string_ops::BeforeFirst(c, s), p < 0 ? "<<NotFound>>" : c.substr(0, p));
    ASSERT_EQ(string_ops::AfterFirst(c, s), p < 0 ? "<<NotFound>>" : c.substr(p + s.size()));
    bool illFormed = false;
    // FirstCharacter must split the text so that head plus rest gives it back, with an empty head
    // only for an empty text.
    const string_ops::Split first = string_ops::FirstCharacter(c, illFormed);
    ASSERT_EQ(first.head + first.rest, c);
    ASSERT_EQ(c.empty(), first.head.empty());
  }
}

// Drops every carriage return in the whole text, rest included, then splits at the first line
// feed. Without a line feed the whole text is the head and the rest is empty, as in the table's
// "no line feed".
string_ops::Split ReferenceFirstLine(const std::string& text) {
  std::string s;
  for (const char ch : text) {
    if (ch != '\r') s.push_back(ch);
  }
  const int p = FindInCodedText(s, "\n", 0);
  if (p < 0) return {s, ""};
  return {s.substr(0, static_cast<std::size_t>(p)), s.substr(static_cast<std::size_t>(p) + 1)};
}

// Every text operation against its literal rule on one text and needle.
void ExpectLiteralResults(const std::string& c, const std::string& s) {
  // Prints the text and needle with any failure below, since the generated texts are not otherwise
  // shown.
  SCOPED_TRACE(testing::PrintToString(c) + " | " + testing::PrintToString(s));
  const string_ops::Split line = string_ops::FirstLine(c);
  const string_ops::Split lineReference = ReferenceFirstLine(c);
  EXPECT_EQ(line.head, lineReference.head);
  EXPECT_EQ(line.rest, lineReference.rest);
  EXPECT_EQ(string_ops::LastUnitStart(c), ReferenceLastStart(c));
  const int p = FindInCodedText(c, s, 0);
  EXPECT_EQ(string_ops::BeforeFirst(c, s), p < 0 ? "<<NotFound>>" : c.substr(0, p));
  EXPECT_EQ(string_ops::AfterFirst(c, s), p < 0 ? "<<NotFound>>" : c.substr(p + s.size()));
  EXPECT_EQ(string_ops::RemoveEveryOccurrence(c, s), ReferenceRemove(c, s));
  EXPECT_EQ(string_ops::ReplaceEveryOccurrence(c, s, "<>"), ReferenceReplace(c, s, "<>"));
}

// Texts where a code run's reach (up to 256 bytes) and the distance from one
// run to the next decide: runs whose bodies hold line feeds, byte 1 and the
// needles, runs cut off by the end, runs packed back to back, carriage
// returns that change a run's length byte, UTF-8 and damaged bytes.
TEST(StringTextOpsTest, ScansAgreeWithTheLiteralRulesAcrossLongRuns) {
  // filler is longer than the 256 bytes a run can reach. longRun's length byte 0xFF gives a run of
  // 256 bytes (255 + 1): 2 + 100 y + 7 + 147 z = 256, so the run ends just before the final "=".
  const std::string filler(300, 'x');
  const std::string longRun = std::string("\x01\xFF") + std::string(100, 'y') + "\n=ab\x01\x01\n" +
                              std::string(147, 'z') + "=";
  // 200 back-to-back copies of a three-byte run (length byte 2), with no plain bytes between them.
  const std::string packed = [] {
    std::string text;
    for (int i = 0; i < 200; ++i) text += std::string("\x01\x02\x01", 3);
    return text;
  }();
  // The nine-byte entry gives its length explicitly, and its carriage return sits where a run's
  // length byte belongs.
  const std::vector<std::string> texts = {
      "",
      "plain text without a match",
      filler + "\n" + filler,
      longRun,
      // Matches deep in a run's body, far from every byte 1.
      std::string("\x01\xFF") + std::string(248, 'w') + "\n=abww\n=ab",
      std::string("\x01\xFF") + std::string(250, 'w'),
      longRun + "\n=ab",
      filler + longRun + "tail\nrest=",
      std::string("\x01\xFF") + "\n",
      packed + "=\n" + packed,
      packed + std::string("\x01\x03", 2) + "\n=",
      std::string("\x01\r\n\n\nab=\n", 9) + filler,
      "\x01\x05\r\r\r\r\n=",
      filler + "\x01",
      filler +
          "\x01\x09"
          "abc",
      filler + "\xE3\x81\x82",
      filler + "\xE3\x81",
      filler + "\x80\x80\x80",
      "\x80\x80",
      filler + "\xFF",
      "aaaabbbb" + filler + "aabb",
      std::string("a\x01\x02\x01"
                  "b") +
          filler + "ab",
  };
  const std::vector<std::string> needles = {"\n",   "=",        "ab",    "a",
                                            "\x01", "\x01\x02", "\n=ab", "zzz"};
  for (const std::string& c : texts) {
    for (const std::string& s : needles) ExpectLiteralResults(c, s);
  }
  // Long texts of the same pieces.
  std::mt19937 random(4321);
  // The pieces include whole texts from the list, so the random texts put long runs and packed
  // runs side by side.
  std::vector<std::string> pieces = texts;
  pieces.insert(pieces.end(),
                {"\n", "=", "ab", "a", "b", "\x01", "\r\n", "\xE3\x81\x82", "\x01\x03\x05"});
  for (int round = 0; round < 300; ++round) {
    std::string c;
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) c += pieces[random() % pieces.size()];
    ExpectLiteralResults(c, needles[random() % needles.size()]);
    // Stops after the first failing text so that one fault does not print 300 traces.
    if (HasFailure()) return;
  }
}

// Removal a block at a time, in each form the machine has and in the plain
// one: matches at every distance from a block's edge, matches that removals
// join (the walk's work), code runs inside, across and at the ends of
// blocks, several runs in one block, more runs than one pass of blocks
// keeps, UTF-8 needles, needles that overlap themselves, and outputs that
// end in a needle's first bytes.
TEST(StringTextOpsTest, RemovalInBlocksAgreesWithTheLiteralRule) {
  // The needles include ones that overlap themselves ("aa", "aab"), a cut UTF-8 prefix and one
  // ending in a line feed.
  const std::vector<std::string> needles = {"a", "ab", "abc", "aab", "ba", "\xE3\x81", "b\n", "aa"};
  // 300 copies of a three-byte run followed by "ab", so every "ab" match sits between two runs.
  // With "a" or "ab" appended, the text ends in a needle's first bytes.
  const std::string packed = [] {
    std::string text;
    for (int i = 0; i < 300; ++i) text += std::string("\x01\x02\x05", 3) + "ab";
    return text;
  }();
  std::vector<std::string> texts = {"", std::string(200, 'x'), packed, packed + "a", packed + "ab"};
  for (const std::string& s : needles) {
    // Fillers of 0 to 139 bytes move each pattern across more than two 64-byte spans. In the last
    // pattern, the length byte 63 - k % 64 makes the run end at the next multiple of 64: with k =
    // 10, the length byte is 53 and the run covers bytes 10 to 63.
    for (std::size_t k = 0; k < 140; ++k) {
      const std::string filler(k, 'x');
      texts.push_back(filler + s + std::string(80, 'y') + s);
      texts.push_back(filler + "a" + s + "bc" + std::string(100, 'y'));
      texts.push_back(filler + "ab" + s + "c" + std::string(100, 'y') + "a");
      texts.push_back(filler + std::string("\x01\x04", 2) + s + std::string(90, 'z') + "x" + s);
      // A run whose length byte is 0.
      texts.push_back(filler + std::string("\x01\x00", 2) + s + std::string(70, 'z') + s + "a");
      texts.push_back(filler + std::string("\x01\x50", 2) + s + std::string(70, 's') + s + s);
      texts.push_back(std::string(100, 'q') + s + filler + std::string("\x01\xFF", 2) + s);
      texts.push_back(filler + "\xE3\x81\x82" + s + std::string(70, 'y') + "\xE3\x81\x82");
      texts.push_back(filler + std::string("\x01\x02", 2) + s + std::string("\x01\x03\x05", 3) + s +
                      "a" + std::string("\x01\x02", 2) + s + "aaa" + std::string(70, 'y') + s);
      // A run that ends where a block does (or, at 63, one of length 1).
      texts.push_back(filler + "\x01" + static_cast<char>(63 - k % 64) + s + std::string(64, 'y') +
                      s);
    }
  }
  // Separate seed; 400 texts of 1 to 40 pieces, mixing long y and x stretches with runs and cut
  // characters.
  std::mt19937 random(987);
  const std::vector<std::string> pieces = {"ab",
                                           "a",
                                           "b",
                                           "abc",
                                           "c",
                                           "\n",
                                           "xyz",
                                           std::string(40, 'x'),
                                           std::string("\x01\x03\x05", 3),
                                           std::string("\x01\x01", 2),
                                           "\x01",
                                           "\xE3\x81\x82",
                                           "\xE3\x81",
                                           std::string(70, 'y')};
  for (int round = 0; round < 400; ++round) {
    std::string c;
    const int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) c += pieces[random() % pieces.size()];
    texts.push_back(c);
  }
  // Each removal form is forced in turn, and each must agree with the reference on every text and
  // needle.
  for (const NeedleRemovalForm form :
       {NeedleRemovalForm::kWidest, NeedleRemovalForm::kWide, NeedleRemovalForm::kPlain}) {
    SetNeedleRemovalFormForTesting(form);
    for (const std::string& c : texts) {
      for (const std::string& s : needles) {
        ASSERT_EQ(string_ops::RemoveEveryOccurrence(c, s), ReferenceRemove(c, s))
            << static_cast<int>(form) << " " << testing::PrintToString(c) << " | "
            << testing::PrintToString(s);
      }
    }
  }
  // The form is set back to kWidest so later tests do not run in whichever form the loop left.
  SetNeedleRemovalFormForTesting(NeedleRemovalForm::kWidest);
}

// Points the program folder variable and gGameFolder at a fresh temporary folder. cwd_ is declared
// after dir_, so it is built after the folder exists and destroyed before the folder is removed.
class StringFileTest : public StringOperationTest {
 protected:
  void SetUp() override {
    StringOperationTest::SetUp();
    setenv("ZARK_PROGRAM_FOLDER", dir_.Text().c_str(), 1);
    gGameFolder = dir_.Text();
  }
  void TearDown() override {
    unsetenv("ZARK_PROGRAM_FOLDER");
    // TearDown also puts gCharacterSet back to 1 for later tests.
    gCharacterSet = 1;
    StringOperationTest::TearDown();
  }
  zark::test::TempDir dir_;
  zark::test::ScopedCurrentDir cwd_{dir_.Path()};
};

TEST_F(StringFileTest, WritesFilesInEveryEncoding) {
  struct Case {
    int utf8;
    int encoding;
    std::string contents;
    std::string bytes;
  };
  // The write cases show encoding 0 turning each line feed into CR LF, even after an existing CR
  // ("a\r\nb" becomes "a\r\r\nb"). Encoding 1 adds the UTF-8 mark unless the text already starts
  // with it. Encoding 2, and a game that is not UTF-8, turn the three-byte character into two
  // bytes.
  const Case cases[] = {
      {1, 0, "a\nb", "a\r\nb"},
      {1, 1, "a\nb",
       "\xEF\xBB\xBF"
       "a\r\nb"},
      {1, 1,
       "\xEF\xBB\xBF"
       "x",
       "\xEF\xBB\xBF"
       "x"},
      {1, 2, "\xE3\x81\x82", "\x82\xA0"},
      {1, 0, "a\r\nb", "a\r\r\nb"},
      {0, 0, "\xE3\x81\x82\n", "\x82\xA0\r\n"},
      {0, 1, "\xE3\x81\x82", "\xEF\xBB\xBF\x82\xA0"},
      {0, 2, "\xE3\x81\x82", "\x82\xA0"},
  };
  for (const Case& c : cases) {
    gBasicInfo.utf8 = c.utf8;
    Set(kStr0, c.contents);
    // The folders "out/new" do not exist yet; the write must create them.
    Run({Str(kStr0, Op(6), {"out/new/file.txt"}, 0, c.encoding)});
    EXPECT_EQ(dir_.Read("out/new/file.txt"), c.bytes) << c.utf8 << c.encoding;
    EXPECT_EQ(Get(kStr0), c.contents);
    // Read back with the same choice, the text is what was written.
    if (c.contents.find('\r') == std::string::npos) {
      Run({Str(kStr0 + 1, Op(5), {"out/new/file.txt"}, 0, c.encoding)});
      EXPECT_EQ(ReplaceAll(Get(kStr0 + 1), "\r\n", "\n"),
                ReplaceAll(c.contents, "\xEF\xBB\xBF", ""))
          << c.utf8 << c.encoding;
    }
  }
  EXPECT_TRUE(gInterpreterReports.empty());
}

TEST_F(StringFileTest, ReadsFilesInEveryEncoding) {
  struct Case {
    int utf8;
    int encoding;
    std::string bytes;
    std::string text;
  };
  // A leading mark is dropped on reading. Encoding 0 in a UTF-8 game accepts the two-byte form as
  // well, and reading stops at a zero byte ("ab\0cd" gives "ab").
  const Case cases[] = {
      {1, 0, "abc", "abc"},
      {1, 0,
       "\xEF\xBB\xBF"
       "abc",
       "abc"},
      {1, 0, "\x82\xA0", "\xE3\x81\x82"},
      {1, 1, "\xE3\x81\x82", "\xE3\x81\x82"},
      {1, 2, "\x82\xA0", "\xE3\x81\x82"},
      {1, 2, "\xEF\xBB\xBF\xE3\x81\x82", "\xE3\x81\x82"},
      {0, 1, "\x82\xA0", "\xE3\x81\x82"},
      // What a game in a code page wrote with the mark reads back as it was.
      {0, 1, "\xEF\xBB\xBF\x82\xA0", "\xE3\x81\x82"},
      {0, 0, "\xEF\xBB\xBF\x82\xA0", "\xE3\x81\x82"},
      {1, 0, std::string("ab\0cd", 5), "ab"},
  };
  for (const Case& c : cases) {
    gBasicInfo.utf8 = c.utf8;
    dir_.Write("in.txt", c.bytes);
    Run({Str(kStr0, Op(5), {"in.txt"}, 0, c.encoding)});
    EXPECT_EQ(Get(kStr0), c.text) << c.utf8 << c.encoding << c.bytes;
  }
  // A missing file stores the text "<NoFile>" rather than leaving the target unchanged.
  Run({Str(kStr0, Op(5), {"missing.txt"})});
  EXPECT_EQ(Get(kStr0), "<NoFile>");
  dir_.Write("bin.dat", std::string("\x00\xFF\x10", 3));
  // Operation 14 stores the file's bytes as base64: 00 FF 10 gives "AP8Q".
  Run({Str(kStr0, Op(14), {"bin.dat"})});
  EXPECT_EQ(Get(kStr0), "AP8Q");
}

TEST_F(StringFileTest, RefusedNamesStoreNothingAndReportOnlyInTestPlay) {
  dir_.Write("secret.txt", "x");
  const std::filesystem::path outside = dir_.Path() / "outside";
  std::filesystem::create_directories(outside);
  { std::ofstream(outside / "f.txt") << "outside"; }
  std::filesystem::create_directories(dir_.Path() / "game");
  std::filesystem::create_symlink(outside, dir_.Path() / "game" / "link");
  // The program folder becomes game/, so "../secret.txt" would reach the real file above it, and
  // link/f.txt reaches the outside folder through a symbolic link.
  setenv("ZARK_PROGRAM_FOLDER", (dir_.Text() + "game/").c_str(), 1);
  for (const std::string name : {"../secret.txt", "a:b", "/etc/hostname", "link/f.txt"}) {
    for (const int testPlay : {1, 0}) {
      gTestPlay = testPlay;
      Set(kStr0, "keep");
      const auto reports = Reports([&] {
        // Read, base64 read and write of each name must all leave "keep" in place. In test play,
        // each of the three reports.
        Run({Str(kStr0, Op(5), {name}), Str(kStr0, Op(14), {name}), Str(kStr0, Op(6), {name})});
      });
      EXPECT_EQ(Get(kStr0), "keep") << name;
      if (testPlay == 1) {
        EXPECT_EQ(reports.size(), 3U) << name;
      } else {
        // Only the write reports a path that leaves the folder in every mode.
        EXPECT_LE(reports.size(), 1U) << name;
      }
    }
  }
  // The write through the link must not have reached the outside file.
  EXPECT_EQ(dir_.Read("outside/f.txt"), "outside");
}

TEST_F(StringFileTest, TheBasicDataFolderTakesNoDataFiles) {
  // Names in the BasicData folder with data extensions are refused regardless of letter case and
  // with a backslash separator. Each gives one report naming "Basicdata" and writes nothing.
  for (const std::string name : {"BasicData/x.dat", "basicdata/X.Project", "BASICDATA\\a.DAT"}) {
    Set(kStr0, "x");
    const auto reports = Reports([&] { Run({Str(kStr0, Op(6), {name})}); });
    ASSERT_EQ(reports.size(), 1U) << name;
    EXPECT_NE(reports[0].line1.find("Basicdata"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "BasicData" / "x.dat"));
  // Another extension in that folder is written normally.
  Run({Str(kStr0, Op(6), {"BasicData/notes.txt"})});
  EXPECT_EQ(dir_.Read("BasicData/notes.txt"), "x");
}

TEST_F(StringFileTest, ListsFolders) {
  dir_.Write("list/b.txt", "");
  dir_.Write("list/A.txt", "");
  dir_.Write("list/sub/c.txt", "");
  Run({Str(kStr0, Op(7), {"list"})});
  // Entries come in byte order ("A" before "b"), include subfolders and are joined by line feeds
  // without a trailing one.
  EXPECT_EQ(Get(kStr0), "A.txt\nb.txt\nsub");
  const auto reports = Reports([&] {
    Run({Str(kStr1, Op(7), {"nothing"}), Str(kStr2, Op(7), {"/list"})});
  });
  // A missing folder and a name with a leading "/" each report. The run ends with string 1 empty
  // and string 2 holding the name itself.
  ASSERT_EQ(reports.size(), 2U);
  EXPECT_EQ(Get(kStr1), "");
  EXPECT_EQ(Get(kStr2), "/list");
  Run({Str(kStr1, Op(7), {"list/b.txt"})});
  // Listing a file rather than a folder stores "<<ERROR>>".
  EXPECT_EQ(Get(kStr1), "<<ERROR>>");
  // After a leading "/" a missing folder is reported and a second "/"
  // refused, as for any name: nothing is stored.
  Set(kStr1, "keep");
  Set(kStr2, "keep");
  const auto refusals = Reports([&] {
    Run({Str(kStr1, Op(7), {"/nothing"}), Str(kStr2, Op(7), {"//list"})});
  });
  EXPECT_EQ(refusals.size(), 2U);
  EXPECT_EQ(Get(kStr1), "keep");
  EXPECT_EQ(Get(kStr2), "keep");
}

// Neither the parent folder nor a folder behind a link leading out is ever
// listed, and queries answer for files outside as for missing ones.
TEST_F(StringFileTest, ListingsAndQueriesStayInsideTheGameFolder) {
  zark::test::TempDir outside;
  outside.Write("sentinel.txt", "");
  dir_.Write("list/a.txt", "");
  // "Out" is a link to a folder outside the game folder. The names below try it with other letter
  // cases, a backslash and a trailing slash, and ".." tries the parent; no listing may show the
  // sentinel or the game folder's own name.
  std::filesystem::create_directory_symlink(outside.Path(), dir_.Path() / "Out");
  const std::string gameFolderName = dir_.Path().filename().string();
  for (const std::string name : {"..", "Out", "out", "OUT\\", "Out/"}) {
    Set(kStr0, "keep");
    (void)Reports([&] { Run({Str(kStr0, Op(7), {name})}); });
    EXPECT_EQ(Get(kStr0).find("sentinel"), std::string::npos) << name;
    EXPECT_EQ(Get(kStr0).find(gameFolderName), std::string::npos) << name;
  }
  Run({Str(kStr0, Op(7), {"list"})});
  EXPECT_EQ(Get(kStr0), "a.txt");
  outside.Write("tone.wav", zark::test::EncodeRampWav(8000, 12000));
  const std::string absolute = (outside.Path() / "sentinel.txt").string();
  // Existence queries for the outside file via the link, via letter case and a backslash, via an
  // absolute path and via the parent must all answer "0".
  for (const std::string& name :
       {std::string("Out/sentinel.txt"), std::string("OUT\\SENTINEL.TXT"), absolute,
        "../" + outside.Path().filename().string() + "/sentinel.txt"}) {
    Run({Str(kStr0, Op(5), {"<<GET_FILE_EXIST>>" + name})});
    EXPECT_EQ(Get(kStr0), "0") << name;
  }
  Run({Str(kStr0, Op(5), {"<<GET_SOUNDTIME>>Out/tone.wav"})});
  EXPECT_EQ(Get(kStr0), "-1");
  // A file inside the folder still answers "1", so the "0"s above are not a query that always
  // fails.
  Run({Str(kStr0, Op(5), {"<<GET_FILE_EXIST>>list/a.txt"})});
  EXPECT_EQ(Get(kStr0), "1");
}

TEST_F(StringFileTest, Queries) {
  dir_.Write("there.txt", "");
  dir_.Write("tone.wav", zark::test::EncodeRampWav(8000, 12000));
  gMapState.tilesetImage = "base.png";
  // Tile file index 0 answers with the tileset image and index n with autotileImages[n - 1]; index
  // 31 is set here and 32 is past the end.
  gMapState.autotileImages[30] = "auto31.png";
  MapEvent record;
  record.id = 4;
  record.name = "door";
  gMapState.events.emplace_back();
  gMapState.events.back().mapEvent = record;
  gMapState.events.back().graphicFile = "door.png";
  gMapState.events.back().overlayFiles = {"o1.png", "o2.png"};
  gMapState.events.emplace_back();
  // Event 5 reuses the record, so its name stays "door", which the name-from-id query for 5
  // returns. It has a tile graphic instead of a file.
  record.id = 5;
  gMapState.events.back().mapEvent = record;
  gMapState.events.back().tileGraphic = 7;
  gMapState.eventIdByName["door"] = 4;
  gCommonEventNameIndex["Shop"] = 2;
  gPictureList = PictureList{};
  gPictureList.pictures.emplace_back();
  gPictureList.pictures.back().number = 3;
  gPictureList.pictures.back().sourceName = "face.png";
  // A string picture's "file name" is its text.
  gPictureList.pictures.emplace_back();
  gPictureList.pictures.back().number = 4;
  gPictureList.pictures.back().isText = 1;
  gPictureList.pictures.back().textDrawer.sourceText = "Hello5";
  gPictureList.RebuildKeys();
  struct Case {
    std::string query;
    std::string answer;
  };
  // Answers are stored as text. Event 4's file query lists its graphic and then its overlays, one
  // per line, and an unknown query stores "<NoFile>", as a missing file does.
  const Case cases[] = {
      {"<<GET_FILE_EXIST>>there.txt", "1"},
      {"<<GET_FILE_EXIST>>gone.txt", "0"},
      {"<<GET_MAPEVENT_ID_FROM_NAME>>door", "4"},
      {"<<GET_MAPEVENT_ID_FROM_NAME>>wall", "-1"},
      {"<<GET_MAPEVENT_NAME_FROM_ID>>5", "door"},
      {"<<GET_MAPEVENT_NAME_FROM_ID>>9", "<<NotFound>>"},
      {"<<GET_COMMONEVENT_ID_FROM_NAME>>Shop", "2"},
      {"<<GET_COMMONEVENT_ID_FROM_NAME>>Inn", "-1"},
      {"<<GET_FILENAME_FROM_PICTURE>>3", "face.png"},
      {"<<GET_FILENAME_FROM_PICTURE>>4", "Hello5"},
      {"<<GET_FILENAME_FROM_PICTURE>>2", "<<NotFound>>"},
      {"<<GET_TILE_FILENAME>>0", "base.png"},
      {"<<GET_TILE_FILENAME>>31", "auto31.png"},
      {"<<GET_TILE_FILENAME>>32", "<<NotFound>>"},
      {"<<GET_MAPEV_FILENAME>>4", "door.png\no1.png\no2.png"},
      {"<<GET_MAPEV_FILENAME>>5", "<TILE>39"},
      {"<<GET_STRING_WIDTH_COUNT>>ab\\\n", "3"},
      {"<<GET_SOUNDTIME>>nothing.ogg", "-1"},
      {"<<GET_SOUNDTIME>>tone.wav", "1500"},
      {"<<UNKNOWN>>", "<NoFile>"},
  };
  const int sounds = CountSoundHandles();
  for (const Case& c : cases) {
    Run({Str(kStr0, Op(5), {c.query})});
    EXPECT_EQ(Get(kStr0), c.answer) << c.query;
  }
  // The sound loaded for its length is released again.
  EXPECT_EQ(CountSoundHandles(), sounds);
  // The name index is global; clearing it keeps "Shop" out of later tests.
  gCommonEventNameIndex.clear();
  // With a number variable as target, the answer "1" is stored as the number 1.
  Run({Str(kVar0, Op(5), {"<<GET_FILE_EXIST>>there.txt"})});
  EXPECT_EQ(ReadVariable(gVariableStore, kVar0), 1);
}

}  // namespace
