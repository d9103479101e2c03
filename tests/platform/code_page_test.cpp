#include "platform/text/code_page.h"

#include <iconv.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Conversion {
  int codePage;
  std::string bytes;
  std::u16string wide;
};

// Texts every code page of the games' character sets holds, both ways.
TEST(CodePage, ConvertsValidTextBothWays) {
  const Conversion cases[] = {
      {932, "A\x93\xFA\x96\x7B\x8C\xEA\x81\x60\xB1", u"A日本語～ｱ"},
      {936, "\xD6\xD0\xCE\xC4\x80", u"中文€"},
      {949, "\xC7\xD1\xB1\xB9", u"한국"},
      {950, "\xA4\xA4\xA4\xE5", u"中文"},
      {1252, "caf\xE9\x80", u"café€"},
      {65001, "a\xC3\xA9\xF0\x9F\x98\x80", u"aé\U0001F600"},
      {0, "\xE3\x81\x82", u"あ"},
  };
  for (const Conversion& c : cases) {
    EXPECT_EQ(MultiByteToWide(c.codePage, c.bytes), c.wide) << c.codePage;
    EXPECT_EQ(WideToMultiByte(c.codePage, c.wide), c.bytes) << c.codePage;
  }
}

TEST(CodePage, InvalidBytesBecomeReplacementCharacters) {
  const Conversion cases[] = {
      {932, "a\x82", u"a\uFFFD"},          // lead byte cut off by the end
      {932, "\x82 b", u"\uFFFD b"},        // bad trail byte is read again
      {932, "\xFF\x93\xFA", u"\uFFFD日"},  // no such byte, then carry on
      {936,
       "a\xFF"
       "b",
       u"a\uFFFDb"},
      {936, "\x81", u"\uFFFD"},
      {949, "\xFF\xC7\xD1", u"\uFFFD한"},
      {949, "\xC7", u"\uFFFD"},
      {950, "\xFF\xA4\xA4", u"\uFFFD中"},
      {950, "\xA4", u"\uFFFD"},
      {65001,
       "\xFF"
       "a",
       u"\uFFFDa"},
      {65001, "\xE3\x81", u"\uFFFD"},
      {0, "\xC0\xAF", u"\uFFFD\uFFFD"},
  };
  for (const Conversion& c : cases) {
    EXPECT_EQ(MultiByteToWide(c.codePage, c.bytes), c.wide) << c.codePage << " " << c.bytes;
  }
}

TEST(CodePage, MissingCharactersBecomeQuestionMarks) {
  const Conversion cases[] = {
      {932, "a?b", u"a€b"},       {936, "?", u"한"},
      {949, "?\xC7\xD1", u"ก한"}, {950, "?\xA4\xA4", u"あ中"},
      {1252, "?e", u"あe"},       {932, "?x", u"\U0001F600x"},  // one mark for a surrogate pair
      {932, "?x", u"\xD800x"},                                  // and one for a lone surrogate
      {1252, "a?", u"a\xDC00"},   {65001, "\xEF\xBF\xBD", u"\xD800"},
  };
  for (const Conversion& c : cases) {
    EXPECT_EQ(WideToMultiByte(c.codePage, c.wide), c.bytes) << c.codePage << " " << c.bytes;
  }
}

// The Windows table gives the five unassigned bytes the C1 controls of the
// same value, so such text survives a round trip.
TEST(CodePage, Cp1252UnassignedBytesMapToC1Controls) {
  const std::string bytes = "\x81\x8D\x8F\x90\x9D";
  const std::u16string wide = u"\u0081\u008D\u008F\u0090\u009D";
  EXPECT_EQ(MultiByteToWide(1252, bytes), wide);
  EXPECT_EQ(WideToMultiByte(1252, wide), bytes);
}

TEST(CodePage, UnknownCodePageIsReadAsUtf8) {
  EXPECT_EQ(MultiByteToWide(12345, "a\xE3\x81\x82"), u"aあ");
  EXPECT_EQ(WideToMultiByte(-7, u"aあ"), "a\xE3\x81\x82");
}

TEST(CodePage, EmptyAndZeroCharacters) {
  EXPECT_EQ(MultiByteToWide(932, ""), u"");
  EXPECT_EQ(WideToMultiByte(932, u""), "");
  EXPECT_EQ(MultiByteToWide(932, std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

// Longer than one pass of the converter's output buffer.
TEST(CodePage, LongTextWithScatteredInvalidBytes) {
  std::string bytes;
  std::u16string wide;
  for (int i = 0; i < 5000; ++i) {
    bytes += "\x93\xFA\xFF";
    wide += u"日\uFFFD";
  }
  EXPECT_EQ(MultiByteToWide(932, bytes), wide);
}

// Text below 0x80 is taken as it is only where the converter itself would
// give it back unchanged: the result always is the converter's own.
TEST(CodePage, AsciiTextConvertsAsTheConverterDoes) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  for (int codePage : {932, 936, 949, 950, 1252, 500, 50220}) {
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t toWide = iconv_open("UTF-16LE", name.c_str());
    if (toWide == reinterpret_cast<iconv_t>(-1)) continue;
    std::string wideBytes(ascii.size() * 8, '\0');
    char* in = ascii.data();
    std::size_t inLeft = ascii.size();
    char* out = wideBytes.data();
    std::size_t outLeft = wideBytes.size();
    const bool whole = iconv(toWide, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(toWide);
    wideBytes.resize(wideBytes.size() - outLeft);
    std::u16string expected(wideBytes.size() / 2, u'\0');
    std::memcpy(expected.data(), wideBytes.data(), wideBytes.size());
    const bool identity = whole && expected == std::u16string(ascii.begin(), ascii.end());
    if (whole) {
      EXPECT_EQ(MultiByteToWide(codePage, ascii), expected) << codePage;
    }
    if (!identity) {
      EXPECT_FALSE(CodePageKeepsAscii(codePage)) << codePage;
    }
  }
  EXPECT_TRUE(CodePageKeepsAscii(932));
  EXPECT_TRUE(CodePageKeepsAscii(1252));
  EXPECT_FALSE(CodePageKeepsAscii(500));  // EBCDIC: "A" is 0xC1
  EXPECT_EQ(WideToMultiByte(500, u"A"), "\xC1");
}

}  // namespace
