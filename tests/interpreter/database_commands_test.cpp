// The database commands on small command lists: writes and reads by number
// and by name, names and counts, the reset forms, CSV exchange, insert,
// remove and copy, and numbers that would leave their entry's cells.
#include <climits>
#include <cstdlib>

#include "data/database_loading.h"
#include "data/database_name_index.h"
#include "presentation/text_compiler.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::gInterpreterReports;
using zark::test::InterpreterTest;
using zark::test::kStr0;
using zark::test::kVar0;
using zark::test::MakeCommand;
using zark::test::MakeMemoryDatabase;

// Flag bits of the fourth operand as the tests use them: bits 4 and up hold the operator (DbOp),
// bits 8 and up the database code (Code), bit 12 turns the command into a read, and bits 16 to 18
// take the type, entry and field from texts 1 to 3 instead of the numbers.
constexpr std::int32_t kRead = 1 << 12;
constexpr std::int32_t kTypeByName = 1 << 16;
constexpr std::int32_t kDataByName = 1 << 17;
constexpr std::int32_t kFieldByName = 1 << 18;

std::int32_t Code(std::int32_t db) { return db << 8; }
std::int32_t DbOp(std::int32_t op) { return op << 4; }

class DatabaseCommandsTest : public InterpreterTest {
 protected:
  // Both the variable and the user database get the same type names before BuildDatabaseNameIndex
  // runs, so the index sees them; a name set after the build would not be found.
  void SetUp() override {
    InterpreterTest::SetUp();
    for (Database* db : {&gVariableDatabase, &gUserDatabase}) {
      db->definitions[0].name = "Items";
      db->definitions[1].name = "Foes";
      db->definitions[1].dataNames = {"slime", "bat", "ghost"};
    }
    gVariableDatabaseDataCounts = {3, 3};
    BuildDatabaseNameIndex();
    TextCompilerServices services;
    // Texts compiled during a command (\v[0] in a literal, field names) read the variable store
    // through these services, which TearDown removes again.
    services.readVariable = [](int id) { return ReadVariable(gVariableStore, id); };
    services.readStringVariable = [](int id) { return ReadStringVariable(gVariableStore, id); };
    SetTextCompilerServices(services);
  }
  void TearDown() override {
    ClearTextCompilerServices();
    InterpreterTest::TearDown();
  }

  // Runs the commands in one frame of a fresh interpreter.
  void Run(std::vector<EventCommand> commands) {
    // Every list gets a trailing command of code -1, so each test passes only the commands under
    // test.
    commands.push_back(MakeCommand(-1));
    interpreter_.ownCommands = std::move(commands);
    // Neither a map event nor a common event runs the list (both ids -1).
    StartInterpreter(interpreter_, CommandListRef::Own(), -1, -1);
    // The shared step counter starts each Run at 0, so steps from an earlier Run do not count
    // toward this frame.
    gCommandStepCount = 0;
    RunInterpreterFrame(interpreter_);
  }
  std::int32_t Var(std::int32_t id) { return ReadVariable(gVariableStore, id); }
  std::string Str(std::int32_t id) { return ReadStringVariable(gVariableStore, id); }

  EventInterpreter interpreter_;
};

// Builds command 250 with operands type, entry, field, flags and source or target. Text 0 is a
// literal source, and texts 1 to 3 are the type, entry and field names used by the by-name flags.
EventCommand Db(std::int32_t t, std::int32_t d, std::int32_t f, std::int32_t flags,
                std::int32_t var, std::vector<std::string> texts = {}) {
  return MakeCommand(250, {t, d, f, flags, var}, std::move(texts));
}

TEST_F(DatabaseCommandsTest, IntegerOperatorsWriteTheVariableDatabaseCell) {
  struct Case {
    std::int32_t op;
    std::int32_t cell;
    std::int32_t source;
    std::int32_t expected;
  };
  const Case cases[] = {
      {0, 5, 9, 9},
      {1, 1003, 5, 1008},
      {2, 5, 9, -4},
      {3, 6, 7, 42},
      {4, 9, 0, 9},
      {4, INT_MIN, -1, INT_MIN},
      {5, 9, 0, 0},
      {5, INT_MIN, -1, 0},
      {6, 3, 8, 8},
      {7, 3, 8, 3},
      {1, INT_MAX, 1, INT_MIN},
      {8, 3, 8, 3},
  };
  // Each case writes its starting cell first, so no case depends on the one before. Traced: op 1
  // gives 1003+5=1008, op 2 gives 5-9=-4, op 4 with 0 or INT_MIN/-1 leaves the cell, op 5 then
  // gives 0, and INT_MAX+1 wraps to INT_MIN.
  for (const Case& c : cases) {
    gVariableDatabase.WriteDatabaseInt(1, 2, 0, c.cell);
    AssignVariable(gVariableStore, kVar0, c.source);
    // Operand 2000000 names the source variable.
    Run({Db(1, 2, 0, DbOp(c.op), kVar0)});
    EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(1, 2, 0), c.expected) << c.op << " " << c.cell;
  }
  // Division and remainder by zero or by -1 pass without any report.
  EXPECT_TRUE(gInterpreterReports.empty());
}

TEST_F(DatabaseCommandsTest, AWriteNamingAnotherDatabaseStillWritesTheVariableDatabase) {
  // The memory databases hold 1000*type+entry in field 0, so cell (1,2,0) starts at 1002; code 2
  // with operator 1 adds the literal 5 to the variable database only.
  Run({Db(1, 2, 0, Code(2) | DbOp(1), 5)});
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(1, 2, 0), 1007);
  EXPECT_EQ(gUserDatabase.ReadDatabaseInt(1, 2, 0), 1002);
}

TEST_F(DatabaseCommandsTest, TextCellsTakeTextsAndRefuseNumbers) {
  AssignStringVariable(gVariableStore, kStr0, "abc");
  // Field 1 holds text; operator 1 appends, so "t0d2" followed by "abc" gives "t0d2abc".
  Run({Db(0, 1, 1, 0, kStr0), Db(0, 2, 1, DbOp(1), kStr0)});
  EXPECT_EQ(gVariableDatabase.ReadDatabaseString(0, 1, 1), "abc");
  EXPECT_EQ(gVariableDatabase.ReadDatabaseString(0, 2, 1), "t0d2abc");
  // Literal text of string 0, compiled.
  AssignVariable(gVariableStore, kVar0, 77);
  // Flags value 2 takes text 0 as the source and compiles it, so \v[0] becomes 77.
  Run({Db(0, 0, 1, 2, 0, {"v=\\v[0]"})});
  EXPECT_EQ(gVariableDatabase.ReadDatabaseString(0, 0, 1), "v=77");

  const auto reports = Reports([&] {
    // In turn: a literal number into a text cell, a text variable into an integer cell, and a
    // literal text into an integer cell. Each gets its own report, and the integer cell keeps 0.
    Run({Db(0, 0, 1, 0, 5), Db(0, 0, 0, 0, kStr0), Db(0, 0, 0, 2, 0, {"x"})});
  });
  ASSERT_EQ(reports.size(), 3U);
  EXPECT_NE(reports[0].line1.find("ERROR2"), std::string::npos);
  EXPECT_NE(reports[1].line1.find("ERROR1"), std::string::npos);
  EXPECT_NE(reports[2].line1.find("ERROR5"), std::string::npos);
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(0, 0, 0), 0);
}

TEST_F(DatabaseCommandsTest, ReadsByNumberAndByNameFromEachDatabase) {
  for (std::int32_t code : {0, 1, 2}) {
    Run({Db(1, 0, 0, kRead | Code(code), kVar0)});
    EXPECT_EQ(Var(kVar0), 1000) << code;
  }
  // Type "Foes" is 1 and "ghost" is entry 2, so the named read reaches the cell holding 1002.
  Run({Db(0, 0, 0, kRead | Code(2) | kTypeByName | kDataByName | kFieldByName, kVar0,
          {"", "Foes", "ghost", "number"})});
  EXPECT_EQ(Var(kVar0), 1002);
  // The operator also applies to reads: the second read appends "t1d0" to the "t1d1" already in
  // the target.
  Run({Db(1, 1, 1, kRead | Code(0), kStr0), Db(1, 0, 1, kRead | DbOp(1), kStr0)});
  EXPECT_EQ(Str(kStr0), "t1d1t1d0");
}

TEST_F(DatabaseCommandsTest, MissingNamesAreReportedAndStoreNothing) {
  AssignVariable(gVariableStore, kVar0, 9);
  const auto reports = Reports([&] {
    // Each missing name gets one report whose second line is the name itself; the target keeps its
    // 9.
    Run({Db(0, 0, 0, kRead | Code(2) | kTypeByName, kVar0, {"", "Nope", "", ""}),
         Db(1, 0, 0, kRead | Code(2) | kDataByName, kVar0, {"", "", "dragon", ""}),
         Db(1, 0, 0, kRead | Code(2) | kFieldByName, kVar0, {"", "", "", "hp"})});
  });
  ASSERT_EQ(reports.size(), 3U);
  EXPECT_EQ(reports[0].line2, "Nope");
  EXPECT_EQ(reports[1].line2, "dragon");
  EXPECT_EQ(reports[2].line2, "hp");
  EXPECT_EQ(Var(kVar0), 9);
}

TEST_F(DatabaseCommandsTest, KindMismatchesAreReportedWithTheirIds) {
  // kVar0 holds the id of kStr0 and kVar0+1 holds the id of kVar0+2, so the two writes with flags
  // value 1 take their source through those ids.
  AssignVariable(gVariableStore, kVar0, kStr0);
  AssignVariable(gVariableStore, kVar0 + 1, kVar0 + 2);
  const auto reports = Reports([&] {
    // Reads: an integer cell into a text, a text cell into a number.
    Run({Db(1, 2, 0, kRead, kStr0), Db(1, 2, 1, kRead, kVar0 + 3),
         // Writes through a variable holding the source's id.
         Db(1, 2, 0, 1, kVar0), Db(1, 2, 1, 1, kVar0 + 1)});
  });
  ASSERT_EQ(reports.size(), 4U);
  EXPECT_NE(reports[0].line1.find("ERROR6"), std::string::npos);
  // The report names the cell as 1101000200 (type 1, entry 2, field 0); field 1 of the same entry
  // is 1101000201.
  EXPECT_EQ(reports[0].line2, "代入先 3000000 代入元 1101000200");
  EXPECT_NE(reports[1].line1.find("(1101000201を2000003に)"), std::string::npos);
  EXPECT_NE(reports[2].line1.find("ERROR3.5"), std::string::npos);
  EXPECT_EQ(reports[2].line2, "代入先 1101000200");
  EXPECT_NE(reports[3].line1.find("ERROR4"), std::string::npos);
  // None of the refused writes changed the integer cell.
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(1, 2, 0), 1002);
}

TEST_F(DatabaseCommandsTest, NamesAndNumbersOfTypesEntriesAndFields) {
  // An entry and field of -3 ask for a name: both -3 give the type's name, and entry 2 with field
  // -3 gives that entry's name.
  Run({Db(1, -3, -3, kRead | Code(2), kStr0)});
  EXPECT_EQ(Str(kStr0), "Foes");
  Run({Db(1, 2, -3, kRead | Code(2), kStr0)});
  EXPECT_EQ(Str(kStr0), "ghost");
  AssignVariable(gVariableStore, kVar0, 10);
  // With the type named, -3 and -3 give the type's number, 1, added to the 10 already there by
  // operator 1.
  Run({Db(0, -3, -3, kRead | Code(2) | kTypeByName | DbOp(1), kVar0, {"", "Foes", "", ""})});
  EXPECT_EQ(Var(kVar0), 11);
  Run({Db(1, 0, -3, kRead | Code(2) | kDataByName, kVar0, {"", "", "bat", ""})});
  EXPECT_EQ(Var(kVar0), 1);
  // A text target of a number wanted by name stores nothing.
  AssignStringVariable(gVariableStore, kStr0, "keep");
  Run({Db(1, 0, -3, kRead | Code(2) | kDataByName, kStr0, {"", "", "bat", ""})});
  EXPECT_EQ(Str(kStr0), "keep");
  // A name into a number is refused with its report.
  const auto reports = Reports([&] { Run({Db(1, 2, -3, kRead | Code(2), kVar0)}); });
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_NE(reports[0].line1.find("データ名を2000000に"), std::string::npos);
}

// In a field name, \d[n] becomes the field operand plus n: with field 4, \d[1] gives 5 and \d[10]
// gives 14. A form with no closing bracket or no number stays as it is.
TEST_F(DatabaseCommandsTest, FieldNamesCountFromTheFieldOperand) {
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {{"Lv\\d[1]", "Lv5"},    {"\\d[10]x\\d[0]", "14x4"}, {"Lv\\d[1", "Lv\\d[1"},
               {"Lv\\d[]", "Lv\\d[]"}, {"\\d[", "\\d["},           {"plain", "plain"}};
  // Field 4 must exist in the user database's type 0 for its name to be set.
  gUserDatabase.definitions[0].fieldNames.resize(5);
  for (const auto& c : cases) {
    gUserDatabase.definitions[0].fieldNames[4] = c.name;
    Run({Db(0, -3, 4, kRead | Code(2), kStr0)});
    // The name is compiled like every text read.
    EXPECT_EQ(Str(kStr0), CompileMessageText(-1, -1, 0, 0, 0, nullptr, nullptr, 0, c.expected))
        << c.name;
  }
}

TEST_F(DatabaseCommandsTest, CountsOfEntriesAndFields) {
  // The system database gets 24 types of one entry each, except type 2 with 15.
  std::vector<int> counts(24, 1);
  counts[2] = 15;
  gSystemDatabase = MakeMemoryDatabase(kDatabaseKindSystem, counts);
  Run({Db(2, -1, 0, kRead | Code(1), kVar0)});
  EXPECT_EQ(Var(kVar0), 5);
  Run({Db(1, 0, -1, kRead | Code(0), kVar0)});
  EXPECT_EQ(Var(kVar0), 2);
  // Type 7 does not exist under code 2: one report, and the target keeps the 2 from the read
  // before.
  const auto reports = Reports([&] { Run({Db(7, -1, 0, kRead | Code(2), kVar0)}); });
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].line2, "ユーザDB タイプ7");
  EXPECT_EQ(Var(kVar0), 2);
}

TEST_F(DatabaseCommandsTest, NegativeNumbersAreEachReported) {
  // Type, entry and field are all negative, and each gets its own report, in that order.
  const auto reports = Reports([&] { Run({Db(-1, -5, -4, 0, 3)}); });
  ASSERT_EQ(reports.size(), 3U);
  EXPECT_EQ(reports[1].line1, "DB操作：データ番号がマイナスです！ => データ -5");
}

TEST_F(DatabaseCommandsTest, NumbersBeyondTheIdSchemeNeverReachAnotherEntry) {
  // Data 10000 of type 0 and field 100 would form the ids of type 1's cells.
  const auto reports = Reports([&] {
    Run({Db(0, 10000, 0, 0, 55), Db(0, 0, 100, 0, 55), Db(100, 0, 0, 0, 55),
         Db(0, 10000, 0, kRead | Code(2), kVar0)});
  });
  EXPECT_FALSE(reports.empty());
  // The cell ids step by 100 per entry and by 1000000 per type. Entry 10000 of type 0 would be
  // 1000000, the same as type 1's entry 0, yet type 1 still holds 1000, type 0 did not grow, and
  // the refused read leaves 0.
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(1, 0, 0), 1000);
  EXPECT_EQ(gVariableDatabase.GetDatabaseDataCount(0), 3);
  EXPECT_EQ(Var(kVar0), 0);
}

TEST_F(DatabaseCommandsTest, ResetFormsGrowBackAndTakeTheDefaults) {
  // Type 1 shrinks from 3 entries to 1 before the reset.
  gVariableDatabase.RemoveDatabaseData(1, 1, 2);
  gVariableDatabase.WriteDatabaseInt(1, 0, 0, 99);
  gVariableDatabase.WriteDatabaseInt(0, 2, 0, 99);
  // Entry -2 resets the whole type: it grows back to its 3 entries, and field 0 takes 0 rather
  // than the memory database's 1000.
  Run({Db(1, -2, 0, 0, 0)});
  EXPECT_EQ(gVariableDatabase.GetDatabaseDataCount(1), 3);
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(1, 0, 0), 0);
  // Field -2 resets only entry 2 of type 0; entry 1 keeps its 1.
  Run({Db(0, 2, -2, 0, 0)});
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(0, 2, 0), 0);
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(0, 1, 0), 1);
}

TEST_F(DatabaseCommandsTest, AWriteBeyondTheEntriesGrowsTheType) {
  // Entry 7 of a type with 3 entries grows the type to 8 entries.
  Run({Db(0, 7, 0, 0, 42)});
  EXPECT_EQ(gVariableDatabase.GetDatabaseDataCount(0), 8);
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(0, 7, 0), 42);
}

// Builds command 252 with the kind in bits 12 and up. The tests use kind 0 to insert, kind 1 to
// remove and kind 2 to copy, with n as the count or the copy's destination.
EventCommand InsertRemove(std::int32_t t, std::int32_t d, std::int32_t kind, std::int32_t n,
                          std::int32_t code = 0) {
  return MakeCommand(252, {t, d, 0, (kind << 12) | Code(code), n});
}

TEST_F(DatabaseCommandsTest, InsertRemoveAndCopy) {
  gVariableDatabase = MakeMemoryDatabase(kDatabaseKindVariable, {9980, 5});
  // Inserting 50 entries into 9980 stops at 10000 entries, and entry 20 is a fresh 0.
  Run({InsertRemove(0, 0, 0, 50)});
  EXPECT_EQ(gVariableDatabase.GetDatabaseDataCount(0), 10000);
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(0, 20, 0), 0);
  // Removing 10 entries from entry 3 of a 5-entry type removes only the 2 that exist.
  Run({InsertRemove(1, 3, 1, 10)});
  EXPECT_EQ(gVariableDatabase.GetDatabaseDataCount(1), 3);
  // Copying entry 0 to entry 6 grows the 3-entry type to 7 entries, and entry 6 holds 1000.
  Run({InsertRemove(1, 0, 2, 6)});
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(1, 6, 0), 1000);

  const auto reports = Reports([&] {
    // A copy from missing entry 50 and an insert under code 2 are each reported, and the count
    // stays 7.
    Run({InsertRemove(1, 50, 2, 0), InsertRemove(1, 0, 0, 1, 2)});
  });
  ASSERT_EQ(reports.size(), 2U);
  EXPECT_EQ(reports[0].line1, "「このイベント」のID番号のイベントが見つかりません。");
  EXPECT_EQ(reports[0].line2, "@location");
  EXPECT_EQ(gVariableDatabase.GetDatabaseDataCount(1), 7);
}

TEST_F(DatabaseCommandsTest, InsertShiftsTheNameIndex) {
  gVariableDatabase.definitions[1].dataNames = {"slime", "bat", "ghost"};
  BuildDatabaseNameIndex();
  // Two entries inserted at entry 1 move "ghost" from entry 2 to entry 4 in the name index.
  Run({InsertRemove(1, 1, 0, 2)});
  Run({Db(1, 0, -3, kRead | kDataByName, kVar0, {"", "", "ghost", ""})});
  EXPECT_EQ(Var(kVar0), 4);
}

// A removed entry's name stays in the index with number -1: asking for its
// number gives -1 without a report, so a game can tell it is gone; any other
// use of it is a negative data number.
TEST_F(DatabaseCommandsTest, ARemovedEntrysNameGivesMinusOne) {
  gVariableDatabase.definitions[1].dataNames = {"slime", "bat", "ghost"};
  BuildDatabaseNameIndex();
  // Removes one entry at entry 1, which is "bat".
  Run({InsertRemove(1, 1, 1, 1)});
  AssignVariable(gVariableStore, kVar0, 9);
  EXPECT_TRUE(Reports([&] {
                Run({Db(1, 0, -3, kRead | kDataByName, kVar0, {"", "", "bat", ""})});
              }).empty());
  EXPECT_EQ(Var(kVar0), -1);
  AssignVariable(gVariableStore, kVar0, 9);
  const auto reports = Reports([&] {
    Run({Db(1, 0, 0, kRead | kDataByName, kVar0, {"", "", "bat", ""})});
  });
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].line1, "DB操作：データ番号がマイナスです！ => データ -1");
  EXPECT_EQ(Var(kVar0), 9);
}

class DatabaseCsvTest : public DatabaseCommandsTest {
 protected:
  void SetUp() override {
    DatabaseCommandsTest::SetUp();
    // Both the program folder and the game folder point at the temporary folder for the CSV paths.
    setenv("ZARK_PROGRAM_FOLDER", dir_.Text().c_str(), 1);
    gGameFolder = dir_.Text();
  }
  void TearDown() override {
    unsetenv("ZARK_PROGRAM_FOLDER");
    DatabaseCommandsTest::TearDown();
  }
  zark::test::TempDir dir_;
  // Members are built in order, so dir_ exists before cwd_ uses its path. They are destroyed in
  // reverse, so the old working folder comes back before the folder is removed.
  zark::test::ScopedCurrentDir cwd_{dir_.Path()};
};

// Builds command 251 with operands type, first entry, 0, write flag in bit 12 with the database
// code, and a row count; text 0 is the file path.
EventCommand Csv(std::int32_t t, std::int32_t first, std::int32_t write, std::int32_t n,
                 std::string file, std::int32_t code = 0) {
  return MakeCommand(251, {t, first, 0, (write << 12) | Code(code), n}, {std::move(file)});
}

TEST_F(DatabaseCsvTest, ExportThenImportGrowsTheTypeFirst) {
  gVariableDatabase = MakeMemoryDatabase(kDatabaseKindVariable, {30, 100});
  // Only type 0's 30 entries are exported out of the 500 asked for, and the missing subfolders are
  // created.
  Run({Csv(0, 0, 1, 500, "out/sub/items.csv")});
  ASSERT_FALSE(dir_.Read("out/sub/items.csv").empty());
  // The import starts at entry 95, so its 30 rows grow type 1 from 100 to 125 entries. Entry 95
  // gets row 0's value 0, and entry 124 gets row 29.
  Run({Csv(1, 95, 0, 1000, "out/sub/items.csv")});
  EXPECT_EQ(gVariableDatabase.GetDatabaseDataCount(1), 125);
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(1, 95, 0), 0);
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(1, 124, 0), 29);
  EXPECT_EQ(gVariableDatabase.ReadDatabaseString(1, 124, 1), "t0d29");
  EXPECT_TRUE(gInterpreterReports.empty());
}

// An import grows the type to hold every row of the file, past the most
// entries an insert may make; a first entry far past the type's end grows
// nothing (it would claim memory for millions of empty entries).
TEST_F(DatabaseCsvTest, AnImportGrowsTheTypeForEveryRowOfItsFile) {
  gVariableDatabase = MakeMemoryDatabase(kDatabaseKindVariable, {30, 100});
  Run({Csv(0, 0, 1, 1, "one.csv")});
  const std::string one = dir_.Read("one.csv");
  const std::size_t headerEnd = one.find('\n') + 1;
  const std::string row = one.substr(headerEnd);
  const std::string rest = row.substr(row.find(','));
  constexpr int kRows = 10001;
  std::string many = one.substr(0, headerEnd);
  // Each row keeps the sample row's other columns and puts 1000+i in the first column, which the
  // import stores in field 0.
  for (int i = 0; i < kRows; ++i) many += std::to_string(1000 + i) + rest;
  dir_.Write("many.csv", many);
  Run({Csv(1, 0, 0, 20000, "many.csv")});
  EXPECT_EQ(gVariableDatabase.GetDatabaseDataCount(1), kRows);
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(1, kRows - 1, 0), 1000 + kRows - 1);
  // One row at entry 2000000000 adds nothing to the 30 entries.
  Run({Csv(0, 2000000000, 0, 3, "one.csv")});
  EXPECT_EQ(gVariableDatabase.GetDatabaseDataCount(0), 30);
}

// An export from the type's end on writes the header alone over an older
// file, as one of no entries does; a type that does not exist exports an
// empty header, and an import into it is reported.
TEST_F(DatabaseCsvTest, AnExportPastTheEndWritesTheHeaderAndAMissingTypeIsReported) {
  gVariableDatabase = MakeMemoryDatabase(kDatabaseKindVariable, {30, 100});
  Run({Csv(0, 0, 1, 1, "one.csv")});
  const std::string one = dir_.Read("one.csv");
  const std::string header = one.substr(0, one.find('\n') + 1);
  // Exports starting at the end (30) and past it (40) both replace the old file with the header
  // alone.
  for (const std::int32_t first : {30, 40}) {
    dir_.Write("old.csv", "STALE OLD CONTENTS\r\n");
    Run({Csv(0, first, 1, 5, "old.csv")});
    EXPECT_EQ(dir_.Read("old.csv"), header) << first;
  }
  Run({Csv(7, 0, 1, 5, "missing.csv")});
  EXPECT_EQ(dir_.Read("missing.csv"), "\xEF\xBB\xBF\r\n");
  const auto reports = Reports([&] { Run({Csv(7, 0, 0, 5, "one.csv")}); });
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].line1,
            "このDBにタイプ7は存在しません、対象DBを間違えていないかご確認下さい");
  EXPECT_EQ(gVariableDatabase.GetDatabaseTypeCount(), 2);
}

TEST_F(DatabaseCsvTest, BadDatabaseCodesAndPathsAreRefused) {
  const auto reports = Reports([&] {
    // Database code 3, a path through "..", and an absolute path are each refused, and no file
    // a.csv appears in the folder.
    Run({Csv(0, 0, 1, 3, "a.csv", 3), Csv(0, 0, 1, 3, "../a.csv"), Csv(0, 0, 1, 3, "/tmp/a.csv")});
  });
  ASSERT_EQ(reports.size(), 3U);
  EXPECT_EQ(reports[0].line1, "DB操作：CSV読み書き　データベース指定がおかしいです");
  EXPECT_EQ(reports[1].line2, "../a.csv");
  EXPECT_TRUE(dir_.Read("a.csv").empty());
}

}  // namespace
