/*
 * Tests reading the database file pair: the .dat holds type blocks of field codes and entries, and
 * the .project holds names, memos and per-field settings. EveryFieldKind builds contents that
 * exercise each field kind. The test support writers turn them into bytes, and the fixture's Read
 * passes those through ReadDatabaseDatBytes and then ReadDatabaseProjectBytes, which needs the
 * form the dat read reported. ExpectReadAsWritten then compares the result field by field. Further
 * tests cut, damage and mismatch the bytes, and the last group runs LoadDatabase in a temporary
 * folder made current, checking stderr boxes, gCaughtEnds and gCaughtReports.
 */
#include "data/database_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/crt_random.h"
#include "tests/data/database_test_support.h"

namespace {

using zark::test::DatabaseContents;
using zark::test::DatabaseDatHeader;
using zark::test::DatabaseEntryContents;
using zark::test::DatabaseTest;
using zark::test::DatabaseTypeContents;
using zark::test::gCaughtEnds;
using zark::test::MakeDatabaseType;
using zark::test::WriteDatabaseDat;
using zark::test::WriteDatabaseProject;
using Bytes = std::vector<std::uint8_t>;

// Every field kind: integers and texts interleaved, a code of no kind and a
// code beyond the known kinds, texts in Japanese and with inner zeros cut.
DatabaseContents EveryFieldKind() {
  DatabaseContents contents;
  DatabaseTypeContents type;
  type.name = "アイテム";
  type.memo = "メモ";
  type.dataNameMode = 1;
  // Codes 1000 and 1001 hold the integers and 2000 and 2001 the texts, so each entry below carries
  // two ints and two texts in that order.
  type.fieldCodes = {1000, 2000, 1001, 3000, 5, 2001};
  type.fieldNames = {"価格", "名前", "重さ", "なし", "五", "説明"};
  // The second entry holds the int32 maximum and minimum, so sign handling and the full range are
  // checked on the way back.
  type.entries = {{{10, -20}, {"薬草", ""}}, {{2147483647, -2147483647 - 1}, {"b", "長い説明文"}}};
  type.dataNames = {"一", "二"};
  // Only three setting bytes are written; the reader is expected to hand back 100, zero-padded, as
  // ExpectReadAsWritten checks.
  type.settingBytes = {1, 2, 3};
  type.settingTexts = {"s0", "s1"};
  // Three option lists for six fields, the middle one empty; the missing ones must read back as
  // empty lists.
  type.optionTexts = {{"a", "b"}, {}, {"c"}};
  type.optionValues = {{1, 2, 3}};
  // Defaults for only the first three fields; the rest must read as 0.
  type.defaults = {5, 0, -9};
  contents.types.push_back(type);
  contents.types.push_back(MakeDatabaseType("二番目", 4, 3));
  // An empty type checks that zero-length lists and a zero entry count read back without error.
  contents.types.push_back(DatabaseTypeContents{});  // no fields, no entries, no names
  return contents;
}

// The database as read, against what was written.
void ExpectReadAsWritten(const Database& db, const DatabaseContents& contents) {
  ASSERT_EQ(db.types.size(), contents.types.size());
  ASSERT_EQ(db.definitions.size(), contents.types.size());
  for (std::size_t t = 0; t < contents.types.size(); ++t) {
    SCOPED_TRACE(t);
    const DatabaseTypeContents& want = contents.types[t];
    const DatabaseTypeData& type = db.types[t];
    EXPECT_EQ(type.fieldCodes, want.fieldCodes);
    // The mode is only stored in the file when the marker is -2 or lower; for marker 0 or -1 the
    // reader leaves it at 0.
    EXPECT_EQ(type.dataNameMode, want.marker <= -2 ? want.dataNameMode : 0);
    ASSERT_EQ(type.records.size(), want.entries.size());
    for (std::size_t d = 0; d < want.entries.size(); ++d) {
      EXPECT_EQ(type.records[d].ints, want.entries[d].ints);
      EXPECT_EQ(type.records[d].strings, want.entries[d].texts);
    }
    const DatabaseTypeDefinition& definition = db.definitions[t];
    EXPECT_EQ(definition.name, want.name);
    EXPECT_EQ(definition.memo, want.memo);
    EXPECT_EQ(definition.fieldNames, want.fieldNames);
    EXPECT_EQ(definition.dataNames, want.dataNames);
    // The project lists come back padded to the number of field names, so each expected list is
    // resized the same way before comparing.
    const std::size_t fields = want.fieldNames.size();
    std::vector<std::int32_t> defaults = want.defaults;
    defaults.resize(fields, 0);
    EXPECT_EQ(definition.fieldDefaults, defaults);
    std::vector<std::string> settingTexts = want.settingTexts;
    settingTexts.resize(fields);
    EXPECT_EQ(definition.fieldSettingTexts, settingTexts);
    std::vector<std::uint8_t> settingBytes = want.settingBytes;
    // Setting bytes are a fixed block of 100 regardless of field count.
    settingBytes.resize(100, 0);
    EXPECT_EQ(definition.fieldSettingBytes, settingBytes);
    std::vector<std::vector<std::string>> optionTexts = want.optionTexts;
    optionTexts.resize(fields);
    EXPECT_EQ(definition.fieldOptionTexts, optionTexts);
    std::vector<std::vector<std::int32_t>> optionValues = want.optionValues;
    optionValues.resize(fields);
    EXPECT_EQ(definition.fieldOptionValues, optionValues);
  }
}

// Fixture whose Read helper chains the two readers the way a load does.
class DatabaseFilesTest : public DatabaseTest {
 protected:
  // Reads both files as the loader does; false when either fails.
  bool Read(const Bytes& dat, const Bytes& project, Database& db,
            DatabaseDatResult* out = nullptr) {
    // The empty path string is passed as the file name for these in-memory reads.
    const DatabaseDatResult result = ReadDatabaseDatBytes(db, dat, "");
    if (out != nullptr) *out = result;
    // The project read is skipped unless the dat read fully succeeded, since it depends on
    // result.form.
    if (result.status != DatabaseDatStatus::kRead) return false;
    std::string failure;
    // The failure text is dropped here; the cut-file test checks it separately.
    return ReadDatabaseProjectBytes(db, project, result.form, failure);
  }
};

TEST_F(DatabaseFilesTest, EveryFieldKindRoundTripsInEveryFormAndBothEncodings) {
  const DatabaseContents contents = EveryFieldKind();
  // Three forms times two encodings gives six round trips of the same contents.
  for (const DataFileForm form :
       {DataFileForm::kPlain, DataFileForm::kProtected, DataFileForm::kScrambled}) {
    for (const bool utf8 : {true, false}) {
      SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << " utf8 " << utf8);
      // The block {42, 1, 2} only matters in the protected form, where its first byte becomes the
      // seed.
      const auto header = DatabaseDatHeader(form, utf8, {42, 1, 2});
      Database db;
      DatabaseDatResult result;
      ASSERT_TRUE(Read(WriteDatabaseDat(contents, header), WriteDatabaseProject(contents, header),
                       db, &result))
          << result.failure;
      ExpectReadAsWritten(db, contents);
      // Only the protected form sets projectSeed; plain and scrambled leave it at 0.
      EXPECT_EQ(db.projectSeed, form == DataFileForm::kProtected ? 42 : 0);
      // The format byte of the dat just read is kept in the global gDatabaseFormat.
      EXPECT_EQ(gDatabaseFormat, 0xC1);
    }
  }
}

TEST_F(DatabaseFilesTest, TheFirstValueOfATypeBlockSaysWhetherAMarkerAndAModeFollow) {
  struct Case {
    std::int32_t marker;
    std::int32_t mode;
    std::int32_t expectedMode;
  };
  // Marker 0 and -1 give mode 0. Marker -2 and -9 make the reader take the next value as the mode,
  // including a large one like 30001.
  for (const Case c : {Case{0, 7, 0}, Case{-1, 7, 0}, Case{-2, 7, 7}, Case{-9, 30001, 30001}}) {
    DatabaseContents contents;
    contents.types.push_back(MakeDatabaseType("t", 3, 2));
    contents.types[0].marker = c.marker;
    contents.types[0].dataNameMode = c.mode;
    Database db;
    ASSERT_TRUE(Read(WriteDatabaseDat(contents), WriteDatabaseProject(contents), db)) << c.marker;
    EXPECT_EQ(db.types[0].dataNameMode, c.expectedMode) << c.marker;
    // Entry 1 still reads {100, 101}, which shows the reader consumed exactly the marker and mode
    // values that were present and stayed aligned.
    EXPECT_EQ(db.types[0].records[1].ints, (std::vector<std::int32_t>{100, 101}));
  }
}

TEST_F(DatabaseFilesTest, FormatC0GoesWithAProjectFileWithoutSettingsAndAnyEndByteIsAccepted) {
  DatabaseContents contents = EveryFieldKind();
  // Format 0xC0 goes with a project file that has no setting, option or default lists, so all of
  // them are cleared from the expected contents.
  contents.formatByte = 0xC0;
  // 0xC2 is accepted here in place of the usual end byte.
  contents.endByte = 0xC2;
  for (DatabaseTypeContents& type : contents.types) {
    type.settingBytes.clear();
    type.settingTexts.clear();
    type.optionTexts.clear();
    type.optionValues.clear();
    type.defaults.clear();
  }
  Database db;
  ASSERT_TRUE(Read(WriteDatabaseDat(contents), WriteDatabaseProject(contents), db));
  ExpectReadAsWritten(db, contents);
  EXPECT_EQ(gDatabaseFormat, 0xC0);
}

TEST_F(DatabaseFilesTest, TheProjectSeedIsTheProtectedBlocksFirstByteReadAsSigned) {
  const DatabaseContents contents = EveryFieldKind();
  // Cases: an empty block gives 0; 0, 255, 128 and 127 cover both sides of the signed boundary;
  // the trailing 9 after 255 must be ignored.
  for (const Bytes& block : {Bytes{}, Bytes{0}, Bytes{255, 9}, Bytes{128}, Bytes{127}}) {
    const auto header = DatabaseDatHeader(DataFileForm::kProtected, true, block);
    Database db;
    ASSERT_TRUE(
        Read(WriteDatabaseDat(contents, header), WriteDatabaseProject(contents, header), db));
    // projectSeed keeps the byte's unsigned value, so 255 reads as 255; only the scramble uses the
    // widened form.
    EXPECT_EQ(db.projectSeed, block.empty() ? 0 : block[0]);
    EXPECT_EQ(db.definitions[0].name, "アイテム");
  }
  // Seed 255 is the signed byte -1 widened: all 32 bits set.
  const Bytes plain = WriteDatabaseProject(contents, DatabaseDatHeader());
  const Bytes scrambled =
      WriteDatabaseProject(contents, DatabaseDatHeader(DataFileForm::kProtected, true, {255}));
  // The generator is seeded with 0xFFFFFFFF, and the low byte of the first CrtRand XORed with the
  // first scrambled byte must give the first plain byte.
  CrtSrand(0xFFFFFFFFu);
  EXPECT_EQ(scrambled[0] ^ static_cast<std::uint8_t>(CrtRand()), plain[0]);
}

TEST_F(DatabaseFilesTest, ProjectAndDatKeepTheirOwnTypeCounts) {
  DatabaseContents dat;
  dat.types.push_back(MakeDatabaseType("a", 2, 1));
  DatabaseContents project = zark::test::MakeDatabase(3, 2, 1);
  Database db;
  // A one-type dat with a three-type project: each file sets its own count and no padding happens.
  ASSERT_TRUE(Read(WriteDatabaseDat(dat), WriteDatabaseProject(project), db));
  EXPECT_EQ(db.types.size(), 1u);
  EXPECT_EQ(db.definitions.size(), 3u);
  Database fewer;
  // Swapped: three data types but one definition, so type 2 has records and no definition.
  ASSERT_TRUE(Read(WriteDatabaseDat(project), WriteDatabaseProject(dat), fewer));
  EXPECT_EQ(fewer.types.size(), 3u);
  EXPECT_EQ(fewer.definitions.size(), 1u);
  // Without a definition, names fall back to the "×NoData" text.
  EXPECT_EQ(fewer.GetDatabaseTypeName(2), "×NoData");
  EXPECT_EQ(fewer.GetDatabaseDataName(2, 0, 0), "×NoData");
  EXPECT_EQ(fewer.ReadDatabaseInt(2, 5, 0), 0) << "no definition: the default is 0";
}

TEST_F(DatabaseFilesTest, DamagedDatFilesFailWithoutCrashing) {
  struct Case {
    const char* what;
    std::function<void(zark::test::ByteWriter&)> body;
    DatabaseDatStatus status;
    std::size_t typesKept;
  };
  // Writes a type block without a marker: the field count (non-negative, so it is taken as the
  // count), each code, then the entry count.
  const auto oneType = [](zark::test::ByteWriter& out, std::vector<std::int32_t> codes,
                          std::int32_t entries) {
    out.Int32(static_cast<std::int32_t>(codes.size()));
    for (const std::int32_t code : codes) out.Int32(code);
    out.Int32(entries);
  };
  const Case cases[] = {
      {"format byte", [](auto& out) { out.Byte(0xC3); }, DatabaseDatStatus::kBadFormatByte, 0},
      {"end byte",
       [&](auto& out) {
         // A well-formed one-type body whose end byte is 0x00: the status is damaged but the type
         // already read stays.
         out.Byte(0xC1);
         out.Int32(1);
         oneType(out, {1000}, 0);
         out.Byte(0x00);
       },
       DatabaseDatStatus::kDamaged, 1},
      {"negative type count",
       [](auto& out) {
         out.Byte(0xC1);
         // A negative type count is rejected outright.
         out.Int32(-1);
       },
       DatabaseDatStatus::kDamaged, 0},
      {"huge type count",
       [](auto& out) {
         out.Byte(0xC1);
         // A type count far larger than the remaining bytes is refused instead of being used as a
         // size.
         out.Int32(0x7FFFFFFF);
       },
       DatabaseDatStatus::kDamaged, 0},
      {"huge entry count",
       [&](auto& out) {
         out.Byte(0xC1);
         out.Int32(2);
         oneType(out, {}, 0);
         // The second type claims 0x40000000 entries; only the first, complete type is kept.
         oneType(out, {}, 0x40000000);
       },
       DatabaseDatStatus::kDamaged, 1},
      {"huge field count after a marker",
       [](auto& out) {
         out.Byte(0xC1);
         out.Int32(1);
         // Marker -1 means no mode follows, so the next value, 0x10000000, is read as the field
         // count and refused.
         out.Int32(-1);
         out.Int32(0x10000000);
       },
       DatabaseDatStatus::kDamaged, 0},
      {"a code past the slots",
       [&](auto& out) {
         out.Byte(0xC1);
         out.Int32(1);
         // Integer codes 1000 then 1002 skip 1001; the type is refused and not kept.
         oneType(out, {1000, 1002}, 0);
         out.Byte(0xC1);
       },
       DatabaseDatStatus::kDamaged, 0},
      {"a code twice",
       [&](auto& out) {
         out.Byte(0xC1);
         out.Int32(1);
         // The same text code twice is refused.
         oneType(out, {2000, 2000}, 0);
         out.Byte(0xC1);
       },
       DatabaseDatStatus::kDamaged, 0},
      {"a text longer than the data",
       [&](auto& out) {
         out.Byte(0xC1);
         out.Int32(1);
         oneType(out, {2000}, 1);
         // A text length of 1000 with only two bytes left must fail rather than read past the
         // data.
         out.Int32(1000);
         out.Bytes("ab");
       },
       DatabaseDatStatus::kDamaged, 0},
      {"no end byte",
       [&](auto& out) {
         out.Byte(0xC1);
         out.Int32(1);
         oneType(out, {1000}, 1);
         // One entry holding the int 5, then the data ends: the type is complete and kept, but the
         // missing end byte makes the read damaged.
         out.Int32(5);
       },
       DatabaseDatStatus::kDamaged, 1},
  };
  for (const Case& c : cases) {
    zark::test::ByteWriter body;
    c.body(body);
    Database db;
    const DatabaseDatResult result =
        ReadDatabaseDatBytes(db, zark::test::WriteDataFile(DatabaseDatHeader(), body.Data()), "");
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(db.types.size(), c.typesKept) << c.what;
  }
}

TEST_F(DatabaseFilesTest, EveryCutOfAFileFailsCleanly) {
  const DatabaseContents contents = EveryFieldKind();
  const auto header = DatabaseDatHeader(DataFileForm::kPlain, true);
  // The dat is written scrambled while the project uses a plain header; the project prefixes below
  // are read with the form the whole dat reports.
  const Bytes dat = WriteDatabaseDat(contents, DatabaseDatHeader(DataFileForm::kScrambled, true));
  const Bytes project = WriteDatabaseProject(contents, header);
  // Every strict prefix of the dat, from zero bytes up, must end in a status other than kRead.
  for (std::size_t size = 0; size < dat.size(); ++size) {
    Database db;
    const DatabaseDatResult result =
        ReadDatabaseDatBytes(db, Bytes(dat.begin(), dat.begin() + size), "");
    EXPECT_NE(result.status, DatabaseDatStatus::kRead) << size;
  }
  DatabaseDatResult whole;
  {
    Database db;
    whole = ReadDatabaseDatBytes(db, dat, "");
    ASSERT_EQ(whole.status, DatabaseDatStatus::kRead);
  }
  // Every strict prefix of the project must fail and leave a failure message.
  for (std::size_t size = 0; size < project.size(); ++size) {
    Database db;
    std::string failure;
    EXPECT_FALSE(ReadDatabaseProjectBytes(db, Bytes(project.begin(), project.begin() + size),
                                          whole.form, failure))
        << size;
    EXPECT_FALSE(failure.empty());
  }
}

TEST_F(DatabaseFilesTest, ProjectListsLongerThanTheirLimitsAreDamaged) {
  struct Case {
    const char* what;
    std::function<void(DatabaseTypeContents&)> change;
  };
  // The limits checked are 100 setting bytes, and no per-field list longer than the type's field
  // count.
  const Case cases[] = {
      {"101 setting bytes", [](auto& type) { type.settingBytes.assign(101, 0); }},
      {"more setting texts than fields", [](auto& type) { type.settingTexts.resize(7); }},
      {"more option lists than fields", [](auto& type) { type.optionTexts.resize(7); }},
      {"more value lists than fields", [](auto& type) { type.optionValues.resize(7); }},
      {"more defaults than fields", [](auto& type) { type.defaults.resize(7); }},
  };
  for (const Case& c : cases) {
    DatabaseContents contents = EveryFieldKind();
    // Only the second type is changed, so the first type's definition is complete before the
    // damaged one is reached.
    c.change(contents.types[1]);
    Database db;
    DatabaseDatResult result;
    EXPECT_FALSE(Read(WriteDatabaseDat(contents), WriteDatabaseProject(contents), db, &result))
        << c.what;
    // Definitions read before the damaged type are kept: here, one.
    EXPECT_EQ(db.definitions.size(), 1u) << "the complete definitions stay: " << c.what;
  }
}

// Makes the temporary folder the current directory from SetUp to TearDown, so relative data paths
// resolve inside it.
class DatabaseLoadTest : public DatabaseFilesTest {
 protected:
  void SetUp() override {
    DatabaseFilesTest::SetUp();
    cwd_.emplace(dir_.Path());
  }
  void TearDown() override {
    // The current directory is restored before the base TearDown. As a member declared after dir_,
    // cwd_ is also destroyed before dir_.
    cwd_.reset();
    DatabaseFilesTest::TearDown();
  }
  zark::test::TempDir dir_;
  std::optional<zark::test::ScopedCurrentDir> cwd_;
};

TEST_F(DatabaseLoadTest, LoadsBothFilesFromTheDataFolder) {
  const DatabaseContents contents = EveryFieldKind();
  // gDataFolder is placed in front of the requested name, so both files must sit under Other/.
  gDataFolder = "Other/";
  dir_.Write("Other/BasicData/DataBase.dat", zark::test::AsText(WriteDatabaseDat(contents)));
  dir_.Write("Other/BasicData/DataBase.project",
             zark::test::AsText(WriteDatabaseProject(contents)));
  Database db;
  ASSERT_TRUE(LoadDatabase(db, "BasicData/DataBase"));
  ExpectReadAsWritten(db, contents);
  // A successful load must not reach the program-end hook.
  EXPECT_TRUE(gCaughtEnds.empty());
}

TEST_F(DatabaseLoadTest, AMissingFileShowsItsPathAndEndsTheProgram) {
  const DatabaseContents contents = EveryFieldKind();
  for (const std::string missing : {".dat", ".project"}) {
    gCaughtEnds.clear();
    // The pair is rewritten each time because the previous pass removed one file; the empty folder
    // argument places them under Data/.
    zark::test::WriteDatabaseFiles(dir_, "", "BasicData/DataBase", contents);
    std::filesystem::remove(dir_.Path() / ("Data/BasicData/DataBase" + missing));
    testing::internal::CaptureStderr();
    Database db;
    EXPECT_FALSE(LoadDatabase(db, "BasicData/DataBase"));
    const std::string box = testing::internal::GetCapturedStderr();
    EXPECT_NE(box.find("[読み込みエラー] データベースファイル読み込みに失敗"), std::string::npos)
        << box;
    // The box must show the full path of the missing file, ending the line.
    EXPECT_NE(box.find("Data/BasicData/DataBase" + missing + "\n"), std::string::npos) << box;
    // Exactly one program end, with code 1.
    EXPECT_EQ(gCaughtEnds, std::vector<int>{1});
  }
}

TEST_F(DatabaseLoadTest, AWrongEndByteShowsTheDamagedBoxAndKeepsTheTypesRead) {
  DatabaseContents contents = EveryFieldKind();
  // 0x42 is not accepted as an end byte, so the dat read counts as damaged.
  contents.endByte = 0x42;
  zark::test::WriteDatabaseFiles(dir_, "", "BasicData/SysDataBase", contents);
  testing::internal::CaptureStderr();
  Database db;
  EXPECT_FALSE(LoadDatabase(db, "BasicData/SysDataBase"));
  const std::string box = testing::internal::GetCapturedStderr();
  EXPECT_NE(box.find("[MsgBox] データベースファイル\nBasicData/SysDataBaseが\n破損している"),
            std::string::npos)
      << box;
  // The three types read before the bad end byte stay, the project is never read, and no program
  // end occurs.
  EXPECT_EQ(db.types.size(), 3u);
  EXPECT_TRUE(db.definitions.empty());
  EXPECT_TRUE(gCaughtEnds.empty());
}

TEST_F(DatabaseLoadTest, AWrongFormatByteFailsSilently) {
  DatabaseContents contents = EveryFieldKind();
  // A bad format byte makes LoadDatabase return false with nothing written to stderr and no types
  // read.
  contents.formatByte = 0xB0;
  zark::test::WriteDatabaseFiles(dir_, "", "BasicData/SysDataBase", contents);
  testing::internal::CaptureStderr();
  Database db;
  EXPECT_FALSE(LoadDatabase(db, "BasicData/SysDataBase"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(db.types.empty());
}

TEST_F(DatabaseLoadTest, ABodyWhoseChecksumFailsIsSetAsideAndEndsTheProgram) {
  const DatabaseContents contents = EveryFieldKind();
  Bytes dat = WriteDatabaseDat(contents, DatabaseDatHeader(DataFileForm::kPlain));
  // Flipping one bit still leaves a body the reader can parse, so only the checksum catches it.
  dat[20] ^= 0x40;  // inside the first type block; the reader still makes sense of it
  dir_.Write("Data/BasicData/DataBase.dat", zark::test::AsText(dat));
  dir_.Write("Data/BasicData/DataBase.project", zark::test::AsText(WriteDatabaseProject(contents)));
  Database db;
  EXPECT_FALSE(LoadDatabase(db, "BasicData/DataBase"));
  // The bad file is renamed with a .broken suffix, then the program end is triggered once and one
  // report names the path.
  EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "Data/BasicData/DataBase.dat.broken"));
  EXPECT_EQ(gCaughtEnds, std::vector<int>{1});
  ASSERT_EQ(zark::test::gCaughtReports.size(), 1u);
  EXPECT_NE(zark::test::gCaughtReports[0].line1.find("Data/BasicData/DataBase.dat"),
            std::string::npos);
}

}  // namespace
