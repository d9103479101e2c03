/*
 * Tests LoadAllDatabases on a temporary game folder holding the system, user and variable
 * databases, plus the name index built over them and ShiftDatabaseIndices. The fixture writes all
 * three with MakeDatabase in SetUp. Some tests change those contents and call Write again before
 * reloading. The loaded databases and their tables are globals, so each test reads them back
 * through the gSystemDatabase, gUserDatabase and gVariableDatabase objects and the index maps.
 */
#include "data/database_loading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/database_name_index.h"
#include "data/database_save.h"
#include "tests/data/database_test_support.h"

namespace {

using zark::test::DatabaseContents;
using zark::test::DatabaseDatHeader;
using zark::test::MakeDatabase;
using zark::test::MakeDatabaseType;

// A game folder with the three databases: the system database with four
// types of 2 entries, the user database protected with seed 5, the variable
// database protected with seed 200 and stored in the game's code page.
class DatabaseLoadingTest : public zark::test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    cwd_.emplace(dir_.Path());
    system_ = MakeDatabase(4, 3, 2);
    user_ = MakeDatabase(2, 2, 3);
    // A repeated type name and a repeated entry name check that the index keeps the lowest number.
    user_.types[1].name = user_.types[0].name;  // two types of one name
    user_.types[0].dataNames[2] = user_.types[0].dataNames[0];
    // Mode 1 makes the second user type be indexed by each entry's first text, not by its data
    // name.
    user_.types[1].dataNameMode = 1;
    variable_ = MakeDatabase(3, 4, 6);
    // A Japanese name in a file stored in the code page shows the texts are converted on load.
    variable_.types[2].name = "変数";
    Write();
  }
  void TearDown() override {
    cwd_.reset();
    DatabaseTest::TearDown();
  }
  void Write() {
    zark::test::WriteDatabaseFiles(dir_, "", "BasicData/SysDataBase", system_);
    zark::test::WriteDatabaseFiles(dir_, "", "BasicData/DataBase", user_,
                                   DatabaseDatHeader(DataFileForm::kProtected, true, {5}));
    zark::test::WriteDatabaseFiles(dir_, "", "BasicData/CDataBase", variable_,
                                   DatabaseDatHeader(DataFileForm::kProtected, false, {200}));
  }

  zark::test::TempDir dir_;
  std::optional<zark::test::ScopedCurrentDir> cwd_;
  DatabaseContents system_, user_, variable_;
};

TEST_F(DatabaseLoadingTest, LoadsTheThreeDatabasesWithSpareSoundEntriesAndTables) {
  // false: the variable database is reloaded from its file, not kept.
  LoadAllDatabases(false);
  EXPECT_EQ(gSystemDatabase.kind, kDatabaseKindSystem);
  EXPECT_EQ(gUserDatabase.kind, kDatabaseKindUser);
  EXPECT_EQ(gVariableDatabase.kind, kDatabaseKindVariable);
  EXPECT_EQ(gSystemDatabase.GetDatabaseDataCount(0), 2);
  // System types 1 to 3 go from 2 to 12 entries: ten spare entries holding the field defaults (14
  // in field 2) and empty texts.
  for (std::int32_t t = 1; t <= 3; ++t) {
    EXPECT_EQ(gSystemDatabase.GetDatabaseDataCount(t), 12);
    EXPECT_EQ(gSystemDatabase.ReadDatabaseInt(t, 11, 2), 14) << "the field default";
    EXPECT_EQ(gSystemDatabase.ReadDatabaseString(t, 11, 1), "");
  }
  std::array<std::int32_t, 3> base{}, counter{7, 7, 7};
  // base gets the entry counts from before the spare entries were added (2), and the counters are
  // zeroed.
  ResetSystemSoundCounts(base, counter);
  EXPECT_EQ(base, (std::array<std::int32_t, 3>{2, 2, 2}));
  EXPECT_EQ(counter, (std::array<std::int32_t, 3>{0, 0, 0}));
  // The global seed comes from the user database (5), not the variable database (200).
  EXPECT_EQ(gDatabaseProjectSeed, 5);
  EXPECT_EQ(gUserDatabase.GetDatabaseDataName(0, 1, 0), "type0-1");
  EXPECT_EQ(gVariableDatabase.GetDatabaseTypeName(2), "変数") << "code page texts converted";
  // The variable tables hold each type's entry count, its field kinds and its field defaults.
  EXPECT_EQ(gVariableDatabaseDataCounts, (std::vector<std::int32_t>{6, 6, 6}));
  EXPECT_EQ(gVariableDatabaseFieldKinds[1], (std::vector<std::int32_t>{1, 2, 1, 2}));
  EXPECT_EQ(gVariableDatabaseFieldDefaults[1], (std::vector<std::int32_t>{0, 0, 14, 0}));
  EXPECT_TRUE(gVariableDatabaseFileForm.projectScrambled);
  EXPECT_EQ(gVariableDatabaseFileForm.projectSeed, 200);
  EXPECT_TRUE(zark::test::gCaughtReports.empty());
}

TEST_F(DatabaseLoadingTest, KeepingTheVariableDatabaseKeepsItsContentsAndTables) {
  // With true on the second load, the variable database edited in memory and its tables survive,
  // while the system database is reread from the changed files.
  LoadAllDatabases(false);
  ASSERT_TRUE(gVariableDatabase.WriteDatabaseInt(0, 0, 0, 4242));
  variable_ = MakeDatabase(1, 1, 1);
  system_.types[0].entries.pop_back();
  Write();
  LoadAllDatabases(true);
  EXPECT_EQ(gSystemDatabase.GetDatabaseDataCount(0), 1);
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(0, 0, 0), 4242);
  EXPECT_EQ(gVariableDatabaseDataCounts.size(), 3u);
}

TEST_F(DatabaseLoadingTest, ASystemDatabaseWithoutSoundListsReportsThemAndGoesOn) {
  // Two system types with one entry each: the load reports the missing types and still adds the
  // spare entries to type 1, going from 1 to 11.
  system_ = MakeDatabase(2, 1, 1);
  Write();
  const auto reports = Reports([] { LoadAllDatabases(false); });
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].line1,
            "このDBにタイプ2は存在しません、対象DBを間違えていないかご確認下さい");
  EXPECT_EQ(gSystemDatabase.GetDatabaseDataCount(1), 11);
}

TEST_F(DatabaseLoadingTest, TheNameIndexMapsNamesToTheLowestNumbers) {
  LoadAllDatabases(false);
  BuildDatabaseNameIndex();
  // Building the index also links the user database to the system one, and the variable database
  // to the user one.
  EXPECT_EQ(gUserDatabase.systemDatabase, &gSystemDatabase);
  EXPECT_EQ(gVariableDatabase.userDatabase, &gUserDatabase);
  const DatabaseNameMap& userTypes = gDatabaseTypeNameIndex[kDatabaseNumberUser];
  EXPECT_EQ(userTypes.at("type0"), 0) << "two types of one name";
  const DatabaseNameMap& data = gDatabaseDataNameIndex[kDatabaseNumberUser][0];
  EXPECT_EQ(data.at("type0-0"), 0) << "entries 0 and 2 share a name";
  // Entries 0, 1 and 2 with entry 2 named like entry 0 give only two keys, and the shared key maps
  // to 0.
  EXPECT_EQ(data.size(), 2u);
  const DatabaseNameMap& byText = gDatabaseDataNameIndex[kDatabaseNumberUser][1];
  EXPECT_EQ(byText.at("e2t0"), 2) << "mode 1 indexes the first text";
  EXPECT_EQ(gDatabaseFieldNameIndex[kDatabaseNumberVariable][2].at("f3"), 3);
  EXPECT_EQ(gDatabaseTypeNameIndex[kDatabaseNumberSystem].at("type3"), 3);
}

TEST_F(DatabaseLoadingTest, ShiftsMoveAndMarkEntriesAfterInsertsAndRemoves) {
  variable_.types[0] = MakeDatabaseType("big", 2, 10);
  Write();
  LoadAllDatabases(false);
  BuildDatabaseNameIndex();
  // names refers into the global index, so it shows each shift in place.
  const DatabaseNameMap& names = gDatabaseDataNameIndex[kDatabaseNumberVariable][0];
  // Inserting 3 entries at 5: entries 5 and above move up by 3 (5 to 8, 9 to 12) and entry 4
  // stays.
  ShiftDatabaseIndices(kDatabaseNumberVariable, 0, 5, 3);
  EXPECT_EQ(names.at("big-4"), 4);
  EXPECT_EQ(names.at("big-5"), 8);
  EXPECT_EQ(names.at("big-9"), 12);
  // The index is rebuilt so the removal starts from the original numbers.
  BuildDatabaseNameIndex();
  // Removing 2 entries at 5: entries 5 and 6 become -1 and entry 7 moves down to 5.
  ShiftDatabaseIndices(kDatabaseNumberVariable, 0, 5, -2);
  EXPECT_EQ(names.at("big-4"), 4);
  EXPECT_EQ(names.at("big-5"), -1);
  EXPECT_EQ(names.at("big-6"), -1);
  EXPECT_EQ(names.at("big-7"), 5);
  // A type number the index lacks and a database number past the known ones are both ignored
  // without failing.
  ShiftDatabaseIndices(kDatabaseNumberVariable, 9, 0, 1);  // a type the index lacks
  ShiftDatabaseIndices(3, 0, 0, 1);
}

}  // namespace
