/*
 * Checks the conversions between UTF-8 and UTF-16: a round trip over one- to four-byte characters,
 * U+FFFD for bad input, and the step back to a character's first byte.
 */
#include "platform/text/utf.h"

#include <gtest/gtest.h>

TEST(Utf, RoundTripsEveryPlane) {
  const std::string text = "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80";  // a é あ 😀
  const std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide, u"a\u00E9\u3042\U0001F600");
  EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(Utf, InvalidSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"\xFF", u"\uFFFD"},
      {"a\xE3\x81", u"a\uFFFD"},  // cut in half at the end
      {"\xE3\x81"
       "b",
       u"\uFFFDb"},                             // cut in half before ASCII
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
  };
  // A truncated sequence becomes one U+FFFD, while an overlong or surrogate encoding gives one per
  // byte.
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
}

TEST(Utf, UnpairedSurrogateBecomesReplacementCharacter) {
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

TEST(Utf, CharacterStartsStepBackOutOfASequence) {
  const std::string text =
      "a\xE3\x81\x82"
      "b";  // "a", a three-byte character, "b"
  struct Case {
    std::size_t at;
    std::size_t start;
  };
  // A position inside the three-byte character steps back to byte 1; one past the end, such as 99,
  // gives the length 5.
  for (const Case c :
       {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{4, 4}, Case{5, 5}, Case{99, 5}}) {
    EXPECT_EQ(Utf8CharacterStart(text, c.at), c.start) << c.at;
  }
  EXPECT_EQ(Utf8CharacterStart("\x81\x82", 1), 0u) << "no character start";
}
