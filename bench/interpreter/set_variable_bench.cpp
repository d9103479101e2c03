// The real handlers in their slow form: one variable operation (variable +=
// variable) per command over a list of them, and a counted loop around a
// number condition with its cases; the cost is given per command run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "common/app_state.h"
#include "common/text_encoding.h"
#include "data/common_events.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/variable_store.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::MakeCommand;

constexpr std::int32_t kTarget = 2000005;
constexpr std::int32_t kOperand = 2000006;
constexpr int kCommands = 1000;
// Assignment kind 1 (+=), operator 0, operand B the literal 0.
constexpr std::int32_t kAddFlags = (1 << 8) | (1 << 3);

void PrepareStore() {
  InstallCommonServices();
  InstallInterpreterServices();
  ResizeCommonEventList(gCommonEvents, 1);
  gVariableStore = VariableStore{};
  gVariableStore.variableGroups[0].assign(100, 0);
  gAppState = AppState{};
  gSceneNumber = 1;
}

void RunOnce(EventInterpreter& in) {
  StartInterpreter(in, CommandListRef::Common(0), -1, 0);
  gCommandStepCount = 0;
  RunInterpreterFrame(in);
}

void BM_SetVariableAddVariable(benchmark::State& state) {
  PrepareStore();
  AssignVariable(gVariableStore, kOperand, 1);
  std::vector<EventCommand> commands(kCommands,
                                     MakeCommand(121, {kTarget, kOperand, 0, kAddFlags}));
  commands.push_back(MakeCommand(-1));
  gCommonEvents[0].commands = commands;
  EventInterpreter in;
  for (auto _ : state) {
    AssignVariable(gVariableStore, kTarget, 0);
    RunOnce(in);
  }
  benchmark::DoNotOptimize(ReadVariable(gVariableStore, kTarget));
  state.counters["ns_per_command"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCommands,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SetVariableAddVariable)->Unit(benchmark::kMicrosecond);

// 1000 passes of: variable += 1, a two-case condition on it, a branch end.
void BM_CountedLoopWithCondition(benchmark::State& state) {
  PrepareStore();
  gCommonEvents[0].commands = {MakeCommand(179, {kCommands}),
                               MakeCommand(121, {kTarget, 1, 0, kAddFlags | (1 << 2)}, {}, 1),
                               MakeCommand(111, {1, kTarget, 500, 1 | 16}, {}, 1),
                               MakeCommand(401, {1}, {}, 1),
                               MakeCommand(121, {kOperand, 1, 0, kAddFlags | (1 << 2)}, {}, 2),
                               MakeCommand(420, {0}, {}, 1),
                               MakeCommand(499, {}, {}, 1),
                               MakeCommand(498),
                               MakeCommand(-1)};
  EventInterpreter in;
  for (auto _ : state) {
    AssignVariable(gVariableStore, kTarget, 0);
    RunOnce(in);
  }
  benchmark::DoNotOptimize(ReadVariable(gVariableStore, kOperand));
  // Six commands run per pass (the taken case adds one, the skipped one
  // none): counted as six.
  state.counters["ns_per_command"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCommands * 6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CountedLoopWithCondition)->Unit(benchmark::kMicrosecond);

}  // namespace
