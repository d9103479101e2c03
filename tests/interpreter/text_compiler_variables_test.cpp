#include <gtest/gtest.h>

#include "data/basic_info.h"
#include "data/database.h"
#include "interpreter/variable_store.h"
#include "presentation/text_compiler.h"
#include "tests/interpreter/interpreter_test_support.h"

namespace {

// Value references in texts read the live variables once start-up has
// installed the store; without it they read nothing.
TEST(TextCompilerVariablesTest, ValueReferencesReadTheLiveStore) {
  gVariableStore = VariableStore{};
  InstallTextCompilerVariables();
  AssignStringVariable(gVariableStore, 3000002, "harbour");
  EXPECT_EQ(CompileMessageText(-1, -1, 0, 1, 0, nullptr, nullptr, 0, "to the \\s[2]"),
            "to the harbour");
  ClearTextCompilerServices();
  EXPECT_EQ(CompileMessageText(-1, -1, 0, 1, 0, nullptr, nullptr, 0, "to the \\s[2]"), "to the ");
  gVariableStore = VariableStore{};
}

// A variable-database cell shown in a text is read as any other read of it:
// in games of data version below 319 a read past the type's entries grows
// the type, as command 250 and an operand do.
TEST(TextCompilerVariablesTest, ADatabaseCellReadGrowsTheTypeAsOtherReadsDo) {
  InstallTextCompilerVariables();
  for (const auto& [version, entries] : {std::pair{300, 21}, std::pair{319, 5}}) {
    gBasicInfo.values[kValueDataVersion] = version;
    gVariableDatabase = zark::test::MakeMemoryDatabase(kDatabaseKindVariable, {5});
    EXPECT_EQ(CompileMessageText(-1, -1, 0, 1, 0, nullptr, nullptr, 0, "[\\cdb[0:3:1]]"), "[t0d3]");
    EXPECT_EQ(CompileMessageText(-1, -1, 0, 1, 0, nullptr, nullptr, 0, "[\\cdb[0:20:0]]"), "[0]");
    EXPECT_EQ(gVariableDatabase.GetDatabaseDataCount(0), entries) << version;
  }
  ClearTextCompilerServices();
  gVariableDatabase = Database{};
  gBasicInfo = BasicInfo{};
}

}  // namespace
