/*
 * Exercises the variable database's save part: SaveDatabase writes a database through both passes
 * of gSaveBuffer, and LoadVariableDatabase reads a part back after gSaveBuffer.BeginRead. The
 * fixture makes a temporary folder the current directory, writes the game's three databases into
 * it and loads them, so gVariableDatabase holds the current game's layout before each test. Loads
 * take type, record and field names and the game's field layout from the variable database's
 * project file, not from the save. Tests feed hand-built parts to check older layouts and
 * versions, cut or empty saves, rereading of the project file on every load, and loads over a full
 * database or over kept room.
 */
#include "data/database_save.h"
#include "common/text_encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/database_loading.h"
#include "platform/system/crt_random.h"
#include "tests/data/database_test_support.h"
#include "tests/support/save_passes.h"

namespace {

using zark::test::DatabaseContents;
using zark::test::DatabaseDatHeader;
using zark::test::MakeDatabase;
using zark::test::MakeDatabaseType;
using zark::test::SavePasses;
using zark::test::WriteInBothSavePasses;
using Bytes = std::vector<std::uint8_t>;

// The game's current variable database: 5 types of 6 fields and 4 entries,
// protected with a seed (0 by default) unlike the user database's 9.
class DatabaseSaveTest : public zark::test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // The current directory moves into the temporary folder before anything is written or loaded,
    // so relative paths such as Data/BasicData/CDataBase.project resolve inside it.
    cwd_.emplace(dir_.Path());
    // current_ mirrors the game's variable database. WriteGame writes it as CDataBase, and tests
    // write save parts from it to get a part whose layout matches the game's.
    current_ = MakeDatabase(5, 6, 4);
    WriteGame(0);
  }
  void TearDown() override {
    // Teardown runs in the reverse order of SetUp: the old directory comes back and the save
    // buffer is released before the base class resets the services.
    cwd_.reset();
    gSaveBuffer.Release();
    DatabaseTest::TearDown();
  }
  // Rewrites all three game databases and reloads them, so a test can change CDataBase's seed or
  // current_ and have both the project file and gVariableDatabase follow. Only CDataBase takes
  // variableSeed; DataBase keeps seed 9.
  void WriteGame(std::uint8_t variableSeed) {
    zark::test::WriteDatabaseFiles(dir_, "", "BasicData/SysDataBase", MakeDatabase(4, 1, 1));
    zark::test::WriteDatabaseFiles(dir_, "", "BasicData/DataBase", MakeDatabase(1, 1, 1),
                                   DatabaseDatHeader(DataFileForm::kProtected, true, {9}));
    zark::test::WriteDatabaseFiles(
        dir_, "", "BasicData/CDataBase", current_,
        DatabaseDatHeader(DataFileForm::kProtected, true, {variableSeed}));
    LoadAllDatabases(false);
  }
  // The save part of the database, through both passes.
  static Bytes Save(const Database& db) {
    // Runs the save in both passes and returns the written bytes together with the size the other
    // pass measured. The next check requires these two to agree.
    SavePasses passes = WriteInBothSavePasses(gSaveBuffer, [&] { EXPECT_TRUE(SaveDatabase(db)); });
    EXPECT_EQ(static_cast<std::int32_t>(passes.bytes.size()), passes.measured);
    return std::move(passes.bytes);
  }

  zark::test::TempDir dir_;
  std::optional<zark::test::ScopedCurrentDir> cwd_;
  DatabaseContents current_;
};

TEST_F(DatabaseSaveTest, ASavedDatabaseReadsBackWithTheGamesNames) {
  // Starts from the live database so the saved layout is the game's. It then changes a name mode,
  // one record's integers and non-ASCII texts, and grows type 3 to 9 records, to show that each
  // change survives.
  Database saved = gVariableDatabase;
  saved.types[1].dataNameMode = 1;
  saved.types[2].records[3] = {{-5, 6, 7}, {"変わった", "", "x"}};
  saved.types[3].records.resize(9, saved.types[3].records[0]);
  const Bytes bytes = Save(saved);
  EXPECT_EQ(bytes[0], 111);
  // Read back as version 140. The load must consume exactly the written bytes, with no overrun.
  gSaveBuffer.BeginRead(bytes, true, 140);
  Database loaded;
  ASSERT_TRUE(LoadVariableDatabase(loaded));
  EXPECT_FALSE(gSaveBuffer.Overrun());
  EXPECT_EQ(gSaveBuffer.Position(), static_cast<std::int32_t>(bytes.size()));
  ASSERT_EQ(loaded.types.size(), saved.types.size());
  for (std::size_t t = 0; t < saved.types.size(); ++t) {
    EXPECT_EQ(loaded.types[t].fieldCodes, saved.types[t].fieldCodes);
    EXPECT_EQ(loaded.types[t].dataNameMode, saved.types[t].dataNameMode);
    ASSERT_EQ(loaded.types[t].records.size(), saved.types[t].records.size());
    for (std::size_t d = 0; d < saved.types[t].records.size(); ++d) {
      EXPECT_EQ(loaded.types[t].records[d].ints, saved.types[t].records[d].ints);
      EXPECT_EQ(loaded.types[t].records[d].strings, saved.types[t].records[d].strings);
    }
  }
  // Names are not in the save part. They come from the game's project file, so the loaded copy
  // still names type 4 and record 2 of type 0 by the game's names.
  EXPECT_EQ(loaded.GetDatabaseTypeName(4), "type4");
  EXPECT_EQ(loaded.GetDatabaseDataName(0, 2, 0), "type0-2");
}

TEST_F(DatabaseSaveTest, TheWriterMatchesTheFormatAndFillsMissingSlots) {
  Database db;
  DatabaseTypeData type;
  // As the expected entry below shows, codes 1000 and 1001 give integer slots and 2000 gives a
  // text slot.
  type.fieldCodes = {1000, 2000, 1001};
  type.dataNameMode = 20003;
  type.records = {{{4}, {}}};  // one integer and no text where two and one are due
  db.types = {type};
  DatabaseContents expected;
  expected.types.push_back({});
  expected.types[0].dataNameMode = 20003;
  expected.types[0].fieldCodes = {1000, 2000, 1001};
  // The short record is padded on save: the missing integer is written as 0 and the missing text
  // as empty, so the bytes equal a save of a full record.
  expected.types[0].entries = {{{4, 0}, {""}}};
  EXPECT_EQ(Save(db), zark::test::WriteDatabaseSavePart(expected));
}

TEST_F(DatabaseSaveTest, AnOldSaveHasItsTextsConvertedAndItsCodesUpgraded) {
  InstallCommonServices();
  DatabaseServices services;
  // Appending "+" makes it visible whether a load ran the text-code upgrade.
  services.upgradeTextCodes = [](std::string_view text) { return std::string(text) + "+"; };
  SetDatabaseServices(services);
  DatabaseContents save = current_;
  save.types[0].entries[0].texts[0] = "アイ";
  const Bytes bytes = zark::test::WriteDatabaseSavePart(save, false);
  struct Case {
    std::int16_t version;
    const char* text;
  };
  // The same bytes are read under two versions. Version 124 gets the upgrade and version 125 does
  // not, while the stored Japanese text comes back in both.
  for (const Case c : {Case{124, "アイ+"}, Case{125, "アイ"}}) {
    gSaveBuffer.BeginRead(bytes, false, c.version);
    Database loaded;
    ASSERT_TRUE(LoadVariableDatabase(loaded));
    // Field 1 has code 2000, the first text slot, so it reads texts[0] of entry 0.
    EXPECT_EQ(loaded.ReadDatabaseString(0, 0, 1), c.text);
  }
}

TEST_F(DatabaseSaveTest, AnOlderLayoutGainsTheTypesAndFieldsOfTheCurrentGame) {
  DatabaseContents old;
  // Three types of 4 fields and 2 entries each, set against the game's 5 types of 6 fields and 4
  // entries.
  for (int t = 0; t < 3; ++t) old.types.push_back(MakeDatabaseType("old", 4, 2));
  old.types[1].entries[1].ints = {-1, -2};
  gSaveBuffer.BeginRead(zark::test::WriteDatabaseSavePart(old), true, 140);
  Database loaded;
  ASSERT_TRUE(LoadVariableDatabase(loaded));
  // The layout comes from the game: 5 types and 5 definitions. Record counts come from the save (2
  // for each saved type), and each added type gets one entry.
  ASSERT_EQ(loaded.GetDatabaseTypeCount(), 5);
  ASSERT_EQ(loaded.definitions.size(), 5u);
  for (std::int32_t t = 0; t < 5; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(loaded.types[static_cast<std::size_t>(t)].fieldCodes,
              (std::vector<std::int32_t>{1000, 2000, 1001, 2001, 1002, 2002}));
    EXPECT_EQ(loaded.GetDatabaseDataCount(t), t < 3 ? 2 : 1);
    // Field 4 is absent from every saved type, so each type's first entry takes the game's default
    // there.
    EXPECT_EQ(loaded.ReadDatabaseInt(t, 0, 4), 28) << "the new integer field's default";
    EXPECT_EQ(loaded.ReadDatabaseString(t, 0, 5), "");
  }
  // Fields 0 and 2 are the first and second integer slots, so the saved ints {-1, -2} come back
  // through them. Field 3 keeps its saved text.
  EXPECT_EQ(loaded.ReadDatabaseInt(1, 1, 0), -1) << "saved fields keep their values";
  EXPECT_EQ(loaded.ReadDatabaseInt(1, 1, 2), -2);
  EXPECT_EQ(loaded.ReadDatabaseString(1, 1, 3), "e1t1");
  EXPECT_EQ(loaded.ReadDatabaseInt(4, 0, 0), 0) << "a new type's entry holds the defaults";
  EXPECT_EQ(loaded.ReadDatabaseInt(4, 0, 2), 14);
  EXPECT_EQ(loaded.GetDatabaseFieldName(1, 5), "f5");
  // Every record ends with 3 integer and 3 text slots, padded to the game's 6 fields.
  for (const DatabaseTypeData& type : loaded.types) {
    for (const DatabaseRecord& record : type.records) {
      EXPECT_EQ(record.ints.size(), 3u);
      EXPECT_EQ(record.strings.size(), 3u);
    }
  }
}

TEST_F(DatabaseSaveTest, ASaveWithoutTypesLeavesTheVariableDatabaseEmpty) {
  Bytes bytes = zark::test::WriteDatabaseSavePart(DatabaseContents{});
  bytes[0] = 7;  // any marker reads like 111
  gSaveBuffer.BeginRead(bytes, true, 140);
  Database loaded;
  ASSERT_TRUE(LoadVariableDatabase(loaded));
  EXPECT_TRUE(loaded.types.empty());
  // Reading from a database with no types yields an access report instead of a value.
  EXPECT_EQ(Reports([&] { loaded.ReadDatabaseInt(0, 0, 0); }).at(0).line1,
            "【DBアクセスエラー】 対象のセーブデータ内に可変DBが存在しません！");
}

TEST_F(DatabaseSaveTest, ACutSaveSetsTheOverrunFlagAndLeavesTheDatabaseAsItWas) {
  const Bytes bytes = zark::test::WriteDatabaseSavePart(current_);
  // Every prefix of a valid part, from empty to one byte short, is read. Each prefix sets the
  // overrun flag and must leave the copy of the live database unchanged: its five types and the
  // value 301.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    gSaveBuffer.BeginRead(Bytes(bytes.begin(), bytes.begin() + size), true, 140);
    Database loaded = gVariableDatabase;
    // The result is true once 5 bytes are present and false for shorter cuts. Either way the
    // contents stay as they were.
    EXPECT_EQ(LoadVariableDatabase(loaded), size >= 5) << size;
    EXPECT_TRUE(gSaveBuffer.Overrun()) << size;
    EXPECT_EQ(loaded.types.size(), 5u);
    EXPECT_EQ(loaded.ReadDatabaseInt(0, 3, 2), 301) << size;
  }
  // The marker followed by a type count of 0x7FFFFFFF: the load still returns true, with the
  // overrun flag set, as for a cut after the count.
  Bytes huge = {111, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
  gSaveBuffer.BeginRead(huge, true, 140);
  Database loaded;
  EXPECT_TRUE(LoadVariableDatabase(loaded));
  EXPECT_TRUE(gSaveBuffer.Overrun());
}

TEST_F(DatabaseSaveTest, TheProjectFileIsReadWithTheVariableDatabasesOwnSeed) {
  // For each seed, CDataBase is rewritten with that seed and reloaded. The load must then read
  // type 3's name from that project file.
  for (const std::uint8_t seed : {0, 77, 255}) {
    WriteGame(seed);
    gSaveBuffer.BeginRead(zark::test::WriteDatabaseSavePart(current_), true, 140);
    Database loaded;
    ASSERT_TRUE(LoadVariableDatabase(loaded));
    EXPECT_EQ(loaded.GetDatabaseTypeName(3), "type3") << static_cast<int>(seed);
  }
}

// Each load reads the ".project" file as it stands: a change between two
// loads shows, and a load leaves the generator where descrambling the file's
// bytes leaves it, whether the bytes changed or not.
TEST_F(DatabaseSaveTest, EveryLoadSeesTheProjectFileAsItIsNow) {
  WriteGame(77);
  const Bytes part = zark::test::WriteDatabaseSavePart(current_);
  // The names repeat and alternate, so the test covers loads after an unchanged file and loads
  // after a changed one.
  for (const char* name : {"first", "first", "second name", "second name", "first"}) {
    SCOPED_TRACE(name);
    // Only the project file changes between loads. part stays the same bytes, so the name that is
    // read can only come from the file.
    current_.types[3].name = name;
    zark::test::WriteDatabaseFiles(dir_, "", "BasicData/CDataBase", current_,
                                   DatabaseDatHeader(DataFileForm::kProtected, true, {77}));
    gSaveBuffer.BeginRead(part, true, 140);
    Database loaded;
    ASSERT_TRUE(LoadVariableDatabase(loaded));
    EXPECT_EQ(loaded.GetDatabaseTypeName(3), name);
    EXPECT_EQ(loaded.GetDatabaseTypeName(2), "type2");
    // Takes the generator's next value after the load, then replays it: seeding with 77 and
    // drawing one value per byte of the project file must reach that same value. This shows the
    // load seeded with 77 and drew exactly that many values.
    const int next = CrtRand();
    CrtSrand(77);
    const auto projectSize =
        std::filesystem::file_size(dir_.Path() / "Data/BasicData/CDataBase.project");
    for (std::uintmax_t i = 0; i < projectSize; ++i) (void)CrtRand();
    EXPECT_EQ(CrtRand(), next);
  }
}

// A load over a database that holds types and definitions (the live one, as
// an applied load reads it) gives the types and definitions a load into an
// empty database gives, and keeps the rest of the record as it was.
TEST_F(DatabaseSaveTest, ALoadOverAFullDatabaseReplacesItsContentsAndKeepsTheRest) {
  const Bytes part = zark::test::WriteDatabaseSavePart(current_);
  gSaveBuffer.BeginRead(part, true, 140);
  Database empty;
  // A load into an empty database gives the reference result.
  ASSERT_TRUE(LoadVariableDatabase(empty));

  // full starts as the live database and then grows: type 0 to 40 records, a sixth type and a
  // changed definition name. Its kind, database pointers and project seed are set to values the
  // load must not touch.
  Database full = gVariableDatabase;
  full.types[0].records.resize(40, full.types[0].records[0]);
  full.types.push_back(full.types[1]);
  full.definitions[2].name = "held before";
  full.kind = kDatabaseKindUser;
  full.systemDatabase = &gSystemDatabase;
  full.userDatabase = &gUserDatabase;
  full.variableDatabase = nullptr;
  full.projectSeed = 33;
  gSaveBuffer.BeginRead(part, true, 140);
  ASSERT_TRUE(LoadVariableDatabase(full));

  // Kind, the three database pointers and the project seed pass through the load unchanged.
  EXPECT_EQ(full.kind, kDatabaseKindUser);
  EXPECT_EQ(full.systemDatabase, &gSystemDatabase);
  EXPECT_EQ(full.userDatabase, &gUserDatabase);
  EXPECT_EQ(full.variableDatabase, nullptr);
  EXPECT_EQ(full.projectSeed, 33);
  // Types and definitions equal the empty load's, so the extra type, the extra records and the
  // held name are all gone.
  ASSERT_EQ(full.types.size(), empty.types.size());
  for (std::size_t t = 0; t < empty.types.size(); ++t) {
    EXPECT_EQ(full.types[t].fieldCodes, empty.types[t].fieldCodes);
    ASSERT_EQ(full.types[t].records.size(), empty.types[t].records.size()) << t;
    for (std::size_t d = 0; d < empty.types[t].records.size(); ++d) {
      EXPECT_EQ(full.types[t].records[d].ints, empty.types[t].records[d].ints);
      EXPECT_EQ(full.types[t].records[d].strings, empty.types[t].records[d].strings);
    }
  }
  ASSERT_EQ(full.definitions.size(), empty.definitions.size());
  for (std::size_t t = 0; t < empty.definitions.size(); ++t) {
    EXPECT_EQ(full.definitions[t].name, empty.definitions[t].name);
    EXPECT_EQ(full.definitions[t].dataNames, empty.definitions[t].dataNames);
    EXPECT_EQ(full.definitions[t].fieldNames, empty.definitions[t].fieldNames);
  }
}

// Every value of two databases' types and definitions.
void ExpectSameTypesAndDefinitions(const Database& got, const Database& want) {
  // An ASSERT here returns only from this helper, so the calling test keeps running its later
  // checks.
  ASSERT_EQ(got.types.size(), want.types.size());
  for (std::size_t t = 0; t < want.types.size(); ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(got.types[t].fieldCodes, want.types[t].fieldCodes);
    EXPECT_EQ(got.types[t].dataNameMode, want.types[t].dataNameMode);
    ASSERT_EQ(got.types[t].records.size(), want.types[t].records.size());
    for (std::size_t d = 0; d < want.types[t].records.size(); ++d) {
      EXPECT_EQ(got.types[t].records[d].ints, want.types[t].records[d].ints) << d;
      EXPECT_EQ(got.types[t].records[d].strings, want.types[t].records[d].strings) << d;
    }
  }
  ASSERT_EQ(got.definitions.size(), want.definitions.size());
  for (std::size_t t = 0; t < want.definitions.size(); ++t) {
    SCOPED_TRACE(t);
    const DatabaseTypeDefinition& a = got.definitions[t];
    const DatabaseTypeDefinition& b = want.definitions[t];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.memo, b.memo);
    EXPECT_EQ(a.dataNames, b.dataNames);
    EXPECT_EQ(a.fieldNames, b.fieldNames);
    EXPECT_EQ(a.fieldSettingBytes, b.fieldSettingBytes);
    EXPECT_EQ(a.fieldSettingTexts, b.fieldSettingTexts);
    EXPECT_EQ(a.fieldOptionTexts, b.fieldOptionTexts);
    EXPECT_EQ(a.fieldOptionValues, b.fieldOptionValues);
    EXPECT_EQ(a.fieldDefaults, b.fieldDefaults);
  }
}

// A load reads over the room a dropped database left (its types, entries,
// texts and definitions) and gives exactly what a load without room gives:
// for saves with more or fewer types, entries, slots and longer or shorter
// texts than the room, and for a cut save, which leaves the database as it
// was either way.
TEST_F(DatabaseSaveTest, ALoadOverKeptRoomGivesWhatALoadWithoutRoomGives) {
  // Appends 40 'L's to every text and sets every type's name mode, making rooms and saves with
  // longer texts.
  const auto withLongTexts = [](DatabaseContents contents, std::int32_t mode) {
    for (auto& type : contents.types) {
      type.dataNameMode = mode;
      for (auto& entry : type.entries) {
        for (std::string& text : entry.texts) text += std::string(40, 'L');
      }
    }
    return contents;
  };
  DatabaseContents noMarker = MakeDatabase(5, 6, 4);
  // With type 1's marker cleared, the save part writes that type's block without its marker.
  noMarker.types[1].marker = 0;
  struct Case {
    const char* what;
    DatabaseContents room;
    DatabaseContents saved;
    bool cut = false;
    // The ".project" file changes before each load, so that each reads it.
    bool projectChanges = false;
  };
  const Case cases[] = {
      {"room of more types, fields and entries", MakeDatabase(8, 11, 9), MakeDatabase(5, 6, 4)},
      {"room of fewer", MakeDatabase(2, 3, 1), MakeDatabase(6, 6, 7)},
      {"long texts and name modes in the room", withLongTexts(MakeDatabase(5, 6, 4), 1),
       MakeDatabase(5, 5, 4)},
      {"long texts saved over short ones", MakeDatabase(5, 6, 4),
       withLongTexts(MakeDatabase(5, 6, 6), 0)},
      {"a type block without its marker", withLongTexts(MakeDatabase(5, 6, 4), 2), noMarker},
      {"no types saved", MakeDatabase(5, 6, 4), MakeDatabase(0, 0, 0)},
      {"a cut save", MakeDatabase(8, 11, 9), MakeDatabase(5, 6, 4), true},
      {"a changed project file", MakeDatabase(8, 11, 9), MakeDatabase(5, 6, 4), false, true},
  };
  const auto writeProject = [&](const char* typeName) {
    current_.types[3].name = typeName;
    zark::test::WriteDatabaseFiles(dir_, "", "BasicData/CDataBase", current_,
                                   DatabaseDatHeader(DataFileForm::kProtected, true, {0}));
  };
  // A one-type part, loaded only to make a whole load into scratch.
  const Bytes small = zark::test::WriteDatabaseSavePart(MakeDatabase(1, 1, 1));
  // A whole load into an empty database takes whatever room was kept and
  // leaves none.
  const auto useUpRoom = [&] {
    gSaveBuffer.BeginRead(small, true, 140);
    Database scratch;
    ASSERT_TRUE(LoadVariableDatabase(scratch));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes part = zark::test::WriteDatabaseSavePart(c.saved);
    // Dropping the last 7 bytes gives a cut save, which must set the overrun flag in both loads.
    if (c.cut) part.resize(part.size() - 7);
    const auto load = [&](Database& database) {
      gSaveBuffer.BeginRead(part, true, 140);
      const bool result = LoadVariableDatabase(database);
      EXPECT_EQ(gSaveBuffer.Overrun(), c.cut);
      return result;
    };
    // When the project file changes, it reads "other" when the room is used up and "read again"
    // before the measured load. The load must therefore reread the file rather than reuse the
    // earlier read.
    if (c.projectChanges) writeProject("other");
    useUpRoom();
    if (c.projectChanges) writeProject("read again");
    // plain is the reference: a load over the live database with no room kept.
    Database plain = gVariableDatabase;
    const bool plainResult = load(plain);

    if (c.projectChanges) writeProject("other");
    useUpRoom();
    // The room's save is loaded into dropped, which is then handed to KeepDatabaseRoom so the next
    // load reads over what it leaves.
    gSaveBuffer.BeginRead(zark::test::WriteDatabaseSavePart(c.room), true, 140);
    Database dropped;
    ASSERT_TRUE(LoadVariableDatabase(dropped));
    KeepDatabaseRoom(std::move(dropped));
    if (c.projectChanges) writeProject("read again");
    Database overRoom = gVariableDatabase;
    // The load over the room must return the same result as plain and produce the same types and
    // definitions.
    EXPECT_EQ(load(overRoom), plainResult);
    ExpectSameTypesAndDefinitions(overRoom, plain);
    // A cut save leaves the database as the live one was, with or without room.
    if (c.cut) ExpectSameTypesAndDefinitions(overRoom, gVariableDatabase);
    if (c.projectChanges) {
      EXPECT_EQ(overRoom.GetDatabaseTypeName(3), "read again");
    }
  }
}

TEST_F(DatabaseSaveTest, AMissingProjectFileEndsTheProgram) {
  // With the project file gone, the load returns false and names the file on stderr. It also calls
  // the endProgram service once with code 1, which the fixture records instead of ending the
  // program.
  std::filesystem::remove(dir_.Path() / "Data/BasicData/CDataBase.project");
  gSaveBuffer.BeginRead(zark::test::WriteDatabaseSavePart(current_), true, 140);
  testing::internal::CaptureStderr();
  Database loaded;
  EXPECT_FALSE(LoadVariableDatabase(loaded));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Data/BasicData/CDataBase.project"),
            std::string::npos);
  EXPECT_EQ(zark::test::gCaughtEnds, std::vector<int>{1});
}

}  // namespace
