/*
 * Exercises the Database accessors on small hand-built databases: counts, field kinds, reading and
 * writing int and text cells, type, field and entry names, and resizing a type's entries. Each
 * test runs inside DatabaseTest and uses its Reports helper to collect the reports a call raises,
 * each with three text lines. The cases separate the quiet answers (a cell of the wrong kind, a
 * failed write) from the reported ones (a type, entry or field out of range on a read). Reported
 * reads also set gDatabaseAccessError to 1, which tests reset between calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database.h"
#include "data/database_files.h"
#include "tests/data/database_test_support.h"

namespace {

using zark::test::CaughtReport;
using zark::test::DatabaseTest;

// Type 0: codes 1000 (hp), 2000 (name), 3000 (of no kind); defaults 7, 0, 0;
// three entries. Type 1: one integer field, one entry.
Database MakeSample(std::int32_t kind) {
  Database db;
  db.kind = kind;
  DatabaseTypeData type;
  // Codes 1000, 2000 and 3000 come back from GetDatabaseFieldKind as kinds 1, 2 and 3, so field 0
  // holds integers, field 1 text and field 2 neither; each record has one int slot and one text
  // slot.
  type.fieldCodes = {1000, 2000, 3000};
  // Entry d gets the int d*10 and the text "n<d>", so entry 2 holds 20 and entry 1 reads "n1"
  // below.
  type.records.clear();
  for (std::int32_t d = 0; d < 3; ++d)
    type.records.push_back({{d * 10}, {"n" + std::to_string(d)}});
  db.types.push_back(type);
  DatabaseTypeData second;
  second.fieldCodes = {1000};
  second.records = {{{99}, {}}};
  db.types.push_back(second);
  DatabaseTypeDefinition definition;
  definition.name = "items";
  definition.fieldNames = {"hp", "name", "none"};
  definition.dataNames = {"a", "b", "c"};
  // The default 7 of field 0 is what an out-of-range entry read answers, and what a variable
  // database answers for an entry it does not have.
  definition.fieldDefaults = {7, 0, 0};
  db.definitions.push_back(definition);
  DatabaseTypeDefinition other;
  other.name = "second";
  other.fieldNames = {"x"};
  other.dataNames = {"only"};
  other.fieldDefaults = {3};
  db.definitions.push_back(other);
  return db;
}

class DatabaseAccessTest : public DatabaseTest {};

TEST_F(DatabaseAccessTest, CountsKindsAndCells) {
  Database db = MakeSample(kDatabaseKindUser);
  EXPECT_EQ(db.GetDatabaseTypeCount(), 2);
  EXPECT_EQ(db.GetDatabaseDataCount(0), 3);
  EXPECT_EQ(db.GetDatabaseDataCount(2), -1);
  EXPECT_EQ(db.GetDatabaseDataCount(-1), -1);
  EXPECT_EQ(db.GetDatabaseFieldCount(0), 3);
  EXPECT_EQ(db.GetDatabaseFieldKind(0, 0), 1);
  EXPECT_EQ(db.GetDatabaseFieldKind(0, 1), 2);
  EXPECT_EQ(db.GetDatabaseFieldKind(0, 2), 3);
  EXPECT_EQ(db.GetDatabaseFieldKind(0, 3), -1);
  EXPECT_EQ(db.GetDatabaseFieldKind(5, 0), -1);
  // Arguments run type, entry, field. A cell pointer exists only for an integer field of an
  // existing entry; a text field or a missing entry gives nullptr, and none of these lookups
  // raises a report.
  ASSERT_NE(db.GetDatabaseIntCell(0, 2, 0), nullptr);
  *db.GetDatabaseIntCell(0, 2, 0) = 55;
  EXPECT_EQ(db.ReadDatabaseInt(0, 2, 0), 55);
  EXPECT_EQ(db.GetDatabaseIntCell(0, 2, 1), nullptr);
  EXPECT_EQ(db.GetDatabaseIntCell(0, 3, 0), nullptr);
  EXPECT_EQ(db.ReadDatabaseString(0, 1, 1), "n1");
  EXPECT_TRUE(db.WriteDatabaseString(0, 1, 1, "changed"));
  EXPECT_EQ(db.ReadDatabaseString(0, 1, 1), "changed");
  EXPECT_TRUE(db.WriteDatabaseInt(0, 1, 0, -4));
  EXPECT_EQ(db.ReadDatabaseInt(0, 1, 0), -4);
  EXPECT_TRUE(zark::test::gCaughtReports.empty());
}

TEST_F(DatabaseAccessTest, CellsOfTheWrongKindAnswerWithoutAReport) {
  Database db = MakeSample(kDatabaseKindUser);
  // A cell of the wrong kind reads as 0 or "<<ERROR>>" and refuses writes, without a report;
  // writes to a missing entry or type also just return false, while the same indices on a read are
  // reported.
  EXPECT_EQ(Reports([&] {
              EXPECT_EQ(db.ReadDatabaseInt(0, 0, 1), 0);
              EXPECT_EQ(db.ReadDatabaseInt(0, 0, 2), 0);
              EXPECT_EQ(db.ReadDatabaseString(0, 0, 0), "<<ERROR>>");
              EXPECT_EQ(db.ReadDatabaseString(0, 0, 2), "<<ERROR>>");
              EXPECT_FALSE(db.WriteDatabaseInt(0, 0, 1, 5));
              EXPECT_FALSE(db.WriteDatabaseString(0, 0, 0, "x"));
              EXPECT_FALSE(db.WriteDatabaseInt(0, 9, 0, 5));
              EXPECT_FALSE(db.WriteDatabaseString(-1, 0, 1, "x"));
            }).size(),
            0u);
  // Field 0 of entry 0 already held 0, and the refused write to field 1 did not land in it.
  EXPECT_EQ(db.ReadDatabaseInt(0, 0, 0), 0) << "nothing was stored";
  EXPECT_EQ(db.ReadDatabaseString(0, 0, 1), "n0");
  EXPECT_EQ(gDatabaseAccessError, 0);
}

TEST_F(DatabaseAccessTest, EveryRangeErrorIsReportedWithItsMessage) {
  struct Case {
    std::int32_t kind;
    std::int32_t t, d, f;
    std::int32_t intAnswer;
    std::string textAnswer;
    std::vector<CaughtReport> reports;  // of one read
  };
  const std::string location = "@location";
  // Type and entry errors put the whole message on line1 and the location on line2; field errors
  // put a fixed line1, then the database label, type, entry, field and the type's field count on
  // line2, and the location on line3. An entry error answers the field-0 default 7, the others 0.
  // Kind 5 is not a known kind and gets the "Error DB" label.
  const Case cases[] = {
      {kDatabaseKindUser,
       2,
       0,
       0,
       0,
       "<<ERROR>>",
       {{"【ユーザDB】エラー：存在しないタイプ番号 2 を読みに行っています", location, ""}}},
      {kDatabaseKindSystem,
       -1,
       0,
       0,
       0,
       "<<ERROR>>",
       {{"【システムDB】エラー：存在しないタイプ番号 -1 を読みに行っています", location, ""}}},
      {kDatabaseKindUser,
       0,
       3,
       0,
       7,
       "<<ERROR>>",
       {{"【ユーザDB】エラー：タイプ 0 に存在しないデータ番号 3 を読みに行っています", location,
         ""}}},
      {5,
       0,
       -1,
       0,
       7,
       "<<ERROR>>",
       {{"【Error DB】エラー：タイプ 0 に存在しないデータ番号 -1 を読みに行っています", location,
         ""}}},
      {kDatabaseKindSystem,
       0,
       0,
       3,
       0,
       "<<ERROR>>",
       {{"エラー：存在しない内容番号を読みに行っています",
         "【システムDB】タイプ 0 データ番号0 項目3(Max3種)", location}}},
      {kDatabaseKindVariable,
       0,
       0,
       -1,
       0,
       "<<ERROR>>",
       {{"エラー：存在しない内容番号を読みに行っています",
         "【可変DB】タイプ 0 データ番号0 項目-1(Max3種)", location}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.t << " " << c.d << " " << c.f);
    Database db = MakeSample(c.kind);
    // Cleared before each read so that read's own setting of the flag to 1 is what gets checked.
    gDatabaseAccessError = 0;
    const auto reports =
        Reports([&] { EXPECT_EQ(db.ReadDatabaseInt(c.t, c.d, c.f), c.intAnswer); });
    ASSERT_EQ(reports.size(), c.reports.size());
    for (std::size_t i = 0; i < reports.size(); ++i) {
      EXPECT_EQ(reports[i].line1, c.reports[i].line1);
      EXPECT_EQ(reports[i].line2, c.reports[i].line2);
      EXPECT_EQ(reports[i].line3, c.reports[i].line3);
    }
    EXPECT_EQ(gDatabaseAccessError, 1);
    gDatabaseAccessError = 0;
    EXPECT_EQ(
        Reports([&] { EXPECT_EQ(db.ReadDatabaseString(c.t, c.d, c.f), c.textAnswer); }).size(),
        c.reports.size());
    EXPECT_EQ(gDatabaseAccessError, 1);
  }
}

TEST_F(DatabaseAccessTest, TheVariableDatabaseAnswersBeyondItsEntriesWithoutAReport) {
  Database db = MakeSample(kDatabaseKindVariable);
  EXPECT_EQ(Reports([&] {
              // A variable database answers missing entries with the field default, "" for a text
              // field and "<<ERROR>>" for an integer field read as text; type 1 answers its own
              // default 3.
              EXPECT_EQ(db.ReadDatabaseInt(0, 3, 0), 7) << "the field's default";
              EXPECT_EQ(db.ReadDatabaseString(0, 3, 1), "");
              EXPECT_EQ(db.ReadDatabaseString(0, 3, 0), "<<ERROR>>");
              EXPECT_EQ(db.ReadDatabaseInt(1, 5, 0), 3);
            }).size(),
            0u);
  EXPECT_EQ(gDatabaseAccessError, 0);
}

TEST_F(DatabaseAccessTest, AVariableDatabaseWithoutTypesReportsTheMissingSaveData) {
  Database db;
  // Every call, writes included, raises the same three-line report; the writes still return true
  // but add no types.
  const auto reports = Reports([&] {
    EXPECT_EQ(db.ReadDatabaseInt(0, 0, 0), 0);
    EXPECT_EQ(db.ReadDatabaseString(0, 0, 0), "<<ERROR>>");
    EXPECT_TRUE(db.WriteDatabaseInt(0, 0, 0, 1));
    EXPECT_TRUE(db.WriteDatabaseString(0, 0, 0, "x"));
  });
  ASSERT_EQ(reports.size(), 4u);
  for (const CaughtReport& report : reports) {
    EXPECT_EQ(report.line1, "【DBアクセスエラー】 対象のセーブデータ内に可変DBが存在しません！");
    EXPECT_EQ(report.line2,
              "※Tips:「セーブデータへの書き込み」機能で無から作成したセーブデータには"
              "可変DBが保存されません");
    EXPECT_EQ(report.line3, "@location");
  }
  EXPECT_EQ(gDatabaseAccessError, 1);
  EXPECT_TRUE(db.types.empty());
}

TEST_F(DatabaseAccessTest, NamesOfTypesAndFields) {
  Database db = MakeSample(kDatabaseKindUser);
  EXPECT_EQ(db.GetDatabaseTypeName(1), "second");
  // An out-of-range type or field gives the "×NoData" text rather than a report.
  EXPECT_EQ(db.GetDatabaseTypeName(2), "×NoData");
  EXPECT_EQ(db.GetDatabaseFieldName(0, 1), "name");
  EXPECT_EQ(db.GetDatabaseFieldName(0, 3), "×NoData");
  EXPECT_EQ(db.GetDatabaseFieldName(-1, 0), "×NoData");
  // With English selected the missing-name text goes through TranslateTextUtf8.
  gLanguage = kLanguageEnglish;
  EXPECT_EQ(db.GetDatabaseTypeName(9), TranslateTextUtf8(u"×NoData"));
}

TEST_F(DatabaseAccessTest, DataNamesFollowTheirTypesMode) {
  Database db = MakeSample(kDatabaseKindUser);
  // Types 2 to 4 are copies of type 0.
  for (int i = 0; i < 3; ++i) {
    db.types.push_back(db.types[0]);
    db.definitions.push_back(db.definitions[0]);
  }
  // Mode 0 reads definition dataNames, mode 1 the entry's first text cell, and mode 2 repeats the
  // lookup on the type before. So type 3 answers type 2's entry 2, "c", and type 4 answers record
  // 1's text "n1".
  db.types[3].dataNameMode = 2;
  db.types[4].dataNameMode = 1;
  EXPECT_EQ(db.GetDatabaseDataName(0, 1, 0), "b");
  EXPECT_EQ(db.GetDatabaseDataName(3, 2, 0), "c") << "from type 2";
  EXPECT_EQ(db.GetDatabaseDataName(4, 1, 0), "n1");
  EXPECT_EQ(db.GetDatabaseDataName(0, 3, 0), "×NoData");
  EXPECT_EQ(db.GetDatabaseDataName(0, -1, 0), "×NoData");
  // Type 1 has no text cell, so mode 1 there gives "".
  db.types[1].dataNameMode = 1;
  EXPECT_EQ(db.GetDatabaseDataName(1, 0, 0), "") << "mode 1 without a text field";
  // Type 3 now walks back through type 2 to type 1, which answers "" under mode 1.
  db.types[2].dataNameMode = 2;
  EXPECT_EQ(db.GetDatabaseDataName(3, 0, 0), "") << "back over type 2 to type 1";
  // With types 0 to 3 all in mode 2 the walk runs out at type 0 and ends in "×NoData".
  db.types[0].dataNameMode = 2;
  db.types[1].dataNameMode = 2;
  EXPECT_EQ(db.GetDatabaseDataName(3, 0, 0), "×NoData") << "mode 2 all the way back to type 0";
  db.types[0].dataNameMode = 77;
  EXPECT_EQ(db.GetDatabaseDataName(0, 0, 0), "") << "an unknown mode";
}

TEST_F(DatabaseAccessTest, CrossDatabaseNamesEndInNoDataOrALoopError) {
  Database system = MakeSample(kDatabaseKindSystem);
  Database user = MakeSample(kDatabaseKindUser);
  for (Database* db : {&system, &user}) {
    db->systemDatabase = &system;
    db->userDatabase = &user;
    db->variableDatabase = nullptr;
  }
  // The ten-thousands pick the database (1 system, 2 user, 3 variable) and the rest the type, so
  // 10001 is system type 1 with names {"only"}.
  user.types[0].dataNameMode = 10001;  // system type 1
  EXPECT_EQ(user.GetDatabaseDataName(0, 0, 0), "only");
  EXPECT_EQ(user.GetDatabaseDataName(0, 1, 0), "×NoData") << "beyond the other type's names";
  system.types[0].dataNameMode = 10000;  // itself
  EXPECT_EQ(system.GetDatabaseDataName(0, 0, 0), "×NoData");
  user.types[0].dataNameMode = 10000;  // system type 0, which has the same mode
  EXPECT_EQ(user.GetDatabaseDataName(0, 0, 0), "×NoData");
  system.types[0].dataNameMode = 20000;  // they name each other with different modes
  // User type 0 points at system type 0, which now points back at user type 0 with a different
  // mode, and the walk ends in "×LoopError".
  EXPECT_EQ(user.GetDatabaseDataName(0, 0, 0), "×LoopError");
  user.types[0].dataNameMode = 30000;  // no link
  // The variable database pointer is null here, so mode 30000 answers "".
  EXPECT_EQ(user.GetDatabaseDataName(0, 0, 0), "");
}

TEST_F(DatabaseAccessTest, EnsureDataCutsOrGrowsTheEntriesAndTheirNames) {
  Database db = MakeSample(kDatabaseKindVariable);
  // Growing to 5 pads dataNames with "" and gives the new entries field defaults (7 and "");
  // existing entries keep their values.
  db.EnsureDatabaseData(0, 5);
  ASSERT_EQ(db.GetDatabaseDataCount(0), 5);
  EXPECT_EQ(db.definitions[0].dataNames, (std::vector<std::string>{"a", "b", "c", "", ""}));
  EXPECT_EQ(db.types[0].records[4].ints, std::vector<std::int32_t>{7});
  EXPECT_EQ(db.types[0].records[4].strings, std::vector<std::string>{""});
  EXPECT_EQ(db.types[0].records[2].ints, std::vector<std::int32_t>{20});
  db.EnsureDatabaseData(0, 2);
  EXPECT_EQ(db.GetDatabaseDataCount(0), 2);
  EXPECT_EQ(db.definitions[0].dataNames, (std::vector<std::string>{"a", "b"}));
  // A missing type is reported but leaves gDatabaseAccessError at 0.
  const auto reports = Reports([&] { db.EnsureDatabaseData(2, 4); });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1,
            "このDBにタイプ2は存在しません、対象DBを間違えていないかご確認下さい");
  EXPECT_EQ(gDatabaseAccessError, 0);
}

}  // namespace
