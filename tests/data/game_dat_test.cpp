/*
 * Tests ReadGameDatBytes and ReadGameDatFile, which fill a BasicInfo's option bytes, values and
 * texts from Game.dat data and then adjust the record and the character set and language globals.
 * Files come from the test writer in each header form and text encoding, or are built byte by byte
 * so that single fields can be broken. Each read starts from InitBasicInfoDefaults, so slots a
 * file lacks can be told apart from slots it sets, and TearDown restores the globals a read
 * changes. The cases cover round trips, the fix-ups after a read, end-byte and truncation
 * failures, and bounds on counts, offsets and text lengths.
 */
#include "data/game_dat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/text_encoding.h"
#include "platform/system/system_info.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::ByteWriter;
using zark::test::DefaultGameDatContents;
using zark::test::GameDatContents;
using zark::test::GameDatHeader;
using zark::test::WriteGameDat;
using Bytes = std::vector<std::uint8_t>;

class GameDatTest : public testing::Test {
 protected:
  // Each test starts from the record's defaults; tests that read several times call
  // InitBasicInfoDefaults again between reads.
  void SetUp() override { InitBasicInfoDefaults(info_); }
  void TearDown() override {
    gCharacterSet = 1;
    gLanguage = kLanguageEnglish;
  }

  GameDatReadResult Read(const Bytes& bytes) { return ReadGameDatBytes(info_, bytes, "Game.dat"); }

  BasicInfo info_;
};

TEST_F(GameDatTest, DefaultsAreTheRecordsStartingValues) {
  EXPECT_EQ(info_.utf8, -1);
  EXPECT_EQ(IsGameDataUtf8(info_), -1);
  EXPECT_EQ(info_.options[0], 32);
  EXPECT_EQ(info_.options[4], 60);
  EXPECT_EQ(info_.options[11], 6);
  EXPECT_EQ(info_.options[17], 1);
  EXPECT_EQ(info_.options[34], 0);
  EXPECT_EQ(info_.values[13], 64);
  EXPECT_EQ(info_.values[kValueDataVersion], 10000);
  EXPECT_EQ(info_.values[kValueToolVersion], kProgramFileVersion);
  EXPECT_EQ(info_.texts[kTextGameTitle], TranslateTextUtf8(u"新規ゲーム名"));
  // The writer's defaults are the record's.
  const GameDatContents contents = DefaultGameDatContents();
  // std::equal walks only the writer's lists, so these may be shorter than the record's slots but
  // must match them from the first slot.
  EXPECT_TRUE(std::equal(contents.options.begin(), contents.options.end(), info_.options.begin()));
  EXPECT_TRUE(std::equal(contents.values.begin(), contents.values.end(), info_.values.begin()));
}

// Every option byte, value and text lands in its own slot, in both text
// encodings and all three header forms.
TEST_F(GameDatTest, RoundTripsEveryField) {
  struct Case {
    DataFileForm form;
    bool utf8;
    int characterSet;
    std::string sample;  // a text the character set can hold
  } cases[] = {
      {DataFileForm::kScrambled, true, 1, "ゲーム 한국 中文"},
      {DataFileForm::kPlain, true, 3, "ゲーム 한국 中文"},
      {DataFileForm::kProtected, true, 1, "ゲーム"},
      {DataFileForm::kScrambled, false, 1, "日本語のゲーム"},
      {DataFileForm::kPlain, false, 2, "한국어"},
      {DataFileForm::kProtected, false, 6, "Größe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    GameDatContents contents;
    // A distinct value in every slot shows up any field that lands in the wrong slot; the three
    // options set next steer the reader's fix-ups.
    for (int i = 0; i < kBasicInfoOptionCount; ++i)
      contents.options.push_back(static_cast<std::int8_t>(90 - i));
    contents.options[kOptionCharacterSet] = static_cast<std::int8_t>(c.characterSet);
    contents.options[kOptionLanguage] = 0;
    contents.options[kOptionScreenSizeFromValues] = 1;
    for (int i = 0; i < kBasicInfoValueCount; ++i)
      contents.values.push_back(static_cast<std::int16_t>(300 + i));
    // 800 by 600 is inside the screen limits, and values from 300 up are above the speed floor and
    // below the code-page version cut, so no fix-up changes them and every value should come back
    // as written.
    contents.values[kValueScreenWidth] = 800;
    contents.values[kValueScreenHeight] = 600;
    for (int i = 0; i < kBasicInfoTextCount; ++i)
      contents.texts.push_back(c.sample + std::to_string(i));
    contents.scatteredText = "scattered";
    // Reset for each case so that no slot carries over from the previous case's read.
    InitBasicInfoDefaults(info_);

    const GameDatReadResult result = Read(WriteGameDat(contents, GameDatHeader(c.form, c.utf8)));
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(info_.utf8, c.utf8 ? 1 : 0);
    for (int i = 0; i < kBasicInfoOptionCount; ++i)
      EXPECT_EQ(info_.options[i], contents.options[i]) << i;
    for (int i = 0; i < kBasicInfoValueCount; ++i)
      EXPECT_EQ(info_.values[i], contents.values[i]) << i;
    for (int i = 0; i < kBasicInfoTextCount; ++i) {
      // The scattered slot comes from the separately stored scattered text, not from the text
      // list.
      EXPECT_EQ(info_.texts[i], i == kTextScattered ? "scattered" : contents.texts[i]) << i;
    }
    EXPECT_EQ(gCharacterSet, c.characterSet);
    // Language follows the character set: with option 20 at 0 here, only set 1 gives Japanese.
    EXPECT_EQ(gLanguage, c.characterSet == 1 ? kLanguageJapanese : kLanguageEnglish);
  }
}

TEST_F(GameDatTest, EntriesBeyondTheSlotsAreReadAndDropped) {
  GameDatContents contents = DefaultGameDatContents();
  // The file holds more options, texts and values than there are slots; the extras must be
  // consumed so that the scattered text and end byte behind them are still found, which the checks
  // on text 12, value 20 and the scattered text confirm.
  contents.options.resize(50, 77);
  contents.texts[12] = "twelve";
  contents.texts.resize(20, "extra");
  contents.values.resize(30, 555);
  contents.values[20] = 20;
  contents.scatteredText = "xyz";
  const GameDatReadResult result = Read(WriteGameDat(contents));
  ASSERT_TRUE(result.ok) << result.failure;
  EXPECT_EQ(info_.options[34], 0);
  EXPECT_EQ(info_.texts[12], "twelve");
  EXPECT_EQ(info_.values[20], 20);
  EXPECT_EQ(info_.texts[kTextScattered], "xyz");
}

// The rules the reader applies after a read, case by case.
TEST_F(GameDatTest, FixesAndGlobalsFollowTheFile) {
  struct Case {
    const char* name;
    bool utf8;
    std::function<void(GameDatContents&)> change;
    std::function<void(const BasicInfo&)> check;
  } cases[] = {
      {"20 option bytes keep the rest at their defaults", true,
       [](GameDatContents& c) {
         // With only 20 option bytes, slots 20 and up keep their defaults; option 20 stays 0 and
         // the set is 1, so the language is Japanese.
         c.options.resize(20);
         c.options[17] = 1;
       },
       [](const BasicInfo& info) {
         EXPECT_EQ(info.options[20], 0);
         EXPECT_EQ(info.options[22], 1);
         EXPECT_EQ(info.options[34], 0);
         EXPECT_EQ(gLanguage, kLanguageJapanese);
       }},
      {"character set 0 counts as 1", true, [](GameDatContents& c) { c.options[17] = 0; },
       [](const BasicInfo&) { EXPECT_EQ(gCharacterSet, 1); }},
      {"a negative character set counts as 1", true, [](GameDatContents& c) { c.options[17] = -4; },
       [](const BasicInfo&) { EXPECT_EQ(gCharacterSet, 1); }},
      {"option 20 chooses English for Japanese", true,
       [](GameDatContents& c) { c.options[20] = 1; },
       [](const BasicInfo&) { EXPECT_EQ(gLanguage, kLanguageEnglish); }},
      {"another character set is English whatever option 20 says", true,
       [](GameDatContents& c) {
         c.options[17] = 5;
         c.options[20] = 0;
       },
       [](const BasicInfo&) {
         EXPECT_EQ(gCharacterSet, 5);
         EXPECT_EQ(gLanguage, kLanguageEnglish);
       }},
      {"20 by 15 tiles of 16", true,
       [](GameDatContents& c) {
         // With option 21 at 0, the screen is 20 by 15 tiles of the option 0 size, overriding the
         // file's values: 16 gives 320 by 240, and 48 gives 960 by 720.
         c.options[0] = 16;
         c.options[21] = 0;
         c.values[16] = 1000;
         c.values[17] = 50;
       },
       [](const BasicInfo& info) {
         EXPECT_EQ(info.values[16], 320);
         EXPECT_EQ(info.values[17], 240);
       }},
      {"20 by 15 tiles of 48", true,
       [](GameDatContents& c) {
         c.options[0] = 48;
         c.options[21] = 0;
       },
       [](const BasicInfo& info) {
         EXPECT_EQ(info.values[16], 960);
         EXPECT_EQ(info.values[17], 720);
       }},
      {"the file's own screen size is held to the limits", true,
       [](GameDatContents& c) {
         // With option 21 at 1, the file's own size is kept but clamped, width to 100..1920 and
         // height to 100..1440, as the values just outside either end show.
         c.options[21] = 1;
         c.values[16] = 5000;
         c.values[17] = 50;
       },
       [](const BasicInfo& info) {
         EXPECT_EQ(info.values[16], 1920);
         EXPECT_EQ(info.values[17], 100);
       }},
      {"and its other limits", true,
       [](GameDatContents& c) {
         c.options[21] = 1;
         c.values[16] = 99;
         c.values[17] = 1441;
       },
       [](const BasicInfo& info) {
         EXPECT_EQ(info.values[16], 100);
         EXPECT_EQ(info.values[17], 1440);
       }},
      {"speeds below 1 read as 1", true,
       [](GameDatContents& c) {
         // Values 1 and 14 are raised to 1; value 0 is not touched, so its -7 stays.
         c.values[1] = 0;
         c.values[14] = -7;
         c.values[0] = -7;
       },
       [](const BasicInfo& info) {
         EXPECT_EQ(info.values[1], 1);
         EXPECT_EQ(info.values[14], 1);
         EXPECT_EQ(info.values[0], -7);
       }},
      {"code-page data without a version is version 229", false,
       [](GameDatContents& c) { c.values.resize(15); },
       [](const BasicInfo& info) { EXPECT_EQ(info.values[kValueDataVersion], 229); }},
      {"code-page data at 10000 or more is version 229", false,
       [](GameDatContents& c) { c.values[15] = 12000; },
       [](const BasicInfo& info) { EXPECT_EQ(info.values[kValueDataVersion], 229); }},
      {"code-page data keeps an older version", false,
       [](GameDatContents& c) { c.values[15] = 230; },
       [](const BasicInfo& info) { EXPECT_EQ(info.values[kValueDataVersion], 230); }},
      {"UTF-8 data keeps 10000", true, [](GameDatContents& c) { c.values.resize(15); },
       [](const BasicInfo& info) { EXPECT_EQ(info.values[kValueDataVersion], 10000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the record and the language are reset for each case, since several checks rely on
    // defaults and on the language a read sets.
    InitBasicInfoDefaults(info_);
    gLanguage = kLanguageEnglish;
    GameDatContents contents = DefaultGameDatContents();
    // Value 15 is the data version, as the version cases set c.values[15] and check
    // kValueDataVersion; resize(15) leaves it out of the file.
    c.change(contents);
    const GameDatReadResult result =
        Read(WriteGameDat(contents, GameDatHeader(DataFileForm::kScrambled, c.utf8)));
    ASSERT_TRUE(result.ok) << result.failure;
    c.check(info_);
  }
}

TEST_F(GameDatTest, OnlyTheTwoEndBytesPass) {
  // Only 0xC2 and 0xC3 are accepted; a failure names the end byte, yet valuesRead is true and the
  // texts stay, because the end byte is checked after everything else is stored.
  for (const int endByte : {0xC2, 0xC3, 0xC4, 0x00}) {
    InitBasicInfoDefaults(info_);
    GameDatContents contents = DefaultGameDatContents();
    contents.texts[0] = "Kept";
    contents.endByte = static_cast<std::uint8_t>(endByte);
    const GameDatReadResult result = Read(WriteGameDat(contents));
    const bool ok = endByte == 0xC2 || endByte == 0xC3;
    EXPECT_EQ(result.ok, ok) << endByte;
    EXPECT_TRUE(result.valuesRead);
    if (!ok) {
      EXPECT_NE(result.failure.find("end byte"), std::string::npos) << result.failure;
    }
    // What was read before the end byte stays.
    EXPECT_EQ(info_.texts[0], "Kept");
  }
}

TEST_F(GameDatTest, ASecondReadKeepsTheSlotsItsFileLacks) {
  GameDatContents first = DefaultGameDatContents();
  for (int i = 0; i < kBasicInfoTextCount; ++i) first.texts[i] = "first " + std::to_string(i);
  first.options[33] = 2;
  ASSERT_TRUE(Read(WriteGameDat(first)).ok);
  GameDatContents second = DefaultGameDatContents();
  // Two texts and ten options: slots past them keep what the first read put there, so a read
  // overwrites only what its file holds.
  second.texts = {"second title", "one"};
  second.options.resize(10);
  ASSERT_TRUE(Read(WriteGameDat(second)).ok);
  EXPECT_EQ(info_.texts[0], "second title");
  EXPECT_EQ(info_.texts[1], "one");
  EXPECT_EQ(info_.texts[2], "");  // the scattered text is always rebuilt
  EXPECT_EQ(info_.texts[12], "first 12");
  EXPECT_EQ(info_.options[33], 2);
}

// Cut anywhere, the file fails cleanly: the end byte is the file's last byte.
TEST_F(GameDatTest, EveryTruncationFails) {
  GameDatContents contents = DefaultGameDatContents();
  contents.scatteredText = "secret";
  contents.texts[5] = "フォント";
  for (const bool utf8 : {true, false}) {
    const Bytes file = WriteGameDat(contents, GameDatHeader(DataFileForm::kProtected, utf8));
    // Every shorter prefix, including the empty one, must fail with a message; the protected form
    // and the non-ASCII and scattered texts are cut at each point in both encodings.
    for (std::size_t size = 0; size < file.size(); ++size) {
      InitBasicInfoDefaults(info_);
      const GameDatReadResult result = Read(Bytes(file.begin(), file.begin() + size));
      ASSERT_FALSE(result.ok) << size;
      ASSERT_FALSE(result.failure.empty()) << size;
    }
    // The whole file still reads, so each failure above comes from the cut alone.
    EXPECT_TRUE(Read(file).ok);
  }
}

// A plain Game.dat with no options, texts or values and a scattered text of
// two characters, built field by field so that single fields can be broken:
// 10 option count, 14 text count, 18 E, 22 L, 26 value count, 30 P, 34 Q,
// 38 table A, 42 table B, 46 the characters, 48 the end byte.
Bytes RawGameDat(const std::function<void(ByteWriter&)>& change = {}) {
  // The values written are end offset 48, scattered length 2, tables at 38 and 42 holding 20, 21
  // and 26, 26, and then the characters, so the file is 49 bytes and ends in 0xC3.
  ByteWriter file(zark::test::BeginDataFile(GameDatHeader(DataFileForm::kPlain, true)));
  file.Int32(0);
  file.Int32(0);
  file.Int32(48);
  file.Int32(2);
  file.Int32(0);
  file.Int32(38);
  file.Int32(42);
  file.Int16(20);
  file.Int16(21);
  file.Int16(26);
  file.Int16(26);
  file.Bytes("ok");
  file.Byte(0xC3);
  if (change) change(file);
  return file.Data();
}

TEST_F(GameDatTest, OffsetsCountsAndLengthsOutsideTheFileFail) {
  // The unbroken file reads and yields its two characters, so each case's failure comes from its
  // patched field.
  ASSERT_TRUE(Read(RawGameDat()).ok);
  EXPECT_EQ(info_.texts[kTextScattered], "ok");

  struct Case {
    const char* name;
    std::size_t at;
    std::int32_t value;
  } cases[] = {
      {"option count", 10, 0x7FFFFFFF},
      {"negative option count", 10, -1},
      {"text count", 14, 1000},
      {"end offset past the end", 18, 49},
      {"negative end offset", 18, -1},
      {"scattered length", 22, 1000000},
      {"negative length", 22, -2},
      {"value count", 26, 100},
      {"first table", 30, 46},
      {"negative table", 34, -4},
      {"character offset", 38, 0x7FFF7FFF},  // 32767 + 32767 per character
  };
  // An end offset of 49 is the file's own size, and table A moved to 46 would need bytes 46 to 49
  // and so run past the end; the other counts and lengths are far beyond 49 bytes of data.
  for (const Case& c : cases) {
    InitBasicInfoDefaults(info_);
    const GameDatReadResult result =
        Read(RawGameDat([&](ByteWriter& file) { file.PatchInt32(c.at, c.value); }));
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_FALSE(result.failure.empty()) << c.name;
  }
  // A character offset below 0.
  const GameDatReadResult result = Read(RawGameDat([](ByteWriter& file) {
    file.Data()[38] = 0x00;
    file.Data()[39] = 0x80;
  }));
  EXPECT_FALSE(result.ok);
}

TEST_F(GameDatTest, TextsAreHeldTo512BytesWithTheirZero) {
  // 511 bytes plus the terminating zero fill 512; at 512 the read fails before the values, so
  // valuesRead is false.
  for (const std::size_t length : {511u, 512u}) {
    GameDatContents contents = DefaultGameDatContents();
    contents.texts[4] = std::string(length, 'a');
    InitBasicInfoDefaults(info_);
    const GameDatReadResult result = Read(WriteGameDat(contents));
    EXPECT_EQ(result.ok, length == 511) << length;
    EXPECT_EQ(result.valuesRead, length == 511);
  }
}

TEST_F(GameDatTest, ReadsTheFileThroughTheFileLayer) {
  zark::test::TempDir dir;
  GameDatContents contents = DefaultGameDatContents();
  contents.texts[0] = "From disk";
  dir.Write("Data/BasicData/Game.dat", zark::test::AsText(WriteGameDat(contents)));
  // opened is true once the file was found and false for a missing one, whose ok is also false.
  GameDatReadResult result = ReadGameDatFile(info_, dir.Text() + "Data/BasicData/Game.dat");
  ASSERT_TRUE(result.ok) << result.failure;
  EXPECT_TRUE(result.opened);
  EXPECT_EQ(info_.texts[0], "From disk");
  result = ReadGameDatFile(info_, dir.Text() + "Data/BasicData/Missing.dat");
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.opened);
}

}  // namespace
