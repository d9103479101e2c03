/*
 * Tests FormatText, a printf-style formatter that takes its arguments as a vector of FormatArg
 * values rather than a variadic list, so each case is a row of format, arguments and expected text
 * run through ExpectCases. The first rows hold conversions, flags, widths and precisions to their
 * usual printf results; later rows give a fixed meaning to what printf leaves undefined. Missing
 * arguments read as zero or empty, extra ones are ignored, mismatched types convert in set ways,
 * malformed or unknown conversions are copied as text, and huge widths and precisions are capped
 * at kFormatFieldLimit. FormatTextWide follows the same rules for UTF-16 formats, reading string
 * arguments as UTF-8.
 */
#include "platform/text/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// The format and expected text are views of literals, which live for the whole program, so the
// rows can be built in a braced list.
struct FormatCase {
  std::string_view format;
  std::vector<FormatArg> args;
  std::string_view expected;
};

// The format is printed between quotes on failure so leading spaces and empty formats can be seen.
void ExpectCases(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatText(c.format, c.args), c.expected) << '"' << c.format << '"';
  }
}

TEST(FormatText, FormatsTheCatalogueConversions) {
  // A precision pads the digits after the sign, so -5 with %.2i gives -05, while a zero-padded
  // width counts the sign, so -7 with %02d stays -7 and needs %03d to become -07.
  ExpectCases({
      {"%d", {42}, "42"},
      {"%d", {-7}, "-7"},
      {"%s", {"abc"}, "abc"},
      {"[%5d]", {42}, "[   42]"},
      {"[%5d]", {-42}, "[  -42]"},
      {"[%5d]", {1234567}, "[1234567]"},
      {"%.2i", {5}, "05"},
      {"%.2i", {123}, "123"},
      {"%.2i", {-5}, "-05"},
      {"%.2i:%.2i:%.2i", {1, 2, 3}, "01:02:03"},
      {"%02d", {7}, "07"},
      {"%02d", {-7}, "-7"},
      {"%03d", {-7}, "-07"},
      {"%d.%02d", {310 / 100, 310 % 100}, "3.10"},
      {"%d.%02d", {399 / 100, 399 % 100}, "3.99"},
      {"%I64d", {std::int64_t{1} << 40}, "1099511627776"},
      {"%I64d", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
      {"%I64d.%I64d", {std::int64_t{12}, std::int64_t{3}}, "12.3"},
      {"%d.%dk", {1, 5}, "1.5k"},
      {"[% s] % d", {"x", 5}, "[x]  5"},
      {"ScreenShot_%d_%02d%02d_%02d_%02d_%02d.png",
       {2024, 3, 9, 8, 5, 0},
       "ScreenShot_2024_0309_08_05_00.png"},
      {"あ%sい", {"う"}, "あうい"},
  });
}

TEST(FormatText, HandlesFlagsWidthsAndPrecisions) {
  // With '#', zero gets no prefix, and zero padding goes between 0x and the digits; %u and %x read
  // 32 bits of -1 and %I64x reads 64; %hd and %hhd narrow 65535 and 255 to -1; a width on %% is
  // ignored.
  ExpectCases({
      {"[%-5d]", {42}, "[42   ]"},
      {"[%-05d]", {42}, "[42   ]"},  // '-' wins over '0'
      {"%+d %+d", {5, -5}, "+5 -5"},
      {"% d", {5}, " 5"},
      {"%+ d", {5}, "+5"},           // '+' wins over ' '
      {"[%05.3d]", {7}, "[  007]"},  // a precision turns '0' off
      {"[%.0d]", {0}, "[]"},
      {"%x %X %o", {255, 255, 8}, "ff FF 10"},
      {"%#x %#X %#o %#x", {255, 255, 8, 0}, "0xff 0XFF 010 0"},
      {"[%#08x]", {255}, "[0x0000ff]"},
      {"%u", {-1}, "4294967295"},
      {"%x", {-1}, "ffffffff"},
      {"%I64x", {-1}, "ffffffffffffffff"},
      {"%llu", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
      {"%d", {std::int64_t{1} << 32}, "0"},   // %d converts 32 bits
      {"%ld", {std::int64_t{1} << 32}, "0"},  // long is 32 bits here
      {"%hd %hhd", {65535, 255}, "-1 -1"},
      {"%I32d", {-3}, "-3"},
      {"[%5s][%-5s]", {"ab", "ab"}, "[   ab][ab   ]"},
      {"[%.2s]", {"abcdef"}, "[ab]"},
      {"[%3c]", {'z'}, "[  z]"},
      {"%f", {1.5}, "1.500000"},
      {"%.2f", {3.14159}, "3.14"},
      {"%8.3f|", {-2.5}, "  -2.500|"},
      {"%e", {12345.678}, "1.234568e+04"},
      {"%g %G", {0.0001, 1e20}, "0.0001 1E+20"},
      {"100%%", {}, "100%"},
      {"%5%", {}, "%"},
  });
}

TEST(FormatText, NeverReadsAnArgumentThatWasNotPassed) {
  // Missing integers and floats read as 0 and missing strings and characters as empty, yet a width
  // still pads the empty string to five spaces.
  ExpectCases({
      {"%d", {}, "0"},
      {"%s", {}, ""},
      {"[%5s]", {}, "[     ]"},
      {"%c", {}, ""},
      {"%f", {}, "0.000000"},
      {"%d and %d", {1}, "1 and 0"},
      {"%I64d.%I64d", {std::int64_t{7}}, "7.0"},
      // The English row with one "%d" more than its key's arguments.
      {"[ERROR!] File [ %s ](%d MB) is larger than 15 MB!",
       {"a.png"},
       "[ERROR!] File [ a.png ](0 MB) is larger than 15 MB!"},
  });
}

TEST(FormatText, IgnoresExtraArguments) {
  ExpectCases({
      {"plain", {1, "x", 2.0}, "plain"},
      {"%d", {1, 2, 3}, "1"},
  });
}

TEST(FormatText, GivesMismatchedArgumentsAFixedMeaning) {
  // Numbers given to %s print as their decimal text and still take the width; strings given to
  // numeric conversions read as 0 and to %c as nothing; doubles given to %d truncate toward zero,
  // saturate at the 64-bit maximum for %I64d and read NaN as 0; a null string prints empty.
  ExpectCases({
      {"%s", {42}, "42"},
      {"%s", {std::int64_t{-9000000000}}, "-9000000000"},
      {"[%4s]", {7}, "[   7]"},
      {"%s", {2.5}, "2.5"},
      {"%d", {"123"}, "0"},
      {"%x", {"abc"}, "0"},
      {"%f", {"1.5"}, "0.000000"},
      {"%c", {"A"}, ""},
      {"%d", {2.9}, "2"},
      {"%d", {-2.9}, "-2"},
      {"%I64d", {1e30}, "9223372036854775807"},
      {"%d", {std::numeric_limits<double>::quiet_NaN()}, "0"},
      {"%.1f", {3}, "3.0"},
      {"%s", {static_cast<const char*>(nullptr)}, ""},
  });
}

TEST(FormatText, KeepsMalformedFormatsAsText) {
  // A '%' that reaches the end before a conversion letter is copied as it stands; %y and %n are
  // copied too but still use up one argument, which is why the following %d prints 2.
  ExpectCases({
      {"100%", {5}, "100%"},
      {"abc%-5", {5}, "abc%-5"},
      {"%I64", {5}, "%I64"},
      {"%", {}, "%"},
      // Unknown conversions are copied and take their argument, so the
      // English rows that begin "[ %]" still show their numbers.
      {"[ %] ERROR: Reading non-existant data number  %d inside Type  %d",
       {"DB", 3, 7},
       "[ %] ERROR: Reading non-existant data number  3 inside Type  7"},
      {"%y|%d", {1, 2}, "%y|2"},
      {"%*d", {5, 6}, "%*d"},
      {"%n|%d", {1, 2}, "%n|2"},  // never writes through an argument
      {"%p", {1}, "%p"},
      {"%あ", {1}, "%あ"},
  });
}

TEST(FormatText, CapsHugeWidths) {
  // A width far past the limit gives exactly kFormatFieldLimit characters; a huge precision on %f
  // gives the limit plus two, the "1." before the capped digits.
  EXPECT_EQ(FormatText("%999999999999d", {1}).size(), static_cast<std::size_t>(kFormatFieldLimit));
  EXPECT_EQ(FormatText("%.999999999999f", {1.0}).size(),
            static_cast<std::size_t>(kFormatFieldLimit) + 2);
}

TEST(FormatText, KeepsEmbeddedNulBytesOfTheFormat) {
  // The format is built with an explicit length so the NUL at index 1 belongs to it; the output
  // keeps that NUL and carries on, three bytes in all.
  const std::string format("a\0%d", 4);
  EXPECT_EQ(FormatText(format, {5}), std::string("a\0"
                                                 "5",
                                                 3));
}

TEST(FormatTextWide, FormatsWideTexts) {
  // String arguments of the wide formatter are read as UTF-8 and come out as UTF-16, and a lone
  // trailing '%' is copied as in the narrow one.
  EXPECT_EQ(FormatTextWide(u"バージョン:%s / %d", {"3.10", 5}), u"バージョン:3.10 / 5");
  EXPECT_EQ(FormatTextWide(u"%s", {"\xE3\x81\x82"}), u"あ");
  EXPECT_EQ(FormatTextWide(u"100%"), u"100%");
}

}  // namespace
