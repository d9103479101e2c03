// A fixture that runs small command lists with the real handlers, code 106
// standing in as a marker that notes its argument 1, so a test reads the
// path a list took.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"

namespace zark::test {

inline std::vector<std::int32_t> gNotes;

class CommandListTest : public InterpreterTest {
 protected:
  static constexpr std::int32_t kNoteCode = 106;

  void SetUp() override {
    InterpreterTest::SetUp();
    gNotes.clear();
    SetCommandHandler(
        kNoteCode,
        [](EventInterpreter& in) {
          gNotes.push_back(in.currentCommand->arguments[1]);
          return true;
        },
        CommandKind::kContinue);
  }
  void TearDown() override {
    SetCommandHandler(kNoteCode, nullptr, CommandKind::kContinue);
    InterpreterTest::TearDown();
  }

  // Runs `commands` as the interpreter's own list for up to `frames` frames.
  void Run(std::vector<EventCommand> commands, int frames = 1) {
    in.ownCommands = std::move(commands);
    StartInterpreter(in, CommandListRef::Own(), -1, -1);
    for (int f = 0; f < frames && IsInterpreterRunning(in); ++f) {
      gCommandStepCount = 0;
      RunInterpreterFrame(in);
    }
  }

  static std::vector<std::int32_t> Notes() { return gNotes; }
  static std::int32_t Variable(int n) {
    return ReadVariable(gVariableStore, kIntegerVariableFirst + n);
  }
  static void SetVariable(int n, std::int32_t value) {
    AssignVariable(gVariableStore, kIntegerVariableFirst + n, value);
  }

  EventInterpreter in;
};

inline EventCommand Note(std::int32_t value, std::uint8_t indent = 0) {
  return MakeCommand(106, {value}, {}, indent);
}
inline EventCommand At(std::uint8_t indent, std::int32_t code, std::vector<std::int32_t> args = {},
                       std::vector<std::string> texts = {}) {
  return MakeCommand(code, std::move(args), std::move(texts), indent);
}

}  // namespace zark::test
