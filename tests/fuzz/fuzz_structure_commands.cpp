// Lists of conditions, cases, loops, breaks, continues and labels made from
// the bytes, with odd indents and counts and, now and then, compiled data of
// arbitrary targets, run one command at a time under a step bound. After
// every command the program counter must lie in the list and the two loop
// stacks must be equally deep.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "common/text_encoding.h"
#include "data/common_events.h"
#include "data/event_command.h"
#include "interpreter/command_table.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/variable_store.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

// The codes a record's first byte picks from, by that byte modulo 14; the seeds name a code by its
// index here, so selector 8 gives 170 and selector 11 gives 498.
constexpr std::array<std::int32_t, 14> kCodes = {111, 112, 401, 402, 420, 421, 499,
                                                 170, 179, 171, 176, 498, 212, 213};
// One record per six input bytes: selector, indent, the argument bytes a, b and c, then flags; a
// trailing part shorter than six bytes is dropped.
constexpr std::size_t kRecordSize = 6;
// Bounds the steps per input, so a list whose commands keep sending the counter back still ends.
constexpr int kStepBound = 5000;
// The empty name lets a command's text be empty as well.
const std::array<std::string, 3> kNames = {"a", "b", ""};

// Cells that every command with flag bit 0 points its resolvedCells at, shared by all commands of
// one input and refilled with 1 before each run.
std::array<std::int32_t, 8> gCells{};

// Builds one command from r[0..5], with arguments[0] holding the code; the indent is r[1] % 6
// whatever its neighbours hold, so the list's nesting need not be consistent.
EventCommand MakeStructureCommand(const std::uint8_t* r) {
  EventCommand command;
  const std::int32_t code = kCodes[r[0] % kCodes.size()];
  const std::int32_t a = r[2];
  const std::int32_t b = r[3];
  const std::int32_t c = r[4];
  command.arguments = {code};
  command.indent = static_cast<std::uint8_t>(r[1] % 6);
  switch (code) {
    case 111: {
      // The stored count n comes from a's low four bits, but only min(n, b & 15) triples follow
      // it, so the count can exceed what is there: a = 5, b = 2 stores 5 and two triples.
      const std::int32_t n = a & 15;
      command.arguments.push_back(n);
      for (std::int32_t j = 0; j < n && j < (b & 15); ++j) {
        command.arguments.push_back((b + j) % 3);
        command.arguments.push_back((c + j) % 3);
        // Bit 4 is always set, so this member of each triple lies in 16..31.
        command.arguments.push_back(((a + j) & 15) | 16);
      }
      break;
    }
    case 112:
      command.arguments.push_back(a & 3);
      command.arguments.push_back(3000000 + b % 3);
      // Bits 4 to 6 of a land in bits 28 to 30 of the third argument: a = 0x70 adds 0x70000000 to
      // 3000000 + c % 3.
      command.arguments.push_back((3000000 + c % 3) | ((a & 0x70) << 24));
      command.texts.push_back(kNames[static_cast<std::size_t>(b % 3)]);
      break;
    case 401:
    case 402:
    case 420:
    case 421:
      // Gives -1..2.
      command.arguments.push_back(a % 4 - 1);
      break;
    case 179:
      // Bytes above 127 turn negative first, so the value lies in -4..4: a = 200 becomes -56, and
      // -56 % 5 is -1.
      command.arguments.push_back(static_cast<std::int8_t>(a) % 5);
      break;
    case 212:
    case 213:
      command.texts.push_back(kNames[static_cast<std::size_t>(a % 3)]);
      break;
    default:
      break;
  }
  const std::uint8_t flags = r[5];
  if ((flags & 1) != 0) {
    // Compiled data with targets that need not fit the list.
    const int count = (flags >> 1) & 15;
    for (int k = 0; k < count; ++k) {
      command.fastParameters.push_back((k == 0 ? a % 3 : (a + b * k + c) % 12) - (k == 0 ? 0 : 2));
    }
    // All eight cells, in order.
    for (std::int32_t& cell : gCells) command.resolvedCells.push_back(&cell);
  }
  return command;
}

// Lays the bytes out in the order MakeStructureCommand reads them; b, c and flags default to 0.
std::string Record(std::uint8_t selector, std::uint8_t indent, std::uint8_t a, std::uint8_t b = 0,
                   std::uint8_t c = 0, std::uint8_t flags = 0) {
  return std::string{static_cast<char>(selector), static_cast<char>(indent),
                     static_cast<char>(a),        static_cast<char>(b),
                     static_cast<char>(c),        static_cast<char>(flags)};
}

// In the last seed, flags 0x07 set bit 0 with three compiled entries, 0x05 with two and 0x0B with
// five.
std::vector<std::string> Seeds() {
  // Selector = index in kCodes.
  return {
      Record(8, 0, 3) + Record(0, 1, 1, 1, 1) + Record(2, 1, 2) + Record(9, 2, 0) +
          Record(6, 1, 0) + Record(11, 0, 0),
      Record(13, 0, 0) + Record(7, 0, 0) + Record(12, 1, 0) + Record(10, 1, 0) + Record(11, 0, 0),
      Record(7, 0, 0) + Record(12, 1, 1) + Record(9, 1, 0) + Record(11, 0, 0) + Record(13, 0, 1),
      Record(0, 0, 1, 0, 0, 0x07) + Record(2, 0, 2, 0, 0, 0x05) + Record(4, 0, 1) +
          Record(6, 0, 0) + Record(13, 0, 0, 0, 0, 0x0B),
  };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCommonServices();
  InstallInterpreterServices();
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<EventCommand> commands;
  // At most 200 records become commands; the end marker is appended after them.
  for (std::size_t at = 0; at + kRecordSize <= size && commands.size() < 200; at += kRecordSize) {
    commands.push_back(MakeStructureCommand(data + at));
  }
  EventCommand last;
  last.arguments = {kEndOfCommandsCode};
  commands.push_back(last);

  // Globals are reset per input so that nothing an earlier input left behind steers this run.
  ResizeCommonEventList(gCommonEvents, 1);
  gVariableStore = VariableStore{};
  gAppState = AppState{};
  gSceneNumber = 1;
  gCells.fill(1);
  EventInterpreter in;
  in.ownCommands = commands;
  StartInterpreter(in, CommandListRef::Own(), -1, -1);
  const auto count = static_cast<std::int32_t>(in.ownCommands.size());
  // Each step first advances pc and runs the command there; reaching count or the end marker ends
  // the run.
  for (int step = 0; step < kStepBound; ++step) {
    ++in.pc;
    if (in.pc >= count) break;
    // A counter below 0 after the advance means it was left below -1.
    if (in.pc < 0) std::abort();
    const EventCommand& command = in.ownCommands[static_cast<std::size_t>(in.pc)];
    if (command.Code() == kEndOfCommandsCode) break;
    in.currentCommand = &command;
    const CommandRow* row = FindCommand(command.Code());
    // Unknown codes and commands with too few arguments are skipped; the next step still advances
    // pc past them.
    if (row == nullptr || command.arguments.size() < row->leastArguments) continue;
    (void)row->handler(in);
    if (!IsInterpreterRunning(in)) break;
    // After every handler that keeps the interpreter running, the counter must index the list and
    // both loop stacks must be equally deep.
    if (in.pc < 0 || in.pc >= count) std::abort();
    if (in.loopIndents.size() != in.loopCounters.size()) std::abort();
  }
  // Leaves no global pointer to the local interpreter, which is destroyed on return.
  gCurrentInterpreter = nullptr;
  return 0;
}
