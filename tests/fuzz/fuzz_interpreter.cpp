// Arbitrary command lists run by the event interpreter for a few frames:
// the bytes are read as a stored command list, run as a main interpreter's
// own list, and every integer argument is also read and written as a
// variable id.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "common/text_encoding.h"
#include "data/common_events.h"
#include "data/event_command.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/variable_store.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::MakeCommand;

std::vector<std::string> Seeds() {
  const std::vector<std::vector<EventCommand>> lists = {
      {MakeCommand(180, {2}), MakeCommand(121, {2000000, 1, 0, 5}), MakeCommand(-1)},
      {MakeCommand(106, {1600005}), MakeCommand(180, {1100003}), MakeCommand(101, {}, {"x"}),
       MakeCommand(9999), MakeCommand(1002), MakeCommand(-1)},
      {MakeCommand(180, {9190004}), MakeCommand(180, {1000000100}), MakeCommand(0)},
  };
  std::vector<std::string> seeds;
  for (const auto& commands : lists) {
    zark::test::ByteWriter out;
    out.Int32(static_cast<std::int32_t>(commands.size()));
    for (const EventCommand& command : commands) {
      zark::test::WriteEventCommand(out, command, {true, 1});
    }
    seeds.push_back(zark::test::AsText(out.Data()));
  }
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCommonServices();
  InstallInterpreterServices();
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DataFileCursor cursor(std::vector<std::uint8_t>(data, data + size));
  cursor.SetUtf8(true);
  std::vector<EventCommand> commands;
  (void)ReadEventCommandList(cursor, commands);
  if (commands.empty()) return 0;
  // Each input gets a bounded amount of work: variable operations over long
  // ranges run a pass per id.
  for (const EventCommand& command : commands) {
    if (command.arguments.size() > 5 && command.arguments[0] == 121 &&
        (command.arguments[4] & (1 << 16)) != 0 && command.arguments[5] > 1000) {
      return 0;
    }
  }

  ResizeCommonEventList(gCommonEvents, 2);
  gCommonEvents[1].commands = commands;
  gVariableStore = VariableStore{};
  gAppState = AppState{};
  gSceneNumber = 1;
  gResetRequest = 0;
  gPendingCommonCall = 1;
  EventInterpreter in;
  InitInterpreter(in, true);
  for (int frame = 0; frame < 4; ++frame) {
    // A few thousand commands a frame: a looping list reaches the step limit
    // without spending seconds on it.
    gCommandStepCount = kCommandStepLimit - 5000;
    RunInterpreterFrame(in);
    if (frame == 1) gResetRequest = 1;
  }
  EventInterpreter copy = in;
  in.ownCommands = commands;
  StartInterpreter(in, CommandListRef::Own(), 0, 1);
  for (const EventCommand& command : commands) {
    for (const std::int32_t id : command.arguments) {
      (void)OperandValue(in, id);
      (void)StringOperandValue(in, id);
      (void)IsStringVariableId(id);
      (void)VariableCellPointer(gVariableStore, id, 1);
      StoreVariableTraced(in, id, id);
      if (!command.texts.empty()) StoreStringVariableTraced(in, id, command.texts[0]);
    }
  }
  RunInterpreterFrame(in);
  gCurrentInterpreter = nullptr;
  return 0;
}
