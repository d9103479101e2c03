#include "common/string_utils.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(StringUtils, IntToText) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-42), "-42");
  EXPECT_EQ(IntToText(INT_MIN), "-2147483648");
  EXPECT_EQ(IntToText(INT_MAX), "2147483647");
}

// Results are owned: many calls later the first still reads the same.
TEST(StringUtils, IntToTextResultsStayValid) {
  std::vector<std::string> results;
  for (int i = 0; i < 11; ++i) results.push_back(IntToText(i));
  for (int i = 0; i < 11; ++i) EXPECT_EQ(results[i], std::to_string(i));
}

TEST(StringUtils, ReplaceAll) {
  struct Case {
    std::string text, search, replacement, result;
  } cases[] = {
      {"a\\b\\c", "\\", "/", "a/b/c"},
      {"aaa", "a", "aa", "aaaaaa"},  // inserted text is not searched again
      {"abc", "x", "y", "abc"},
      {"abcabc", "bc", "", "aa"},
      {"/game/data/game/x", "/game/", "", "datax"},  // a later match after a removal
      {"abc", "", "x", "abc"},                       // an empty search text changes nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.result) << c.text;
  }
}

TEST(StringUtils, ReplaceAllWide) {
  EXPECT_EQ(ReplaceAllWide(u"あ\\い\\う", u"\\", u"/"), u"あ/い/う");
  EXPECT_EQ(ReplaceAllWide(u"ああ", u"あ", u"ああ"), u"ああああ");
  EXPECT_EQ(ReplaceAllWide(u"abc", u"", u"x"), u"abc");
}

TEST(StringUtils, TextDisplayWidth) {
  struct Case {
    std::string text;
    int width;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"あ", 2},
      {"\xEF\xBD\xB1", 1},  // half-width katakana A
      {"\xEF\xBD\xA1", 2},  // half-width full stop is not among the narrow forms
      {"\xEF\xBE\x9F", 1},  // U+FF9F
      {"\xEF\xBF\x9C", 1},  // U+FFDC, half-width Hangul
      {"\xEF\xBF\xA0", 2},  // U+FFE0 is full-width
      {"\xC3\xA9", 2},      // é
      {"a\nb", 3},          // the line feed makes b count 2
      {"ab\n", 2},          // a trailing line feed adds nothing
      {"\x80\x80"
       "a",
       2},                    // stray continuation bytes in front
      {"\n\xEF\xBD\xB1", 2},  // a skipped byte in front of a narrow form
      {"\xE3\x81", 2},        // cut off by the end
      {"\xE3", 2},            // a lone lead byte still starts a wide character
      {"a\xC3", 3},
      {std::string(10, '\n') + "a", 2},  // long runs of skipped bytes
  };
  for (const Case& c : cases) EXPECT_EQ(TextDisplayWidth(c.text), c.width) << c.text;
}

TEST(StringUtils, BytesToBase64) {
  EXPECT_EQ(BytesToBase64({}), "");
  const std::uint8_t bytes[] = {'f', 'o', 'o', 'b', 'a'};
  EXPECT_EQ(BytesToBase64(std::span(bytes, 1)), "Zg==");
  EXPECT_EQ(BytesToBase64(std::span(bytes, 5)), "Zm9vYmE=");
  // Long input stays on one line.
  const std::vector<std::uint8_t> many(300, 0xFF);
  const std::string text = BytesToBase64(many);
  EXPECT_EQ(text.size(), 400u);
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

TEST(StringUtils, UrlEncode) {
  EXPECT_EQ(UrlEncode("a b&c=d/e"), "a+b&c=d%2Fe");
  EXPECT_EQ(UrlEncode("\xC3\xA9"), "%C3%A9");
  EXPECT_EQ(UrlEncode("AZaz09*.-_"), "AZaz09*.-_");
  EXPECT_EQ(UrlEncode("~%+\x01"), "%7E%25%2B%01");
  EXPECT_EQ(UrlEncode(""), "");
}

}  // namespace
