// Database and string commands: command 250 reading an integer cell by type,
// data and field name into a normal variable beside a direct read of the
// same cell, and the string operation's text work on 1 MB and 4 MB texts
// (the 4 MB time should stay within 5x the 1 MB time), each beside a memcpy
// of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "common/app_state.h"
#include "common/text_encoding.h"
#include "data/database.h"
#include "data/database_name_index.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/commands/string_text_ops.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/variable_store.h"
#include "presentation/text_compiler.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::MakeCommand;

void PrepareDatabase() {
  InstallCommonServices();
  InstallInterpreterServices();
  Database db;
  db.kind = kDatabaseKindUser;
  for (int t = 0; t < 5; ++t) {
    DatabaseTypeData type;
    type.fieldCodes = {1000, 1001, 1002, 2000};
    type.records.assign(200, DatabaseRecord{{1, 2, 3}, {"x"}});
    db.types.push_back(type);
    DatabaseTypeDefinition definition;
    definition.name = "Type" + std::to_string(t);
    definition.fieldNames = {"hp", "mp", "atk", "name"};
    definition.fieldDefaults = {0, 0, 0, 0};
    for (int d = 0; d < 200; ++d) definition.dataNames.push_back("Entry" + std::to_string(d));
    db.definitions.push_back(definition);
  }
  gUserDatabase = db;
  gVariableDatabase = db;
  gVariableDatabase.kind = kDatabaseKindVariable;
  BuildDatabaseNameIndex();
  gVariableStore = VariableStore{};
  gVariableStore.variableGroups[0].assign(100, 0);
  gAppState = AppState{};
  gSceneNumber = 1;
}

void BM_DbReadByNames(benchmark::State& state) {
  PrepareDatabase();
  const EventCommand command = MakeCommand(
      250, {0, 0, 0, (1 << 12) | (2 << 8) | (7 << 16), 2000001}, {"", "Type3", "Entry150", "atk"});
  EventInterpreter in;
  in.currentCommand = &command;
  for (auto _ : state) {
    CmdDbOperation(in);
  }
  benchmark::DoNotOptimize(ReadVariable(gVariableStore, 2000001));
}
BENCHMARK(BM_DbReadByNames);

void BM_DirectDatabaseRead(benchmark::State& state) {
  PrepareDatabase();
  for (auto _ : state) {
    benchmark::DoNotOptimize(gUserDatabase.ReadDatabaseInt(3, 150, 2));
  }
}
BENCHMARK(BM_DirectDatabaseRead);

// `megabytes` MB of "xyzab..." with a code run now and then, and 100,000
// two-byte matches "ab" per MB.
std::string MakeText(std::int64_t megabytes) {
  std::string text;
  const std::int64_t size = megabytes * 1000000;
  text.reserve(static_cast<std::size_t>(size));
  for (std::int64_t i = 0; static_cast<std::int64_t>(text.size()) < size; ++i) {
    text += (i % 50 == 0) ? "\x01\x03\x05xyzab" : "xyzab\nqrs\xE3\x81\x82";
  }
  return text;
}

// The yardstick of the text work: the same bytes copied once.
void BM_MemcpySameBytes(benchmark::State& state) {
  const std::string text = MakeText(state.range(0));
  std::string copy(text.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), text.data(), text.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpySameBytes)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_RemoveEvery(benchmark::State& state) {
  const std::string text = MakeText(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(string_ops::RemoveEveryOccurrence(text, "ab"));
}
BENCHMARK(BM_RemoveEvery)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_ReplaceAByAa(benchmark::State& state) {
  const std::string text = MakeText(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(string_ops::ReplaceEveryOccurrence(text, "a", "aa"));
  }
}
BENCHMARK(BM_ReplaceAByAa)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_FirstLine(benchmark::State& state) {
  std::string text = MakeText(state.range(0));
  for (char& ch : text) {
    if (ch == '\n') ch = ' ';
  }
  text += "\nrest";
  for (auto _ : state) benchmark::DoNotOptimize(string_ops::FirstLine(text));
}
BENCHMARK(BM_FirstLine)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_BeforeFirst(benchmark::State& state) {
  const std::string text = MakeText(state.range(0)) + "=";
  for (auto _ : state) benchmark::DoNotOptimize(string_ops::BeforeFirst(text, "="));
}
BENCHMARK(BM_BeforeFirst)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_LastCharacter(benchmark::State& state) {
  const std::string text = MakeText(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(string_ops::LastUnitStart(text));
}
BENCHMARK(BM_LastCharacter)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Operation 1 through the command: the target's text and the source
// variable's text appended.
void BM_AppendCommand(benchmark::State& state) {
  PrepareDatabase();
  const std::string text = MakeText(state.range(0));
  const EventCommand command = MakeCommand(122, {3000000, 1 | (1 << 8), 3000001});
  EventInterpreter in;
  in.currentCommand = &command;
  AssignStringVariable(gVariableStore, 3000001, "tail");
  for (auto _ : state) {
    AssignStringVariable(gVariableStore, 3000000, text);
    CmdStringOperation(in);
  }
}
BENCHMARK(BM_AppendCommand)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The same append through the set-variable command's "+=" on texts.
void BM_AppendBySetVariable(benchmark::State& state) {
  PrepareDatabase();
  const std::string text = MakeText(state.range(0));
  const EventCommand command = MakeCommand(121, {3000000, 3000001, 0, 1 << 8});
  EventInterpreter in;
  in.currentCommand = &command;
  AssignStringVariable(gVariableStore, 3000001, "tail");
  for (auto _ : state) {
    AssignStringVariable(gVariableStore, 3000000, text);
    CmdSetVariable(in);
  }
}
BENCHMARK(BM_AppendBySetVariable)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
