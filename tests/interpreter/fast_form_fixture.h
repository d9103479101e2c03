// What the tests of the compiled form share: small command builders, a
// trace command, and a run of one list as common event 1, compiled or
// not, that records everything the run leaves behind.
#pragma once

#include <functional>
#include <ostream>

#include "interpreter/commands/handlers.h"
#include "interpreter/fast_form.h"
#include "presentation/text_compiler.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/database_writer.h"
#include "tests/support/event_writer.h"

namespace zark::test::fast_form {

// Argument 1 of every trace command run, in order.
inline std::vector<std::int32_t> gTrace;

inline constexpr std::int32_t kTraceCode = 1001;

inline bool TraceCommand(EventInterpreter& in) {
  gTrace.push_back(in.currentCommand->arguments[1]);
  return true;
}

inline EventCommand C(std::int32_t code, std::vector<std::int32_t> arguments = {},
                      std::uint8_t indent = 0, std::vector<std::string> texts = {}) {
  return MakeCommand(code, std::move(arguments), std::move(texts), indent);
}
inline EventCommand T(std::int32_t value, std::uint8_t indent = 0) {
  return C(kTraceCode, {value}, indent);
}
inline EventCommand End() { return C(-1); }

inline constexpr std::int32_t V0 = 2000000;
inline constexpr std::int32_t V1 = 2000001;
inline constexpr std::int32_t V2 = 2000002;

// A variable operation: target = a (y) b, by assignment kind x.
inline EventCommand Op(std::int32_t target, std::int32_t a, std::int32_t b, int x, int y,
                       std::uint8_t indent = 0) {
  return C(121, {target, a, b, x << 8 | y << 12}, indent);
}
// A number condition of one comparison.
inline EventCommand If(std::int32_t left, std::int32_t right, int kind, std::uint8_t indent = 0) {
  return C(111, {1, left, right, kind}, indent);
}

// Database operation flags: assignment kind, database, read, names.
inline constexpr std::int32_t kDbRead = 1 << 12;
inline constexpr std::int32_t kTypeByName = 1 << 16;
inline constexpr std::int32_t kDataByName = 1 << 17;
inline constexpr std::int32_t kFieldByName = 1 << 18;
inline constexpr std::int32_t DbKind(int kind) { return kind << 4; }
inline constexpr std::int32_t DbCode(int database) { return database << 8; }
// Database operation 250 on type t, data d, field f with variable v.
inline EventCommand Db(std::int32_t t, std::int32_t d, std::int32_t f, std::int32_t flags,
                       std::int32_t v, std::vector<std::string> texts = {},
                       std::uint8_t indent = 0) {
  return C(250, {t, d, f, flags, v}, indent, std::move(texts));
}
inline EventCommand Label(const std::string& name, std::uint8_t indent = 0) {
  return C(212, {}, indent, {name});
}
inline EventCommand Jump(const std::string& name, std::uint8_t indent = 0) {
  return C(213, {}, indent, {name});
}

// What a run leaves behind.
struct Outcome {
  std::vector<std::vector<std::int32_t>> variables;
  std::vector<std::array<std::int32_t, kCommonSelfSlots>> selfValues;
  std::array<std::vector<std::int32_t>, 3> databases;
  std::array<std::int32_t, kBranchMarkCount> marks{};
  std::vector<std::int32_t> loopIndents;
  std::vector<std::int32_t> loopCounters;
  std::int32_t pc = 0;
  std::vector<std::int32_t> trace;
  std::vector<std::string> reports;
  bool operator==(const Outcome&) const = default;
};

inline void PrintTo(const Outcome& o, std::ostream* out) {
  *out << "pc " << o.pc << " trace";
  for (const std::int32_t t : o.trace) *out << " " << t;
  *out << " variables";
  for (const std::int32_t v : o.variables[0]) *out << " " << v;
  *out << " self " << o.selfValues[1][0] << " loops " << o.loopIndents.size() << "/"
       << o.loopCounters.size() << " marks";
  for (std::size_t k = 0; k < 4; ++k) *out << " " << o.marks[k];
  for (const auto& db : o.databases) {
    *out << " db";
    for (const std::int32_t v : db) *out << " " << v;
  }
  for (const std::string& r : o.reports) *out << " report " << r;
}

class FastFormTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    gTestPlay = 0;
    gTrace.clear();
    SetCommandHandler(kTraceCode, TraceCommand, CommandKind::kContinue);
    TextCompilerServices services;
    services.readVariable = [](int id) { return ReadVariable(gVariableStore, id); };
    services.readStringVariable = [](int id) { return ReadStringVariable(gVariableStore, id); };
    SetTextCompilerServices(services);
  }
  void TearDown() override {
    ClearTextCompilerServices();
    SetCommandHandler(kTraceCode, nullptr, CommandKind::kContinue);
    gTestPlay = 0;
    InterpreterTest::TearDown();
  }

  static std::vector<EventCommand> Compiled(std::vector<EventCommand> list) {
    gCommonEvents[1].commands = std::move(list);
    PreprocessCommonEvents(gVariableStore);
    return gCommonEvents[1].commands;
  }

  // Compiles `list` as common event 1 and runs it for one frame on the
  // store and databases as they are.
  static void RunCompiled(std::vector<EventCommand> list) {
    (void)Compiled(std::move(list));
    EventInterpreter in;
    InitInterpreter(in, false);
    StartInterpreter(in, CommandListRef::Common(1), -1, 1);
    gCommandStepCount = 0;
    RunInterpreterFrame(in);
  }

  // Runs `list` as common event 1 for one frame from a fresh store and
  // fresh databases set up by `prepare`, compiled or not.
  static Outcome Run(const std::vector<EventCommand>& list, bool compile,
                     const std::function<void()>& prepare) {
    gVariableStore = VariableStore{};
    gUserDatabase = MakeMemoryDatabase(kDatabaseKindUser, {3, 3});
    gVariableDatabase = MakeMemoryDatabase(kDatabaseKindVariable, {3, 3});
    prepare();
    gCommonEvents[1].commands = list;
    if (compile) PreprocessCommonEvents(gVariableStore);
    gTrace.clear();
    gInterpreterReports.clear();
    EventInterpreter in;
    InitInterpreter(in, false);
    StartInterpreter(in, CommandListRef::Common(1), -1, 1);
    gCommandStepCount = 0;
    RunInterpreterFrame(in);
    Outcome outcome;
    outcome.variables = gVariableStore.variableGroups;
    outcome.selfValues = gVariableStore.commonSelfValues;
    outcome.databases = {DatabaseInts(gVariableDatabase), DatabaseInts(gSystemDatabase),
                         DatabaseInts(gUserDatabase)};
    outcome.marks = in.branchMarks;
    outcome.loopIndents = in.loopIndents;
    outcome.loopCounters = in.loopCounters;
    outcome.pc = in.pc;
    outcome.trace = gTrace;
    for (const CaughtReport& report : gInterpreterReports) outcome.reports.push_back(report.line1);
    return outcome;
  }

  // Whether the slow handlers that the compiled forms replace run, so that a
  // comparison with them means something: a counted loop around a
  // condition and a variable operation, uncompiled.
  static bool SlowFormsRun() {
    const Outcome probe = Run({C(179, {2}), If(V0, 0, 2, 1), C(401, {1}, 1), Op(V0, V0, 1, 1, 0, 2),
                               C(499, {}, 1), T(1, 1), C(498), End()},
                              false, [] {});
    return probe.variables[0][0] == 1 && probe.trace == std::vector<std::int32_t>{1, 1};
  }
};

}  // namespace zark::test::fast_form
