// Saving and loading a game state the size of the large benchmark game's
// variables (self variables of 500 maps of 100 events and of 2,000 common
// events, and 10,000 texts), against writing the same bytes through the same
// replace-file call and reading the file raw.
#include <benchmark/benchmark.h>

#include <any>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/basic_info.h"
#include "platform/file_layer.h"
#include "platform/file_replace.h"
#include "save/save_file.h"
#include "save/save_manager.h"
#include "save/snapshot.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::int32_t kIntegers = 500 * 100 * 10 + 2000 * 100;
constexpr std::int32_t kTexts = 10000;

struct Integers {
  std::vector<std::int32_t> values;
};
struct Texts {
  std::vector<std::string> values;
};

Integers gLiveIntegers;
Texts gLiveTexts;

template <typename Record, typename Read>
SavePart Part(Record& live, void (*write)(const Record&, SaveBuffer&), Read read) {
  SavePart part;
  part.makeFresh = [] { return std::any(Record{}); };
  part.copyLive = [&live] { return std::any(live); };
  part.write = [write](const std::any& record, SaveBuffer& buffer) {
    write(std::any_cast<const Record&>(record), buffer);
  };
  part.read = [read](std::any& record, SaveBuffer& buffer, SaveReadForm) {
    return read(std::any_cast<Record&>(record), buffer);
  };
  part.readLive = [&live, read](SaveBuffer& buffer) { return read(live, buffer); };
  return part;
}

void WriteIntegers(const Integers& record, SaveBuffer& buffer) {
  buffer.WriteInt32(static_cast<std::int32_t>(record.values.size()));
  for (const std::int32_t value : record.values) buffer.WriteInt32(value);
}

bool ReadIntegers(Integers& record, SaveBuffer& buffer) {
  std::int32_t count = 0;
  if (!buffer.ReadCount(count, 4)) return false;
  record.values.resize(static_cast<std::size_t>(count));
  for (std::int32_t& value : record.values) {
    if (!buffer.ReadInt32(value)) return false;
  }
  return true;
}

void WriteTexts(const Texts& record, SaveBuffer& buffer) {
  buffer.WriteInt32(static_cast<std::int32_t>(record.values.size()));
  for (const std::string& text : record.values) buffer.WriteText(text);
}

bool ReadTexts(Texts& record, SaveBuffer& buffer) {
  std::int32_t count = 0;
  if (!buffer.ReadCount(count, 4)) return false;
  record.values.resize(static_cast<std::size_t>(count));
  for (std::string& text : record.values) {
    if (!buffer.ReadText(text)) return false;
  }
  return true;
}

struct Game {
  Game() {
    setenv("ZARK_PROGRAM_FOLDER", folder.Text().c_str(), 1);
    gBasicInfo.texts[kTextGameTitle] = "Benchmark Game";
    gLiveIntegers.values.resize(kIntegers);
    for (std::int32_t i = 0; i < kIntegers; ++i) gLiveIntegers.values[i] = (i * 37) % 100003 - 5000;
    for (std::int32_t i = 0; i < kTexts; ++i)
      gLiveTexts.values.push_back("text " + std::to_string(i));
    SaveStateServices services;
    services.parts = {Part(gLiveIntegers, &WriteIntegers, &ReadIntegers),
                      Part(gLiveTexts, &WriteTexts, &ReadTexts)};
    SetSaveStateServices(std::move(services));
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
  for (auto _ : state) {
    gSaveManager = SaveManager{};
    benchmark::DoNotOptimize(LoadGame(1, false, false, "SaveData"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * game.bytes.size()));
}
BENCHMARK(BM_LoadCacheOnly)->Unit(benchmark::kMillisecond);

void BM_ReadTheFileRaw(benchmark::State& state) {
  Game& game = TheGame();
  for (auto _ : state) benchmark::DoNotOptimize(ReadWholeFileToMemory(game.path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * game.bytes.size()));
}
BENCHMARK(BM_ReadTheFileRaw)->Unit(benchmark::kMillisecond);

}  // namespace
