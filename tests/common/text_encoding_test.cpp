#include "common/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kShiftJisWord = "\x93\xFA\x96\x7B\x8C\xEA";  // 日本語
const std::string kUtf8Word = "日本語";

TEST(TextEncoding, CodePagesOfTheCharacterSets) {
  const int expected[] = {932, 932, 949, 950, 936, 1252, 1252, 0, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(CodePageOfLocale(gCharacterSetLocales[i]), expected[i]);
  EXPECT_EQ(CodePageOfLocale(""), 0);
  EXPECT_EQ(CodePageOfLocale("437"), 437);       // no '.': read from the start
  EXPECT_EQ(CodePageOfLocale("a.b.1252"), 0);    // only the first '.' counts
  EXPECT_EQ(CodePageOfLocale("x.932abc"), 932);  // leading digits only
}

TEST(TextEncoding, CharacterSetOutsideTheTableIsTheSystemCodePage) {
  EXPECT_EQ(CharacterSetLocale(1), "jpn_jpn.932");
  EXPECT_EQ(CharacterSetLocale(10), "");
  EXPECT_EQ(CharacterSetLocale(-1), "");
  EXPECT_EQ(gCharacterSet, 1);
  EXPECT_EQ(GameLocale(), "jpn_jpn.932");
}

// One word in every character set of the table, there and back through UTF-8,
// and a byte that is invalid in it.
TEST(TextEncoding, EveryCharacterSetConvertsAndReplacesInvalidBytes) {
  struct Case {
    int characterSet;
    std::string coded;
    std::string utf8;
    std::string invalid;
  } cases[] = {
      {0, kShiftJisWord, kUtf8Word, "\x82 "},
      {1, kShiftJisWord, kUtf8Word, "\x82 "},
      {2, "\xC7\xD1\xB1\xB9", "한국", "\xFF"},
      {3, "\xA4\xA4\xA4\xE5", "中文", "\xFF"},
      {4, "\xD6\xD0\xCE\xC4", "中文", "\xFF"},
      {5, "caf\xE9", "café", "\xE9\xFF"},  // every byte is valid: no U+FFFD
      {6, "\x80", "€", "\x80"},
      {7, "\xC3\xA9", "é", "\xFF"},
  };
  for (const Case& c : cases) {
    const std::string_view locale = CharacterSetLocale(c.characterSet);
    EXPECT_EQ(CodePageToUtf8(c.coded, locale), c.utf8) << c.characterSet;
    EXPECT_EQ(Utf8ToCodePage(c.utf8, locale), c.coded) << c.characterSet;
    EXPECT_EQ(WideToCodePage(CodePageToWide(c.coded, locale), locale), c.coded) << c.characterSet;
    const std::string converted = CodePageToUtf8("a" + c.invalid + "b", locale);
    const bool everyByteValid = CodePageOfLocale(locale) == 1252;
    EXPECT_EQ(converted.find("\xEF\xBF\xBD") != std::string::npos, !everyByteValid)
        << c.characterSet << ": " << converted;
    EXPECT_EQ(converted.front(), 'a');
    EXPECT_EQ(converted.back(), 'b');
  }
}

// Texts of bytes below 0x80 skip the converter where it would give them
// back unchanged; the result must be the converter's own.
TEST(TextEncoding, AsciiTextsConvertAsTheConverterDoes) {
  std::string ascii;
  for (int c = 1; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  for (const std::string_view locale : {"jpn_jpn.932", "KOR_KOR.949", "cht_hkg.950", "chs_chn.936",
                                        "ENU_USA.1252", "", "x.437", "x.65000"}) {
    for (const std::string& text : {ascii, std::string("Picture/pic_1.png"), std::string("a\\b")}) {
      EXPECT_EQ(CodePageToUtf8(text, locale), WideToUtf8(CodePageToWide(text, locale))) << locale;
    }
    EXPECT_EQ(CodePageToUtf8(ascii, locale).size(), ascii.size()) << locale;
  }
}

TEST(TextEncoding, MissingCharacterBecomesDefaultCharacter) {
  EXPECT_EQ(Utf8ToCodePage("aあb", gCharacterSetLocales[5]), "a?b");
  EXPECT_EQ(WideToCodePage(u"€", gCharacterSetLocales[1]), "?");
}

TEST(TextEncoding, Utf8AndWide) {
  EXPECT_EQ(Utf8ToWide("aあ\U0001F600"), u"aあ\U0001F600");
  EXPECT_EQ(WideToUtf8(u"aあ\U0001F600"), "aあ\U0001F600");
  EXPECT_EQ(Utf8ToWide("a\xFF"), u"a\uFFFD");
  EXPECT_EQ(WideToUtf8(u"a\xD800"), "a\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToWide(""), u"");
}

TEST(TextEncoding, InputEndsAtItsFirstZero) {
  EXPECT_EQ(Utf8ToWide(std::string("ab\0cd", 5)), u"ab");
  EXPECT_EQ(WideToUtf8(std::u16string(u"ab\0cd", 5)), "ab");
  EXPECT_EQ(CodePageToUtf8(std::string("\x93\xFA\0x", 4), "jpn_jpn.932"), "日");
}

TEST(TextEncoding, WideToCodePageDropsLeadingByteOrderMark) {
  EXPECT_EQ(WideToCodePage(u"\uFEFFA", "jpn_jpn.932"), "A");
  EXPECT_EQ(WideToCodePage(u"\uFFFEA", "jpn_jpn.932"), "A");
  // A mark alone is converted itself; Shift-JIS lacks it.
  EXPECT_EQ(WideToCodePage(u"\uFEFF", "jpn_jpn.932"), "?");
  // UTF-8 keeps the mark when it is the whole text.
  EXPECT_EQ(WideToCodePage(u"\uFEFF", ""), "\xEF\xBB\xBF");
  EXPECT_EQ(WideToCodePage(u"\uFEFFA", ""), "A");
  // Utf8ToCodePage does not look for a mark.
  EXPECT_EQ(Utf8ToCodePage("\xEF\xBB\xBF"
                           "A",
                           ""),
            "\xEF\xBB\xBF"
            "A");
}

TEST(TextEncoding, EmptyTextsStayEmpty) {
  EXPECT_EQ(CodePageToUtf8("", "jpn_jpn.932"), "");
  EXPECT_EQ(CodePageToWide("", "jpn_jpn.932"), u"");
  EXPECT_EQ(Utf8ToCodePage("", "jpn_jpn.932"), "");
  EXPECT_EQ(CodedTextToUtf8("", "jpn_jpn.932"), "");
}

TEST(TextEncoding, CodedTextKeepsRunsAndConvertsTheTextBetween) {
  const std::string run = "\x01\x04\x07\x82\xA0";  // L = 4: five bytes, not Shift-JIS text
  EXPECT_EQ(CodedTextToUtf8(kShiftJisWord + run + "\x82\xA0", "jpn_jpn.932"),
            kUtf8Word + run + "あ");
  // Runs back to back, at the start and at the end.
  const std::string shortRun = "\x01\x02\x05";
  EXPECT_EQ(CodedTextToUtf8(shortRun + shortRun + "\x82\xA0" + shortRun, "jpn_jpn.932"),
            shortRun + shortRun + "あ" + shortRun);
}

TEST(TextEncoding, CodedTextWithOverlongRunIsOnePlainConversion) {
  const std::string coded = "\x82\xA0\x01\x10\x82\xA0";  // length byte 16
  EXPECT_EQ(CodedTextToUtf8(coded, "jpn_jpn.932"), CodePageToUtf8(coded, "jpn_jpn.932"));
  EXPECT_EQ(CodedTextToUtf8(coded, "jpn_jpn.932"),
            "あ\x01\x10"
            "あ");
}

TEST(TextEncoding, CodedTextRunCutOffByTheEndStaysInside) {
  EXPECT_EQ(CodedTextToUtf8("\x82\xA0\x01\x0F\x05", "jpn_jpn.932"), "あ\x01\x0F\x05");
  EXPECT_EQ(CodedTextToUtf8("\x82\xA0\x01", "jpn_jpn.932"), "あ\x01");
  EXPECT_EQ(CodedTextToUtf8(std::string("a\x01\x05\x02\0zz", 7), ""), "a\x01\x05\x02");
}

TEST(TextEncoding, IsValidUtf8) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"\x80", false},
      {"\xE3\x81\x82", true},
      {"\xE3\x81", false},
      {"\xC0\x80", true},
      {"\xF7\xBF\xBF\xBF", true},
      {"\xF8\x80", false},
      {"a\xE3\x81"
       "b",
       false},
      {"\xED\xA0\x80", true},  // surrogates are not looked for
      {"\xF0\x9F\x98\x80", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
  EXPECT_FALSE(IsValidUtf8(nullptr));
}

// A converted text is the caller's own: later conversions, of any kind,
// never change it.
TEST(TextEncoding, ResultsStayValidThroughLaterConversions) {
  const std::string coded = Utf8ToCodePage("日本ｱ", "jpn_jpn.932");
  const std::string first = CodePageToUtf8(coded, "jpn_jpn.932");
  const std::u16string firstWide = Utf8ToWide(first);
  std::vector<std::string> later;
  for (int i = 0; i < 31; ++i) later.push_back(CodePageToUtf8(std::to_string(i), "jpn_jpn.932"));
  for (int i = 0; i < 31; ++i) Utf8ToWide(std::to_string(i));
  EXPECT_EQ(first, "日本ｱ");
  EXPECT_EQ(firstWide, u"日本ｱ");
  for (int i = 0; i < 31; ++i) EXPECT_EQ(later[i], std::to_string(i));
}

}  // namespace
