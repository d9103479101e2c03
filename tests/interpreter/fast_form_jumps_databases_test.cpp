// What the compilation attaches to database operations and jumps to
// labels, and what it leaves alone.
#include "data/database_name_index.h"
#include "tests/interpreter/fast_form_fixture.h"

namespace zark::test::fast_form {
namespace {

class FastFormDataTest : public FastFormTest {
 protected:
  void SetUp() override {
    FastFormTest::SetUp();
    for (Database* db : {&gVariableDatabase, &gUserDatabase}) {
      db->definitions[1].name = "Foes";
      db->definitions[1].dataNames = {"slime", "bat", "ghost"};
    }
    BuildDatabaseNameIndex();
  }
};

TEST_F(FastFormDataTest, DatabaseOperationData) {
  struct Case {
    EventCommand command;
    std::int32_t code;
    std::vector<std::int32_t> data;
  };
  const std::int32_t read = kDbRead;
  const Case cases[] = {
      // [1, integer slot, kind, direction, in range, database, type, field]
      {Db(1, 2, 0, DbKind(1), V0), 250100, {1, 0, 1, 0, 0, 0, 1, 0}},
      {Db(1, 2, 0, read | DbKind(3) | DbCode(2), V0), 250101, {1, 0, 3, 1, 1, 2, 1, 0}},
      {Db(1, V1, 0, read | DbCode(1), 1600005 - 5), 250101, {1, 0, 0, 1, 0, 1, 1, 0}},
      {Db(1, 7, 0, DbCode(2), 5), 250100, {1, 0, 0, 0, 0, 2, 1, 0}},
      // A read into a literal compiles; its run stores nothing.
      {Db(1, 2, 0, read, 5), 250101, {1, 0, 0, 1, 0, 0, 1, 0}},
      // Left slow: a text field, a missing field or type, a database code
      // above 2, the source taken by its value or from string 0, a string
      // target, a negative or special data number, a variable type, an
      // unknown kind or direction, a database cell as the variable, a
      // variable without a cell.
      {Db(1, 2, 1, read, V0), 250, {}},
      {Db(1, 2, 2, read, V0), 250, {}},
      {Db(5, 2, 0, read, V0), 250, {}},
      {Db(1, 2, 0, read | DbCode(3), V0), 250, {}},
      {Db(1, 2, 0, 1, V0), 250, {}},
      {Db(1, 2, 0, 2, V0), 250, {}},
      {Db(1, 2, 0, read, 3000000), 250, {}},
      {Db(1, -1, 0, read, V0), 250, {}},
      {Db(V0, 2, 0, read, V0), 250, {}},
      {Db(1, 2, 0, DbKind(8), V0), 250, {}},
      {Db(1, 2, 0, 2 << 12, V0), 250, {}},
      {Db(1, 2, 0, read, 1100000000), 250, {}},
      {Db(1, 2000099, 0, read, V0), 250, {}},
      {C(250, {1, 2, 0, 0}), 250, {}},
  };
  for (const Case& c : cases) {
    const auto list = Compiled({c.command, End()});
    EXPECT_EQ(list[0].Code(), c.code) << testing::PrintToString(c.command.arguments);
    EXPECT_EQ(list[0].fastParameters, c.data) << testing::PrintToString(c.command.arguments);
  }
  // Compiling again gives the same.
  const auto once = Compiled({Db(1, V1, 0, read | DbCode(1), V0), End()});
  PreprocessCommonEvents(gVariableStore);
  EXPECT_EQ(gCommonEvents[1].commands, once);
}

TEST_F(FastFormDataTest, DatabaseNamesResolveOnlyWithFourStrings) {
  struct Case {
    EventCommand command;
    std::int32_t code;
    std::vector<std::int32_t> arguments;
  };
  const std::int32_t read = kDbRead;
  const std::int32_t names = kTypeByName | kDataByName | kFieldByName;
  const Case cases[] = {
      // Found names become numbers for good.
      {Db(0, 0, 0, kTypeByName | kFieldByName, 5, {"", "Foes", "", "number"}),
       250100,
       {250100, 1, 0, 0, 0, 5}},
      {Db(0, 9, 0, read | DbCode(2) | names, V0, {"", "Foes", "bat", "number"}),
       250101,
       {250101, 1, 1, 0, read | DbCode(2), V0}},
      // The variable database's entries are not looked up by name.
      {Db(0, 9, 0, read | kTypeByName | kDataByName, V0, {"", "Foes", "bat", ""}),
       250,
       {250, 1, 9, 0, read | kDataByName, V0}},
      // A missing type or field name keeps its flag and the stored number,
      // which the compiled command uses; a missing data name keeps the slow
      // command, which reports it.
      {Db(0, 0, 0, kTypeByName, 5, {"", "None", "", ""}),
       250100,
       {250100, 0, 0, 0, kTypeByName, 5}},
      {Db(0, 0, 0, kTypeByName | kFieldByName, 5, {"", "Foes", "", "none"}),
       250100,
       {250100, 1, 0, 0, kFieldByName, 5}},
      {Db(1, 0, 0, kDataByName, 5, {"", "", "nobody", ""}), 250, {250, 1, 0, 0, kDataByName, 5}},
      // A name level read keeps the flags it reads by.
      {Db(0, -3, -3, read | kTypeByName, V0, {"", "Foes", "", ""}),
       250,
       {250, 1, -3, -3, read | kTypeByName, V0}},
      // With fewer strings the slow command ignores the flags: nothing
      // is resolved, and the stored numbers are compiled.
      {Db(1, 0, 0, kTypeByName, 5, {"", "Foes"}), 250100, {250100, 1, 0, 0, kTypeByName, 5}},
  };
  for (const Case& c : cases) {
    const auto list = Compiled({c.command, End()});
    EXPECT_EQ(list[0].Code(), c.code) << c.command.texts[1];
    EXPECT_EQ(std::vector<std::int32_t>(list[0].arguments.begin(), list[0].arguments.end()),
              c.arguments)
        << c.command.texts[1];
  }
}

TEST_F(FastFormDataTest, CompiledDatabaseEntriesBeyondTheType) {
  gVariableDatabase = zark::test::MakeMemoryDatabase(kDatabaseKindVariable, {3, 10});
  gVariableDatabase.definitions[1].fieldDefaults = {42, 0};
  // A read of entry 50 of a type of 10 gives the field's default and
  // leaves the type; a write there grows it to 51 entries.
  RunCompiled({Db(1, 50, 0, kDbRead, V0), End()});
  EXPECT_EQ(ReadVariable(gVariableStore, V0), 42);
  EXPECT_EQ(gVariableDatabase.GetDatabaseDataCount(1), 10);
  RunCompiled({Db(1, 50, 0, DbKind(1), 8), End()});
  EXPECT_EQ(gVariableDatabase.GetDatabaseDataCount(1), 51);
  // New entries start from the default.
  EXPECT_EQ(gVariableDatabase.types[1].records[50].ints[0], 50);
  EXPECT_EQ(gVariableDatabase.types[1].records[49].ints[0], 42);
  // An entry no type may hold is not made.
  AssignVariable(gVariableStore, V0, 2000000000);
  RunCompiled({Db(1, V0, 0, 0, 8), End()});
  EXPECT_EQ(gVariableDatabase.GetDatabaseDataCount(1), 51);
}

TEST_F(FastFormDataTest, AMissingTypeNameLeavesTheCompiledCommandItsStoredNumber) {
  gVariableDatabase = zark::test::MakeMemoryDatabase(kDatabaseKindVariable, {3, 10});
  BuildDatabaseNameIndex();
  const auto reports = Reports([] {
    RunCompiled({Db(1, 2, 0, kTypeByName, 8, {"", "Renamed", "", ""}), End()});
  });
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(gVariableDatabase.types[1].records[2].ints[0], 8);
}

TEST_F(FastFormDataTest, LabelJumpData) {
  const auto list = Compiled({
      C(179, {2}),        // 0
      Label("in", 1),     // 1
      C(170, {}, 1),      // 2
      Jump("in", 2),      // 3: back out of one loop
      Jump("out", 2),     // 4: out of both
      Jump("inner", 2),   // 5: into a loop after it
      C(498, {}, 1),      // 6
      C(498),             // 7
      Label("out"),       // 8
      C(170),             // 9
      Label("inner", 1),  // 10
      C(498),             // 11
      Jump("none"),       // 12
      End(),
  });
  EXPECT_EQ(list[3].fastParameters, (std::vector<std::int32_t>{1, 1, 1, -1, -1}));
  EXPECT_EQ(list[4].fastParameters, (std::vector<std::int32_t>{1, 8, 2, -1, -1, -1, -1}));
  EXPECT_EQ(list[5].fastParameters,
            (std::vector<std::int32_t>{1, 10, 3, -1, -1, -1, -1, 0, 2000000000}));
  EXPECT_TRUE(list[12].fastParameters.empty());
  for (const std::size_t k : {3u, 4u, 5u, 12u}) EXPECT_EQ(list[k].Code(), 213);

  // A code in the jump, or in any label of the list, leaves every jump
  // to search at run time.
  EXPECT_TRUE(Compiled({Jump("\\v[0]"), Label("6"), End()})[0].fastParameters.empty());
  EXPECT_TRUE(Compiled({Jump("a"), Label("a"), Label("<C>b"), End()})[0].fastParameters.empty());
  EXPECT_FALSE(Compiled({Jump("a"), Label("a"), Label("b"), End()})[0].fastParameters.empty());
}

}  // namespace
}  // namespace zark::test::fast_form
