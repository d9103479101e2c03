/*
 * Tests for the text compiler, which turns backslash and angle-bracket display codes into marker
 * byte codes, clamps out-of-range arguments and files reports, and inserts the values of variable,
 * string, database and picture references. It covers both full compiling and values-only mode,
 * missing closing brackets, the second pass a database string triggers, the leading "@" number,
 * prefix and suffix wrapping, and the round trip through TextCodesToSource. The TextTest fixture
 * supplies the fake variable and string stores and gTextReports. TextCompilerDatabaseTest also
 * loads a built database and copies its cells into those fakes.
 */
#include "presentation/text_compiler.h"

#include <gtest/gtest.h>

#include "data/database.h"
#include "data/database_files.h"
#include "presentation/text_codes.h"
#include "tests/presentation/text_test_support.h"
#include "tests/support/database_writer.h"

namespace zark::test {
namespace {

// Gives these tests their own suite name while keeping TextTest's setup and teardown.
class TextCompilerTest : public TextTest {};

// One display-code case: the source text, the bytes it must compile to, and how many reports it
// must file. The count defaults to 0 for arguments in range.
struct CodeCase {
  const char* source;
  const char* bytes;  // hexadecimal
  int reports = 0;
};

// Some clamped arguments file a report, such as \c[12000] or \font[5], while others clamp
// silently, such as \c[-4] or \i[-3]. An unknown escape like \z compiles to the backslash code
// followed by the plain letter, and a carriage return is dropped.
TEST_F(TextCompilerTest, EveryDisplayCodeCompilesToItsBytesWithClamps) {
  gScreenWidth = 640;
  const CodeCase cases[] = {
      {"\\c[5]", "01 06 02 0E 0E 13 01"},
      {"\\c[12000]", "01 06 02 10 2A 1D 01", 1},
      {"\\c[-4]", "01 06 02 0E 0E 0E 01"},
      {"\\f[1]", "01 05 03 0E 10 01"},
      {"\\f[24]", "01 05 03 0E 26 01"},
      {"\\m[700]", "01 05 04 18 0E 01"},
      {"\\m[0]", "01 05 04 0E 0F 01"},
      {"\\E", "01 02 05"},
      {"\\N", "01 02 06"},
      {"\\-[-150]", "01 03 07 14"},
      {"\\-[150]", "01 03 07 DC"},
      {"\\-[5]", "01 03 07 7D"},
      {"\\r[", "01 02 09"},
      {"\\<", "01 02 0B"},
      {"\\sp[0]", "01 06 0C 1D 4D 4D 01"},
      {"\\sp[70000]", "01 06 0C 1C 37 2E 01"},
      {"\\.", "01 02 0E"},
      {"\\!", "01 02 0F"},
      {"\\^", "01 02 10"},
      {"\\font[2]", "01 04 11 10 01"},
      {"\\font[5]", "01 04 11 11 01", 1},
      {"\\font[-14]", "01 04 11 0E 01", 1},
      {"\\font[242]", "01 04 11 11 01", 1},
      {"\\space[-2000]", "01 04 12 0E 0E"},
      {"\\space[5000]", "01 04 12 2D 1E"},
      {"<L>", "01 02 13"},
      {"<C>", "01 02 14"},
      {"<R>", "01 02 15"},
      {"\\i[12]", "01 05 16 0E 0E 1A"},
      {"\\i[-3]", "01 05 16 0E 0E 0E"},
      {"\\i[20000]", "01 05 16 10 2A 1D"},
      {"\\img[", "01 02 17"},
      {"\\mx[10]", "01 05 18 5C 20 01"},
      {"\\mx[-6000]", "01 05 18 0E 0E 01"},
      {"\\mx[9000]", "01 05 18 AA 1E 01"},
      {"\\my[10]", "01 05 19 5C 20 01"},
      {"\\A+", "01 02 1A"},
      {"\\A-", "01 02 1B"},
      {"\\ax[10]", "01 05 1D 5C 20 01"},
      {"\\ay[10]", "01 05 1E 5C 20 01"},
      {"\\iS[12]", "01 05 1F 0E 0E 1A"},
      {"\\>", "01 02 20"},
      {"\\cE[-5]", "01 05 21 0E 0E 0E"},
      {"\\cE[3]", "01 05 21 0E 0E 12"},
      {"\\imgS[", "01 02 22"},
      {"\\wE[9]", "01 05 23 0E 13 01"},
      {"\\wE[0]", "01 05 23 0E 0F 01"},
      {"\\cS[3]", "01 05 24 0E 0E 12"},
      {"\\isize[1500]", "01 05 25 0E 1D 35"},
      {"\\bx[10]", "01 05 26 5C 20 01"},
      {"\\f+[10]", "01 05 27 5C 20 01"},
      {"\\sh+", "01 02 28"},
      {"\\sh-", "01 02 29"},
      {"\\\\", "01 02 01"},
      {"\\z", "01 02 01 7A"},
      {"a\rb", "61 62"},
  };
  // Reports are cleared per case so each count belongs to that one source.
  for (const CodeCase& c : cases) {
    gTextReports.clear();
    EXPECT_EQ(Compile(c.source), Bytes(c.bytes)) << c.source;
    EXPECT_EQ(static_cast<int>(gTextReports.size()), c.reports) << c.source;
    // Values-only mode leaves every display code as it is.
    EXPECT_EQ(Compile(c.source, true), c.source) << c.source;
  }
}

// A report's first line holds the message, the second the offending value and the last the "@here"
// location. The \-[-150] clamp is reported only while gTestPlay is 1.
TEST_F(TextCompilerTest, ReportsCarryTheirOwnLines) {
  Compile("\\c[12000]");
  ASSERT_EQ(gTextReports.size(), 1u);
  EXPECT_EQ(gTextReports[0].line1, "エラー：\\cの[]内は9999以下までしか受け付けません");
  EXPECT_EQ(gTextReports[0].line2, "指定色 > 12000");
  EXPECT_EQ(gTextReports[0].line3, "@here");
  gTextReports.clear();
  Compile("\\-[-150]");
  EXPECT_TRUE(gTextReports.empty()) << "reported outside test play";
  gTestPlay = 1;
  Compile("\\-[-150]");
  ASSERT_EQ(gTextReports.size(), 1u);
  EXPECT_EQ(gTextReports[0].line2, "-150");
  EXPECT_EQ(gTextReports[0].line3, "@here");
}

// Text that starts no known code, or stops before one is complete, is copied as it is.
TEST_F(TextCompilerTest, TextThatStartsNoCodeStaysPlain) {
  for (const char* text : {"\\cx", "\\-1", "\\", "<X>", "<L", "\\v", "abc\\s"}) {
    EXPECT_EQ(Compile(text), text) << text;
  }
  // An escaped backslash compiles to its own code, so the following "v[3]" stays text instead of
  // becoming a variable reference.
  EXPECT_EQ(Compile("\\\\v[3]"), Bytes("01 02 01") + "v[3]");
  EXPECT_EQ(Compile("\\\\v[3]", true), "\\\\v[3]");
  // A compiled code is skipped whole, a multi-byte character too.
  const std::string compiled = Bytes("01 05 18 5C 5C 01");
  EXPECT_EQ(Compile(compiled + "あ\\E"), compiled + "あ" + Bytes("01 02 05"));
}

// Fake store ids as the compiler asks for them: \v[12] reads 2000012, \v3[12] reads 2300012, \s[5]
// reads 3000005, \sys[3] reads 9000003 and \sysS[3] reads 9900003. \cself[7] finds a string and
// \cself[4] a number, so the same reference yields whichever store holds the id.
TEST_F(TextCompilerTest, ValueReferencesInsertTheirValuesInBothModes) {
  gFakeVariables[2000012] = 34;
  gFakeVariables[2300012] = -5;
  gFakeStrings[3000005] = "five";
  gFakeVariables[1000032] = 32;
  gFakeStrings[15000407] = "self seven";
  gFakeVariables[15000404] = 44;
  gFakeVariables[9000003] = 93;
  gFakeStrings[9900003] = "sys three";
  for (const bool valuesOnly : {false, true}) {
    EXPECT_EQ(Compile("[\\v[12]]", valuesOnly), "[34]");
    EXPECT_EQ(Compile("\\v3[12]", valuesOnly), "-5");
    EXPECT_EQ(Compile("\\s[5]", valuesOnly), "five");
    EXPECT_EQ(Compile("\\cself[7]", valuesOnly), "self seven");
    EXPECT_EQ(Compile("\\cself[4]", valuesOnly), "44");
    EXPECT_EQ(Compile("\\sys[3]\\sysS[3]", valuesOnly), "93sys three");
    // \self[2] reads 1000032, and the fake also records a map override of 5, which is checked
    // after each call.
    gFakeMapOverrides.clear();
    EXPECT_EQ(Compile("\\self[2]", valuesOnly), "32");
    EXPECT_EQ(gFakeMapOverrides, std::vector<int>{5});
  }
  // A picture reference inserts its text when found and <<NotFound>> otherwise, but values-only
  // mode leaves it untouched.
  EXPECT_EQ(Compile("\\pic[7]/\\pic[8]"), "picture seven/<<NotFound>>");
  EXPECT_EQ(Compile("\\pic[7]", true), "\\pic[7]");
  EXPECT_TRUE(gTextReports.empty());
}

// With no services set, a variable reads as 0, a string as empty and a picture as <<NotFound>>. A
// lone "@" stays text.
TEST_F(TextCompilerTest, UnsetServicesReadAsEmpty) {
  ClearTextCompilerServices();
  EXPECT_EQ(Compile("\\v[1]|\\s[1]|\\pic[1]|@"), "0||<<NotFound>>|@");
}

// The inner reference resolves first: \v[1] gives 2, so \v[2] gives 9. A display code takes the
// resolved 2 as its argument.
TEST_F(TextCompilerTest, NestedReferencesResolveFromTheInside) {
  gFakeVariables[2000001] = 2;
  gFakeVariables[2000002] = 9;
  EXPECT_EQ(Compile("\\v[\\v[1]]"), "9");
  EXPECT_EQ(Compile("\\c[\\v[1]]x"), Bytes("01 06 02 0E 0E 10 01") + "x");
}

// A string variable's content is inserted raw; its \c[3] is not compiled here.
TEST_F(TextCompilerTest, StringsAreNotCompiledWithoutADatabaseString) {
  gFakeStrings[3000001] = "\\c[3]";
  EXPECT_EQ(Compile("\\s[1]"), "\\c[3]");
}

// One missing-bracket case: the source, the report key, the hex bytes of any code still emitted,
// and the plain text that follows.
struct MissingCase {
  const char* source;
  const char16_t* key;
  const char* result;  // hexadecimal of the code, then the plain rest
  const char* rest;
};

// A missing "]" always files exactly one report. Value references still insert a value followed by
// part of the source, and display codes still emit their bytes with the argument read so far.
// Database references stay as plain text.
TEST_F(TextCompilerTest, AMissingBracketIsReportedAndTheCodeStillTakesEffect) {
  gFakeVariables[2000004] = 7;
  const MissingCase cases[] = {
      {"\\v[4", u"エラー：\\v[の「]」が見つかりません", "", "7[4"},
      {"\\v2[4", u"エラー：\\v?の「]」が見つかりません", "", "02[4"},
      {"\\s[4", u"エラー：\\sの「]」が見つかりません", "", "<<ERROR>>[4"},
      {"\\self[4", u"エラー：\\selfの「]」が見つかりません", "", "0elf[4"},
      {"\\cself[4", u"エラー：\\cselfの「]」が見つかりません", "", "0self[4"},
      {"\\sys[4", u"エラー：\\sysの「]」が見つかりません", "", "0ys[4"},
      {"\\sysS[4", u"エラー：\\sysSの「]」が見つかりません", "", "<<ERROR>>ysS[4"},
      {"\\pic[7", u"エラー：\\pic[の「]」が見つかりません", "", "picture sevenic[7"},
      {"\\c[4", u"エラー：\\cの「]」が見つかりません", "01 06 02 0E 0E 12 01", "[4"},
      {"\\f[24", u"エラー：\\fの「]」が見つかりません", "01 05 03 0E 26 01", "[24"},
      {"\\m[4", u"エラー：\\mの「]」が見つかりません", "01 05 04 0E 12 01", "[4"},
      {"\\-[4", u"エラー：\\-の「]」が見つかりません", "01 03 07 7C", "[4"},
      {"\\sp[4", u"エラー：\\spの「]」が見つかりません", "01 06 0C 0E 0E 12 01", "p[4"},
      {"\\font[2", u"エラー：\\fontの「]」が見つかりません", "01 04 11 10 01", "ont[2"},
      {"\\space[4", u"エラー：\\spaceの「]」が見つかりません", "01 04 12 1D 3A", "pace[4"},
      {"\\i[4", u"エラー：\\iの「]」が見つかりません", "01 05 16 0E 0E 12", "[4"},
      {"\\iS[4", u"エラー：\\iの「]」が見つかりません", "01 05 1F 0E 0E 12", "S[4"},
      {"\\mx[4", u"エラー：\\mxの「]」が見つかりません", "01 05 18 5C 1A 01", "x[4"},
      {"\\my[4", u"エラー：\\myの「]」が見つかりません", "01 05 19 5C 1A 01", "y[4"},
      {"\\ax[4", u"エラー：\\axの「]」が見つかりません", "01 05 1D 5C 1A 01", "x[4"},
      {"\\ay[4", u"エラー：\\ayの「]」が見つかりません", "01 05 1E 5C 1A 01", "y[4"},
      {"\\wE[4", u"エラー：\\wE[の「]」が見つかりません", "01 05 23 0E 12 01", "E[4"},
      {"\\cE[4", u"エラー：\\cE[の「]」が見つかりません", "01 05 21 0E 0E 13", "E[4"},
      {"\\cS[4", u"エラー：\\cS[の「]」が見つかりません", "01 05 24 0E 0E 13", "S[4"},
      {"\\isize[4", u"エラー：\\isize[の「]」が見つかりません", "01 05 25 0E 0E 12", "size[4"},
      {"\\bx[4", u"エラー：\\bx[の「]」が見つかりません", "01 05 26 5C 1A 01", "x[4"},
      {"\\f+[4", u"エラー：\\f+[の「]」が見つかりません", "01 05 27 5C 1A 01", "+[4"},
      {"\\udb[4", u"エラー：\\?dbの「]」が見つかりません", "", "\\udb[4"},
      {"\\cdb[4:1", u"エラー：\\?dbの「]」が見つかりません", "", "\\cdb[4:1"},
      {"\\sdb[4:1:2", u"エラー：\\?dbの「]」が見つかりません", "", "\\sdb[4:1:2"},
  };
  // Each case is compiled with an empty report list so exactly one report can be asserted.
  for (const MissingCase& c : cases) {
    gTextReports.clear();
    EXPECT_EQ(Compile(c.source), Bytes(c.result) + c.rest) << c.source;
    ASSERT_EQ(gTextReports.size(), 1u) << c.source;
    EXPECT_EQ(gTextReports[0].line1, TranslateTextUtf8(c.key)) << c.source;
    EXPECT_EQ(gTextReports[0].line2, "@here");
    // Every report has its English text in the catalogue.
    gLanguage = kLanguageEnglish;
    EXPECT_NE(TranslateTextUtf8(c.key), "<ERROR STRING>") << c.source;
    gLanguage = kLanguageJapanese;
  }
}

// Saves the global user database, reads a written one in its place, and copies every cell into the
// fake stores. Each cell goes under 1000000000 + type × 1000000 + entry × 100 + field; type 3,
// entry 1, field 2 becomes 1003000102.
class TextCompilerDatabaseTest : public TextCompilerTest {
 protected:
  void SetUp() override {
    TextCompilerTest::SetUp();
    saved_ = gUserDatabase;
    // Read into a fresh record: the readers add to what a record holds.
    gUserDatabase = Database{};
    // Types of four fields (integer, text, integer, text), three entries each.
    DatabaseContents contents = MakeDatabase(4, 4, 3);
    // A text cell holding a colour code, used by the second-pass test.
    contents.types[3].entries[2].texts[0] = "\\c[3]red";
    const DatabaseDatResult result =
        ReadDatabaseDatBytes(gUserDatabase, WriteDatabaseDat(contents), "");
    // A failed read stops setup here, before cells are copied.
    ASSERT_EQ(result.status, DatabaseDatStatus::kRead) << result.failure;
    std::string failure;
    ASSERT_TRUE(ReadDatabaseProjectBytes(gUserDatabase, WriteDatabaseProject(contents), result.form,
                                         failure))
        << failure;
    // Cells are read through the variable store's services, which the fake
    // ones stand in for here: each cell under the id the store gives it.
    for (int t = 0; t < 4; ++t) {
      for (int d = 0; d < 3; ++d) {
        for (int f = 0; f < 4; ++f) {
          const int id = 1000000000 + t * 1000000 + d * 100 + f;
          const std::string text = gUserDatabase.ReadDatabaseString(t, d, f);
          // A cell whose string read gives <<ERROR>> is taken as an integer cell and stored as a
          // variable.
          if (text != "<<ERROR>>") {
            gFakeStrings[id] = text;
          } else {
            gFakeVariables[id] = gUserDatabase.ReadDatabaseInt(t, d, f);
          }
        }
      }
    }
  }
  // Restores the saved database so later tests see the original one.
  void TearDown() override {
    gUserDatabase = saved_;
    TextCompilerTest::TearDown();
  }
  Database saved_;
};

// No colon gives the type name, one colon the entry name and two colons a cell. Field 0 and field
// 2 are integers (100, 101), and field 1 is text (e1t0).
TEST_F(TextCompilerDatabaseTest, ReferencesWithZeroOneAndTwoColons) {
  EXPECT_EQ(Compile("\\udb[3]"), "type3");
  EXPECT_EQ(Compile("\\udb[3:1]"), "type3-1");
  EXPECT_EQ(Compile("\\udb[3:1:0]"), "100");
  EXPECT_EQ(Compile("\\udb[3:1:2]"), "101");
  EXPECT_EQ(Compile("\\udb[3:1:1]"), "e1t0");
  EXPECT_EQ(Compile("\\udb[3:1:1]", true), "e1t0");
  EXPECT_TRUE(gTextReports.empty());
}

// Only colons inside the brackets count toward the reference.
TEST_F(TextCompilerDatabaseTest, AColonAfterTheBracketBelongsToTheText) {
  EXPECT_EQ(Compile("\\udb[3] HP: 10"), "type3 HP: 10");
  EXPECT_EQ(Compile("\\udb[3:1] HP: 10"), "type3-1 HP: 10");
  EXPECT_TRUE(gTextReports.empty());
}

// Inserting a database string sets off a second pass over the whole result. That pass compiles the
// cell's \c[3] and the \E inserted by \s[1], unlike the single pass in the earlier string test.
TEST_F(TextCompilerDatabaseTest, ADatabaseStringMakesASecondPass) {
  gFakeStrings[3000001] = "\\E";
  // The cell's own colour code and the string variable's edge code both
  // compile in the second pass.
  EXPECT_EQ(Compile("\\udb[3:2:1]\\s[1]"),
            Bytes("01 06 02 0E 0E 11 01") + "red" + Bytes("01 02 05"));
  // A type name makes none.
  EXPECT_EQ(Compile("\\udb[3]\\s[1]"), "type3\\E");
}

// With the flag set, a leading "@" line's number is stored in system value 0 (id 9000000) and the
// line is removed. A number too long to read stores 0 and files one report whose second line is
// empty.
TEST_F(TextCompilerTest, TheLeadingNumberGoesToSystemValueZero) {
  const auto lead = [](std::string text) {
    return CompileMessageText(0, 0, 0, 0, 0, nullptr, nullptr, 1, std::move(text));
  };
  EXPECT_EQ(lead("@12\nHello\\E"), "Hello" + Bytes("01 02 05"));
  EXPECT_EQ(gFakeVariables[9000000], 12);
  EXPECT_EQ(lead("@12"), "");
  gFakeVariables[9000000] = 5;
  EXPECT_EQ(lead("@1234567890\nx"), "x");
  EXPECT_EQ(gFakeVariables[9000000], 0);
  ASSERT_EQ(gTextReports.size(), 1u);
  EXPECT_EQ(gTextReports[0].line1, "＠後に数字だけでなく、文字が入っている可能性があります");
  EXPECT_EQ(gTextReports[0].line2, "");
  // Without the flag the "@" is text.
  EXPECT_EQ(Compile("@12\nx"), "@12\nx");
}

// With the fifth argument set, the prefix and suffix are joined around the text before compiling,
// so the prefix's colour code compiles too. Null pointers add nothing.
TEST_F(TextCompilerTest, WrapAddsPrefixAndSuffixBeforeCompiling) {
  const std::string prefix = "\\c[1]";
  const std::string suffix = "!";
  EXPECT_EQ(CompileMessageText(0, 0, 0, 0, 1, &prefix, &suffix, 0, "x"),
            Bytes("01 06 02 0E 0E 0F 01") + "x!");
  EXPECT_EQ(CompileMessageText(0, 0, 0, 0, 1, nullptr, nullptr, 0, "x"), "x");
}

// Turning compiled bytes back into source and compiling again must give the same bytes for every
// listed code.
TEST_F(TextCompilerTest, SourceFormCompilesBackToTheSameBytes) {
  const char* texts[] = {
      "\\c[3]Hello \\E\\N\\-[4]\\r[base,ruby]\\<\\>\\.\\!\\^<L>a<C>b<R>c\\img[x.png]",
      "\\imgS[y.png]\\A+\\A-\\sh+\\sh-\\font[1]\\space[8]\\sp[30]\nline two",
  };
  for (const char* text : texts) {
    const std::string compiled = Compile(text);
    EXPECT_EQ(Compile(TextCodesToSource(compiled)), compiled) << text;
  }
}

}  // namespace
}  // namespace zark::test
