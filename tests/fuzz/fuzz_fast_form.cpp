// Bytes read as a ".common" file; its common events are compiled and each
// is run uncompiled and compiled under a step bound. Commands outside the
// conditions, loops, labels, comments, variable and database operations
// become comments, so both runs depend on nothing else; variable operations
// are kept small and database operations clear of the kept differences.
// Where both runs end, their variables, databases, markers and loop stacks
// must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_random.h"
#include "common/game_setup.h"
#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "data/common_events.h"
#include "data/database.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/fast_form.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/variable_store.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/database_writer.h"

namespace {

using zark::test::MakeCommand;

constexpr std::size_t kMostEvents = 4;
constexpr std::size_t kMostCommands = 200;
constexpr int kStepBudget = 20000;

EventCommand Op(std::int32_t target, std::int32_t a, std::int32_t b, int x, int y, int indent) {
  return MakeCommand(121, {target, a, b, x << 8 | y << 12}, {}, static_cast<std::uint8_t>(indent));
}

std::vector<std::string> Seeds() {
  const std::vector<std::vector<EventCommand>> lists = {
      {MakeCommand(103), MakeCommand(103), Op(2000000, 2000001, 3, 1, 0, 0), MakeCommand(179, {3}),
       Op(2000001, 2000001, 1600000, 1, 2, 1), MakeCommand(498)},
      {MakeCommand(170), Op(2000000, 1, 0, 1, 0, 1), MakeCommand(111, {1, 2000000, 5, 1}, {}, 1),
       MakeCommand(401, {1}, {}, 1), MakeCommand(171, {}, {}, 2), MakeCommand(420, {0}, {}, 1),
       MakeCommand(176, {}, {}, 2), MakeCommand(499, {}, {}, 1), MakeCommand(498)},
      {MakeCommand(179, {0}), MakeCommand(103, {}, {}, 1), MakeCommand(498),
       Op(2000002, 7, 3, 4, 1, 0), MakeCommand(420, {0}), MakeCommand(499)},
      // Database writes and reads, by literal and variable entries, and
      // jumps to labels out of and into loops.
      {MakeCommand(179, {4}), MakeCommand(250, {1, 2000000, 0, 1 << 4, 2000001}, {}, 1),
       MakeCommand(250, {1, 2000000, 0, 1 << 12 | 2 << 8 | 1 << 4, 2000002}, {}, 1),
       Op(2000000, 1, 0, 1, 0, 1), MakeCommand(213, {}, {"out"}, 1), MakeCommand(498),
       MakeCommand(212, {}, {"out"}), MakeCommand(250, {0, 5, 0, 1 << 12 | 1 << 8, 1600000}),
       MakeCommand(213, {}, {"end"}), MakeCommand(170), MakeCommand(212, {}, {"end"}, 1),
       MakeCommand(171, {}, {}, 1), MakeCommand(498)},
  };
  std::vector<zark::test::StoredCommonEvent> events;
  for (std::size_t k = 0; k < lists.size(); ++k) {
    events.push_back(zark::test::SampleCommonEvent(static_cast<int>(k), "e", lists[k]));
  }
  return {zark::test::AsText(zark::test::WriteCommonFile(events))};
}

bool Runnable(std::int32_t code) {
  switch (code) {
    case -1:
    case 0:
    case 103:
    case 111:
    case 121:
    case 170:
    case 171:
    case 176:
    case 179:
    case 212:
    case 213:
    case 250:
    case 401:
    case 420:
    case 498:
    case 499:
      return true;
    default:
      return false;
  }
}

// Three types of three entries, each with an integer and a text field.
Database SmallDatabase(std::int32_t kind) {
  Database database;
  database.kind = kind;
  for (std::int32_t t = 0; t < 3; ++t) {
    DatabaseTypeData type;
    type.fieldCodes = {1000, 2000};
    type.records.assign(3, DatabaseRecord{{t * 10}, {"x"}});
    database.types.push_back(type);
    DatabaseTypeDefinition definition;
    definition.fieldDefaults = {t + 7, 0};
    definition.dataNames.assign(3, "");
    database.definitions.push_back(definition);
  }
  return database;
}

// The three databases as every run starts them; built once, since runs
// write to them and each run restores them by assignment.
struct StartDatabases {
  Database variable = SmallDatabase(kDatabaseKindVariable);
  Database user = SmallDatabase(kDatabaseKindUser);
  Database system = SmallDatabase(kDatabaseKindSystem);
};

const StartDatabases& Start() {
  static const StartDatabases databases;
  return databases;
}

struct Outcome {
  std::vector<std::vector<std::int32_t>> variables;
  std::vector<std::vector<std::int32_t>> databases;
  std::vector<std::array<std::int32_t, kCommonSelfSlots>> selfValues;
  std::array<std::int32_t, kBranchMarkCount> marks{};
  bool ended = false;
};

Outcome Run(const std::vector<CommonEvent>& events, std::size_t n, bool compile) {
  gCommonEvents = events;
  // Both runs draw the same random numbers.
  (void)GameRandom(kGameRandomSet, 1);
  gVariableStore = VariableStore{};
  gVariableDatabase = Start().variable;
  gUserDatabase = Start().user;
  gSystemDatabase = Start().system;
  // A database's construction sets the format; assignment does not.
  gDatabaseFormat = kDatabaseFormatC1;
  gVariableStore.variableGroups[0].assign(20, 0);
  gVariableStore.variableGroups[0][1] = 3;
  gVariableStore.variableGroups[1].assign(5, 7);
  if (compile) PreprocessCommonEvents(gVariableStore);
  EventInterpreter in;
  InitInterpreter(in, false);
  StartInterpreter(in, CommandListRef::Common(static_cast<std::int32_t>(n)), -1,
                   static_cast<std::int32_t>(n));
  gCommandStepCount = kCommandStepLimit - kStepBudget;
  RunInterpreterFrame(in);
  Outcome outcome;
  outcome.variables = gVariableStore.variableGroups;
  outcome.selfValues = gVariableStore.commonSelfValues;
  for (const Database* db : {&gVariableDatabase, &gUserDatabase, &gSystemDatabase}) {
    outcome.databases.push_back(zark::test::DatabaseInts(*db));
  }
  outcome.marks = in.branchMarks;
  outcome.ended = !IsInterpreterRunning(in) && in.waitFrames == 0;
  gCurrentInterpreter = nullptr;
  return outcome;
}

// Whether the slow conditions, loops and variable operations run, so that a
// comparison with them means something.
bool SlowFormsRun() {
  std::vector<CommonEvent> events(1);
  events[0].commands = {MakeCommand(179, {2}), Op(2000000, 1, 0, 1, 0, 1), MakeCommand(498),
                        MakeCommand(-1)};
  return Run(events, 0, false).variables[0][0] == 2;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A damaged record's warning goes to the log: a desktop message box
  // would start a process for every one.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  InstallCommonServices();
  InstallInterpreterServices();
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  SetErrorReportHandler([](std::string, std::string, std::string, bool) {});
  gSceneNumber = 1;
  gTestPlay = 0;
  // Reads beyond a type's entries no longer grow it.
  gBasicInfo.values[kValueDataVersion] = 320;
  if (!SlowFormsRun()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<CommonEvent> events;
  const CommonEventInsertResult read =
      InsertCommonEventBytes(events, std::vector<std::uint8_t>(data, data + size), 0);
  if (read.count <= 0 || events.empty()) return 0;
  if (events.size() > kMostEvents) events.resize(kMostEvents);
  for (CommonEvent& event : events) {
    if (event.commands.size() > kMostCommands) event.commands.resize(kMostCommands);
    for (EventCommand& command : event.commands) {
      if (!command.arguments.empty() && !Runnable(command.arguments[0])) command.arguments[0] = 103;
      // Variable operations are kept to plain stores of a sum or difference
      // with a small literal: no run can leave the 32-bit range, where the
      // compiled form wraps and the slow one clamps.
      if (command.arguments.size() >= 5 && command.arguments[0] == 121) {
        if (command.arguments[2] < 1000000) command.arguments[2] %= 1000;
        command.arguments[3] %= 1000;
        command.arguments[4] &= ~0xEF00;
      }
      // Database operations keep clear of the kept differences: a write
      // names the variable database (the slow one writes nothing else),
      // and no remainder is taken.
      if (command.arguments.size() >= 5 && command.arguments[0] == 250) {
        std::int32_t& flags = command.arguments[4];
        if (((flags >> 12) & 15) == 0) flags &= ~0xF00;
        if (((flags >> 4) & 15) == 5) flags &= ~0xF0;
      }
    }
  }
  gAppState = AppState{};
  gSceneNumber = 1;
  for (std::size_t n = 0; n < events.size(); ++n) {
    const Outcome slow = Run(events, n, false);
    const Outcome fast = Run(events, n, true);
    if (!slow.ended || !fast.ended) continue;
    if (slow.variables != fast.variables || slow.databases != fast.databases ||
        slow.selfValues != fast.selfValues || slow.marks != fast.marks) {
      std::abort();
    }
  }
  // The runs' state goes with the input: libFuzzer then counts as many frees
  // as allocations and runs an input again to look for a leak only when it
  // leaves something behind.
  gCommonEvents = {};
  gVariableStore = VariableStore{};
  gVariableDatabase = Database{};
  gUserDatabase = Database{};
  gSystemDatabase = Database{};
  return 0;
}
