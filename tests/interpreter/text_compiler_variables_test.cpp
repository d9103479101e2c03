#include <gtest/gtest.h>

#include "interpreter/variable_store.h"
#include "presentation/text_compiler.h"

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

}  // namespace
