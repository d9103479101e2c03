#include "common/coded_text.h"

#include <gtest/gtest.h>

namespace {

// A run: byte 1, length L, code id, then L - 2 argument bytes.
std::string CodeRun(std::uint8_t id, std::string arguments = "") {
  std::string run = {'\x01', static_cast<char>(arguments.size() + 2), static_cast<char>(id)};
  return run + arguments;
}

TEST(CodedText, ShortSearchSkipsRuns) {
  const std::string coded = "ab" + CodeRun(5, "xyz") + "c";
  EXPECT_EQ(FindInCodedText(coded, "x", 0), -1);
  EXPECT_EQ(FindInCodedText(coded, "c", 0), static_cast<int>(coded.size()) - 1);
  EXPECT_EQ(FindInCodedText(coded, "b", 0), 1);
  EXPECT_EQ(FindInCodedText(coded, "b", 2), -1);
}

TEST(CodedText, LongSearchIsPlainAndSeesInsideRuns) {
  const std::string coded = "ab" + CodeRun(5, "wxyz") + "c";
  EXPECT_EQ(FindInCodedText(coded, "wxyz", 0), 5);
  EXPECT_EQ(FindInCodedText(coded, "wxyz", 6), -1);
}

TEST(CodedText, SearchThatBeginsWithARunMatchesRuns) {
  const std::string coded = "ab" + CodeRun(5, "x");
  EXPECT_EQ(FindInCodedText(coded, "\x01\x03", 0), 2);
}

TEST(CodedText, SearchEdgeCases) {
  EXPECT_EQ(FindInCodedText("abc", "", 0), -1);
  EXPECT_EQ(FindInCodedText("abc", "a", -1), -1);
  EXPECT_EQ(FindInCodedText("abc", "c", 3), -1);
  EXPECT_EQ(FindInCodedText("abc", "c", 100), -1);
  EXPECT_EQ(FindInCodedText("abc", "abcd", 0), -1);
  // A run cut off by the end, and a run whose length points past the end.
  EXPECT_EQ(FindInCodedText("ab\x01", "x", 0), -1);
  EXPECT_EQ(FindInCodedText("a\x01\xFFxx", "x", 0), -1);
}

TEST(CodedText, StripTextCodes) {
  struct Case {
    std::string coded, plain;
  } cases[] = {
      {CodeRun(9) + "漢字,かんじ]です", "漢字です"},
      {CodeRun(23) + "pic.png]abc", "abc"},
      {CodeRun(34, "\x05") + "pic.png]abc", "abc"},
      {"a" + CodeRun(1) + "b", "a\\b"},
      {"a" + CodeRun(7, "xy") + "b", "ab"},
      {CodeRun(9) + "漢字 no comma", "漢字 no comma"},  // the rest is kept
      {CodeRun(9) + "漢字,no bracket", "漢字"},
      {CodeRun(23) + "no bracket", ""},
      {"a\x01", "a"},  // run cut off by the end
      {"a\x01\x09", "a"},
      {"a\x01\x01\x07"
       "b",
       "a\x07"
       "b"},  // a run of length 1 takes two bytes
  };
  for (const Case& c : cases) EXPECT_EQ(StripTextCodes(c.coded), c.plain) << c.coded;
}

}  // namespace
