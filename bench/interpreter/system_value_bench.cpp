// A system value read through its variable id beside a normal variable's
// read in the same run, and one frame of a waiting keyboard key input (any
// key) while every key is held.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "common/app_state.h"
#include "common/input_state.h"
#include "common/text_encoding.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_store.h"
#include "presentation/game_system_state.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::MakeCommand;

void PrepareStore() {
  InstallCommonServices();
  InstallInterpreterServices();
  gVariableStore = VariableStore{};
  gVariableStore.variableGroups[0].assign(100, 7);
  gVariableStore.systemState = &gGameSystem;
  gAppState = AppState{};
  gSceneNumber = 1;
}

void BM_NormalVariableRead(benchmark::State& state) {
  PrepareStore();
  for (auto _ : state) benchmark::DoNotOptimize(ReadVariable(gVariableStore, 2000042));
}
BENCHMARK(BM_NormalVariableRead);

// Value 28, the frame counter: a field of the record.
void BM_SystemValueRead(benchmark::State& state) {
  PrepareStore();
  for (auto _ : state) benchmark::DoNotOptimize(ReadVariable(gVariableStore, 9000028));
}
BENCHMARK(BM_SystemValueRead);

void BM_KeyWaitFrameAllKeysHeld(benchmark::State& state) {
  PrepareStore();
  gInput = InputState{};
  gInput.keys.fill(1);
  gInput.lastKeys.fill(1);
  EventInterpreter in;
  in.ownCommands = {MakeCommand(123, {2000000, (1 << 8) | 0x80}), MakeCommand(-1)};
  StartInterpreter(in, CommandListRef::Own(), -1, -1);
  RunInterpreterFrame(in);
  if (in.keyWait == 0) state.SkipWithError("the key input does not wait");
  for (auto _ : state) {
    gCommandStepCount = 0;
    RunInterpreterFrame(in);
  }
  if (in.keyWait == 0) state.SkipWithError("the wait ended");
}
BENCHMARK(BM_KeyWaitFrameAllKeysHeld);

}  // namespace
