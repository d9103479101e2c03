// Every test of this program runs on the layers below wired as the player
// wires them at start-up.
#include <gtest/gtest.h>

#include "common/text_encoding.h"
#include "interpreter/interpreter_wiring.h"

namespace {

class InterpreterLayersWired : public testing::Environment {
 public:
  void SetUp() override {
    InstallCommonServices();
    InstallInterpreterServices();
  }
};

[[maybe_unused]] testing::Environment* const gInterpreterLayersWired =
    testing::AddGlobalTestEnvironment(new InterpreterLayersWired);

}  // namespace
