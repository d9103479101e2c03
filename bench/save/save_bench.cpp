// Saving and loading the large benchmark game's state through the game's own
// save parts (the self variables of its 500 maps of 100 events and of its
// 2,000 common events, ten groups of 10,000 variables, 10,000 texts and a
// variable database of 50 types), against writing the same bytes through
// the same replace-file call and reading the file raw.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "data/common_events.h"
#include "data/database_loading.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/variable_store.h"
#include "platform/files/file_layer.h"
#include "platform/files/file_replace.h"
#include "presentation/game_system_state.h"
#include "save/save_file.h"
#include "save/save_manager.h"
#include "shell/save_services.h"
#include "tests/support/database_writer.h"
#include "tests/support/large_game.h"
#include "tests/support/temp_dir.h"

// Every allocation through operator new is counted, so that a load's
// allocations show beside its time. (GCC takes the free of a block from
// this operator new for a mismatch once both are inlined.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
std::atomic<std::int64_t> gAllocations{0};

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

constexpr int kSlotsPerEvent = 10;
constexpr std::size_t kVariablesPerGroup = 10000;
constexpr int kTexts = 10000;

void FillLiveVariables() {
  ResizeCommonEventList(gCommonEvents, zark::test::kLargeGameCommonEvents);
  gVariableStore = VariableStore{};
  gVariableStore.systemState = &gGameSystem;
  VariableStore& store = gVariableStore;
  std::int32_t next = 0;
  for (int m = 0; m < zark::test::kLargeGameMaps; ++m) {
    for (int e = 0; e < zark::test::kLargeGameEventsPerMap; ++e) {
      for (int s = 0; s < kSlotsPerEvent; ++s) {
        store.mapSelfValues.Write(static_cast<std::size_t>(m), static_cast<std::size_t>(e),
                                  static_cast<std::size_t>(s), (next++ * 37) % 100003 - 5000);
      }
    }
  }
  for (auto& group : store.variableGroups) {
    group.resize(kVariablesPerGroup);
    for (std::int32_t& value : group) value = next++ % 977;
  }
  for (auto& slots : store.commonSelfValues) {
    for (std::int32_t& value : slots) value = next++ % 1013;
  }
  for (int i = 0; i < kTexts; ++i) store.stringVariables.push_back("text " + std::to_string(i));
}

struct Game {
  Game() {
    InstallCommonServices();
    InstallInterpreterServices();
    setenv("ZARK_PROGRAM_FOLDER", folder.Text().c_str(), 1);
    std::filesystem::current_path(folder.Path());
    gBasicInfo.texts[kTextGameTitle] = "Benchmark Game";
    using zark::test::MakeDatabase;
    zark::test::WriteDatabaseFiles(folder, "", "BasicData/SysDataBase", MakeDatabase(24, 1, 10));
    zark::test::WriteDatabaseFiles(folder, "", "BasicData/DataBase", MakeDatabase(1, 1, 1));
    zark::test::WriteDatabaseFiles(folder, "", "BasicData/CDataBase", MakeDatabase(50, 20, 100));
    LoadAllDatabases(false);
    FillLiveVariables();
    InstallGameSaveServices();
    (void)SaveGame(1, "SaveData");
    path = SaveFilePath(1, "SaveData");
    bytes = *ReadWholeFileToMemory(path);
  }
  zark::test::TempDir folder;
  std::string path;
  std::vector<std::uint8_t> bytes;
};

Game& TheGame() {
  static Game game;
  return game;
}

void BM_SaveGame(benchmark::State& state) {
  Game& game = TheGame();
  for (auto _ : state) benchmark::DoNotOptimize(SaveGame(1, "SaveData"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * game.bytes.size()));
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_ReplaceFileWithTheSameBytes(benchmark::State& state) {
  Game& game = TheGame();
  const std::string_view bytes(reinterpret_cast<const char*>(game.bytes.data()), game.bytes.size());
  for (auto _ : state) benchmark::DoNotOptimize(ReplaceFileContents(game.path, bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * game.bytes.size()));
}
BENCHMARK(BM_ReplaceFileWithTheSameBytes)->Unit(benchmark::kMillisecond);

void BM_LoadCacheOnly(benchmark::State& state) {
  Game& game = TheGame();
  const std::int64_t allocationsBefore = gAllocations.load();
  for (auto _ : state) {
    gSaveManager = SaveManager{};
    benchmark::DoNotOptimize(LoadGame(1, false, false, "SaveData"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * game.bytes.size()));
  // Those of a load and of dropping the load before.
  state.counters["allocations"] = static_cast<double>(gAllocations.load() - allocationsBefore) /
                                  static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadCacheOnly)->Unit(benchmark::kMillisecond);

void BM_ReadTheFileRaw(benchmark::State& state) {
  Game& game = TheGame();
  for (auto _ : state) benchmark::DoNotOptimize(ReadWholeFileToMemory(game.path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * game.bytes.size()));
}
BENCHMARK(BM_ReadTheFileRaw)->Unit(benchmark::kMillisecond);

// What every load does before it reads a part: the raw read, then the
// descrambling and summing of the body in place. Against BM_ReadTheFileRaw
// it shows how much of a load's budget the file's form takes.
void BM_ReadAndOpenTheFile(benchmark::State& state) {
  Game& game = TheGame();
  for (auto _ : state) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFileToMemory(game.path);
    if (!bytes) std::abort();
    OpenedSaveFile opened = OpenSaveFileBytes(std::move(*bytes));
    benchmark::DoNotOptimize(opened.bodySum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * game.bytes.size()));
}
BENCHMARK(BM_ReadAndOpenTheFile)->Unit(benchmark::kMillisecond);

}  // namespace
