// One common event run slow and compiled in the same run: a counted loop of
// variable operations, a condition and comments, a loop of variable
// operations alone, and a loop of database writes and reads. The counter is
// per command of the uncompiled list.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/text_encoding.h"
#include "data/common_events.h"
#include "data/database.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/fast_form.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/variable_store.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::MakeCommand;

constexpr std::int32_t kPasses = 100'000;
constexpr std::int32_t kV1 = 2000001;
constexpr std::int32_t kV2 = 2000002;
constexpr std::int32_t kV3 = 2000003;

EventCommand Op(std::int32_t target, std::int32_t a, std::int32_t b, int x, int y,
                std::uint8_t indent) {
  return MakeCommand(121, {target, a, b, x << 8 | y << 12}, {}, indent);
}

// The loop body of the mixed list: 9 commands a pass.
std::vector<EventCommand> MixedList() {
  return {MakeCommand(179, {kPasses}),
          MakeCommand(103, {}, {"step"}, 1),
          MakeCommand(103, {}, {"counter"}, 1),
          Op(kV1, kV1, 1, 0, 0, 1),
          Op(kV2, kV1, 3, 0, 2, 1),
          MakeCommand(111, {1, kV1, -1, 0}, {}, 1),
          MakeCommand(401, {1}, {}, 1),
          Op(kV3, kV2, kV1, 1, 1, 2),
          MakeCommand(499, {}, {}, 1),
          MakeCommand(498),
          MakeCommand(-1)};
}

// Eight variable operations a pass and the loop end: 9 commands a pass.
std::vector<EventCommand> OperationList() {
  std::vector<EventCommand> list{MakeCommand(179, {kPasses})};
  for (int k = 0; k < 4; ++k) {
    list.push_back(Op(kV1, kV1, 1, 0, 0, 1));
    list.push_back(Op(kV2, kV1, 7, 1, 2, 1));
  }
  list.push_back(MakeCommand(498));
  list.push_back(MakeCommand(-1));
  return list;
}

// Four database writes and four reads a pass and the loop end: 9 commands
// a pass, on integer field 0 of type 0 of the variable database.
std::vector<EventCommand> DatabaseList() {
  std::vector<EventCommand> list{MakeCommand(179, {kPasses})};
  constexpr std::int32_t kAdd = 1 << 4;
  constexpr std::int32_t kRead = 1 << 12;
  for (int k = 0; k < 4; ++k) {
    list.push_back(MakeCommand(250, {0, k, 0, kAdd, kV1}, {}, 1));
    list.push_back(MakeCommand(250, {0, kV1, 0, kRead | kAdd, kV2}, {}, 1));
  }
  list.push_back(MakeCommand(498));
  list.push_back(MakeCommand(-1));
  return list;
}

void Run(benchmark::State& state, std::vector<EventCommand> list, bool compile) {
  InstallCommonServices();
  InstallInterpreterServices();
  ResizeCommonEventList(gCommonEvents, 1);
  gVariableStore = VariableStore{};
  gVariableStore.variableGroups[0].assign(100, 0);
  gAppState = AppState{};
  gSceneNumber = 1;
  gTestPlay = 0;
  // One type of four entries with an integer field.
  gVariableDatabase = Database{};
  DatabaseTypeData type;
  type.fieldCodes = {1000};
  type.records.assign(4, DatabaseRecord{{0}, {}});
  gVariableDatabase.types = {type};
  gVariableDatabase.definitions.resize(1);
  gCommonEvents[0].commands = std::move(list);
  if (compile) PreprocessCommonEvents(gVariableStore);
  EventInterpreter in;
  for (auto _ : state) {
    AssignVariable(gVariableStore, kV1, 0);
    StartInterpreter(in, CommandListRef::Common(0), -1, 0);
    gCommandStepCount = 0;
    RunInterpreterFrame(in);
  }
  benchmark::DoNotOptimize(ReadVariable(gVariableStore, kV3));
  state.counters["ns_per_command"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 9 * kPasses,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MixedSlow(benchmark::State& state) { Run(state, MixedList(), false); }
void BM_MixedCompiled(benchmark::State& state) { Run(state, MixedList(), true); }
void BM_OperationsSlow(benchmark::State& state) { Run(state, OperationList(), false); }
void BM_OperationsCompiled(benchmark::State& state) { Run(state, OperationList(), true); }
void BM_DatabaseSlow(benchmark::State& state) { Run(state, DatabaseList(), false); }
void BM_DatabaseCompiled(benchmark::State& state) { Run(state, DatabaseList(), true); }
BENCHMARK(BM_MixedSlow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OperationsSlow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OperationsCompiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatabaseSlow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatabaseCompiled)->Unit(benchmark::kMillisecond);

}  // namespace
