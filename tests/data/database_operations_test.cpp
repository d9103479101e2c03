/*
 * Tests the Database editing methods (insert, remove, copy and reset of entries, and
 * whole-database copy) on a one-type variable database built by hand. MakeVariable fills records
 * and names directly, so each test starts from known numbers. Values reads the single integer of
 * each entry in order. Out-of-range calls are checked to return false or report an error while
 * leaving the entries as they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database.h"
#include "tests/data/database_test_support.h"

namespace {

using zark::test::DatabaseTest;

// A variable database with one type of an integer field (default 9) and a
// text field, entries 0..count-1 holding (e, "e<e>") and named "name<e>".
Database MakeVariable(std::int32_t count) {
  Database db;
  DatabaseTypeData type;
  // The text field comes first, so the default 9 at index 1 of fieldDefaults belongs to the
  // integer field, which is the only value in each record's ints.
  type.fieldCodes = {2000, 1000};
  type.records.clear();
  DatabaseTypeDefinition definition;
  definition.fieldNames = {"text", "number"};
  definition.fieldDefaults = {0, 9};
  definition.dataNames.clear();
  for (std::int32_t e = 0; e < count; ++e) {
    type.records.push_back({{e}, {"e" + std::to_string(e)}});
    definition.dataNames.push_back("name" + std::to_string(e));
  }
  db.types.push_back(type);
  db.definitions.push_back(definition);
  return db;
}

// Integer values of the type's entries in order.
std::vector<std::int32_t> Values(const Database& db) {
  std::vector<std::int32_t> values;
  for (const DatabaseRecord& record : db.types[0].records) values.push_back(record.ints.at(0));
  return values;
}

class DatabaseOperationsTest : public DatabaseTest {};

TEST_F(DatabaseOperationsTest, InsertMakesDefaultEntriesAndKeepsNamesByNumber) {
  Database db = MakeVariable(5);
  // Inserting 2 at 3 gives {0,1,2,9,9,3,4}: new entries take the default 9 and an empty text.
  ASSERT_TRUE(db.InsertDatabaseData(0, 3, 2));
  EXPECT_EQ(Values(db), (std::vector<std::int32_t>{0, 1, 2, 9, 9, 3, 4}));
  EXPECT_EQ(db.types[0].records[3].strings, std::vector<std::string>{""});
  // Names are not shifted: entry 3 keeps the name "name3", and entries beyond the five names give
  // "×NoData".
  EXPECT_EQ(db.GetDatabaseDataName(0, 3, 0), "name3") << "names stay with their numbers";
  EXPECT_EQ(db.GetDatabaseDataName(0, 5, 0), "×NoData");

  Database beyond = MakeVariable(5);
  // Inserting at 8 in a 5-entry type first grows it to 8 with default entries, then inserts 1,
  // giving 9 entries and 8 names.
  ASSERT_TRUE(beyond.InsertDatabaseData(0, 8, 1));
  EXPECT_EQ(Values(beyond), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 9, 9, 9, 9}));
  EXPECT_EQ(beyond.definitions[0].dataNames.size(), 8u) << "the growth appends empty names";
}

TEST_F(DatabaseOperationsTest, InsertStopsAtTheEntryLimit) {
  Database db = MakeVariable(9999);
  // The limit is 10000 entries: 9999 plus 2 is refused and leaves the count unchanged, while 9999
  // plus 1 is allowed.
  EXPECT_FALSE(db.InsertDatabaseData(0, 0, 2));
  EXPECT_EQ(db.GetDatabaseDataCount(0), 9999);
  EXPECT_TRUE(db.InsertDatabaseData(0, 0, 1));
  EXPECT_EQ(db.GetDatabaseDataCount(0), 10000);
  Database small = MakeVariable(5);
  // A position of 9999 would first grow the type to 9999 entries, so 9999 plus 5 passes the limit.
  EXPECT_FALSE(small.InsertDatabaseData(0, 9999, 5)) << "growing to p counts too";
  EXPECT_FALSE(small.InsertDatabaseData(0, -1, 1));
  EXPECT_FALSE(small.InsertDatabaseData(0, 0, -1));
  EXPECT_FALSE(small.InsertDatabaseData(1, 0, 1));
  EXPECT_EQ(small.GetDatabaseDataCount(0), 5);
}

TEST_F(DatabaseOperationsTest, RemoveTakesEntriesOut) {
  Database db = MakeVariable(5);
  // A start equal to the count, a negative start, or a missing type is refused.
  EXPECT_FALSE(db.RemoveDatabaseData(0, 5, 1));
  EXPECT_FALSE(db.RemoveDatabaseData(0, -1, 1));
  EXPECT_FALSE(db.RemoveDatabaseData(1, 0, 1));
  // Removing zero entries succeeds and changes nothing.
  EXPECT_TRUE(db.RemoveDatabaseData(0, 0, 0));
  EXPECT_EQ(Values(db), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(db.RemoveDatabaseData(0, 1, 2));
  EXPECT_EQ(Values(db), (std::vector<std::int32_t>{0, 3, 4}));
  // A count running past the end removes only up to the last entry.
  EXPECT_TRUE(db.RemoveDatabaseData(0, 2, 100)) << "cut at the last entry";
  EXPECT_EQ(Values(db), (std::vector<std::int32_t>{0, 3}));
}

TEST_F(DatabaseOperationsTest, CopyGrowsTheTypeToItsTarget) {
  Database db = MakeVariable(3);
  // Copying entry 0 to 12 grows the type to 13; entries 3 to 11 are filled with defaults, such as
  // the 9 at entry 7.
  ASSERT_TRUE(db.CopyDatabaseData(0, 12, 0));
  ASSERT_EQ(db.GetDatabaseDataCount(0), 13);
  EXPECT_EQ(db.types[0].records[12].strings, std::vector<std::string>{"e0"});
  EXPECT_EQ(db.types[0].records[12].ints, std::vector<std::int32_t>{0});
  EXPECT_EQ(db.types[0].records[7].ints, std::vector<std::int32_t>{9});
  // A target of 10000 is refused, 9999 is allowed; a source of 10000, a negative source or a
  // missing type is refused.
  EXPECT_FALSE(db.CopyDatabaseData(0, 10000, 0));
  EXPECT_TRUE(db.CopyDatabaseData(0, 9999, 1));
  EXPECT_FALSE(db.CopyDatabaseData(0, 0, 10000));
  EXPECT_FALSE(db.CopyDatabaseData(0, 0, -1));
  EXPECT_FALSE(db.CopyDatabaseData(3, 0, 0));
}

TEST_F(DatabaseOperationsTest, InitResetsAnEntryOrReportsWhatIsMissing) {
  Database db = MakeVariable(3);
  // The entry is reset to the field defaults: 9 and an empty text.
  db.InitDatabaseData(0, 1);
  EXPECT_EQ(db.types[0].records[1].ints, std::vector<std::int32_t>{9});
  EXPECT_EQ(db.types[0].records[1].strings, std::vector<std::string>{""});
  const auto missingType = Reports([&] { db.InitDatabaseData(1, 0); });
  ASSERT_EQ(missingType.size(), 1u);
  EXPECT_EQ(missingType[0].line1, "DB初期化:初期化しようとしたタイプ番号1がありません");
  const auto negative = Reports([&] { db.InitDatabaseData(0, -1); });
  ASSERT_EQ(negative.size(), 1u);
  EXPECT_EQ(negative[0].line1, "DB初期化:初期化しようとしたデータ番号 -1 はマイナスです");
  // A negative type and an entry past the end are skipped without any report, and no access error
  // is recorded.
  EXPECT_EQ(Reports([&] {
              db.InitDatabaseData(-1, 0);
              db.InitDatabaseData(0, 3);
            }).size(),
            0u);
  EXPECT_EQ(gDatabaseAccessError, 0);
}

TEST_F(DatabaseOperationsTest, CopyDatabaseIsIndependentOfItsSource) {
  Database source = MakeVariable(2);
  Database copy;
  // The copy must not share storage: later changes to the source don't show in it.
  copy.CopyDatabase(source);
  source.types[0].records[0].ints[0] = 77;
  source.definitions[0].dataNames[0] = "renamed";
  EXPECT_EQ(copy.types[0].records[0].ints[0], 0);
  EXPECT_EQ(copy.definitions[0].dataNames[0], "name0");
}

}  // namespace
