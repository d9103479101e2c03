// The interpreter's hot paths, each beside a plain C++ loop of the same
// arithmetic: a common event looping 1,000,000 times over a set-variable and
// a condition command (stand-in handlers of the slow form), a variable read
// and write by id, and a frame of 200 idle parallel interpreters.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "common/app_state.h"
#include "common/text_encoding.h"
#include "data/common_events.h"
#include "interpreter/command_table.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/variable_store.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::MakeCommand;

constexpr std::int32_t kLoops = 1'000'000;
constexpr std::int32_t kCounter = 2000005;

// Set-variable stand-in: variable argument 1 += operand argument 2.
bool AddToVariable(EventInterpreter& in) {
  const auto& args = in.currentCommand->arguments;
  StoreVariableTraced(in, args[1], OperandValue(in, args[1]) + OperandValue(in, args[2]));
  return true;
}

// Condition stand-in: back to the first command while variable argument 1
// is below argument 2.
bool LoopWhileBelow(EventInterpreter& in) {
  const auto& args = in.currentCommand->arguments;
  if (OperandValue(in, args[1]) < args[2]) in.pc = -1;
  return true;
}

void PrepareStore() {
  InstallCommonServices();
  InstallInterpreterServices();
  ResizeCommonEventList(gCommonEvents, 201);
  gVariableStore = VariableStore{};
  gVariableStore.variableGroups[0].assign(100, 0);
  gAppState = AppState{};
  gSceneNumber = 1;
}

void BM_CommonEventLoop(benchmark::State& state) {
  PrepareStore();
  SetCommandHandler(121, AddToVariable, CommandKind::kContinue);
  SetCommandHandler(111, LoopWhileBelow, CommandKind::kContinue);
  gCommonEvents[0].commands = {MakeCommand(121, {kCounter, 1, 0}),
                               MakeCommand(111, {kCounter, kLoops}), MakeCommand(-1)};
  EventInterpreter in;
  for (auto _ : state) {
    AssignVariable(gVariableStore, kCounter, 0);
    StartInterpreter(in, CommandListRef::Common(0), -1, 0);
    gCommandStepCount = 0;
    RunInterpreterFrame(in);
  }
  benchmark::DoNotOptimize(ReadVariable(gVariableStore, kCounter));
  state.counters["ns_per_command"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 2 * kLoops,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SetCommandHandler(121, nullptr, CommandKind::kContinue);
  SetCommandHandler(111, nullptr, CommandKind::kContinue);
}
BENCHMARK(BM_CommonEventLoop)->Unit(benchmark::kMillisecond);

// The same loop as plain C++ over the same cell.
void BM_CommonEventLoopPlain(benchmark::State& state) {
  PrepareStore();
  std::int32_t& cell = gVariableStore.variableGroups[0][5];
  for (auto _ : state) {
    cell = 0;
    do {
      cell = cell + 1;
      benchmark::ClobberMemory();
    } while (cell < kLoops);
  }
  state.counters["ns_per_command"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 2 * kLoops,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CommonEventLoopPlain)->Unit(benchmark::kMillisecond);

void BM_ReadVariable(benchmark::State& state) {
  PrepareStore();
  std::int32_t id = kCounter;
  for (auto _ : state) {
    benchmark::DoNotOptimize(id);
    benchmark::DoNotOptimize(ReadVariable(gVariableStore, id));
  }
}
BENCHMARK(BM_ReadVariable);

void BM_AssignVariable(benchmark::State& state) {
  PrepareStore();
  std::int32_t id = kCounter;
  std::int32_t value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(id);
    AssignVariable(gVariableStore, id, ++value);
  }
  benchmark::DoNotOptimize(gVariableStore.variableGroups[0][5]);
}
BENCHMARK(BM_AssignVariable);

// The plain yardstick: the same cell read and written through a vector.
void BM_VariablePlain(benchmark::State& state) {
  PrepareStore();
  std::int32_t index = 5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(index);
    std::int32_t& cell = gVariableStore.variableGroups[0][static_cast<std::size_t>(index)];
    cell = cell + 1;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_VariablePlain);

void BM_IdleParallelFrame(benchmark::State& state) {
  PrepareStore();
  std::vector<EventInterpreter> runners(200);
  for (EventInterpreter& runner : runners) {
    InitInterpreter(runner, false);
    runner.parallelFlag = 1;
  }
  for (auto _ : state) {
    gCommandStepCount = 0;
    for (EventInterpreter& runner : runners) RunInterpreterFrame(runner);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IdleParallelFrame)->Unit(benchmark::kMicrosecond);

// The plain yardstick: 200 flag tests.
void BM_IdleParallelFramePlain(benchmark::State& state) {
  std::vector<EventInterpreter> runners(200);
  for (auto _ : state) {
    int running = 0;
    for (const EventInterpreter& runner : runners) running += IsInterpreterRunning(runner) ? 1 : 0;
    benchmark::DoNotOptimize(running);
  }
}
BENCHMARK(BM_IdleParallelFramePlain)->Unit(benchmark::kMicrosecond);

}  // namespace
