// Start-up of the real player, headless, up to its first game frame: a run
// with ZARK_EXIT_AFTER_FRAMES=1 in a large generated game (the sizes of the
// data-reader benchmarks: three databases of 100 types x 1,000 entries x 50
// fields, 2,000 common events of 200 commands, 500 maps of 100 x 100 tiles
// with 100 events each, 100 tilesets), against the least game start-up
// accepts. The time includes the orderly shutdown after that frame and the
// loading screen's fixed waits, which the least game shows alone.
//
// Counters: peakMB, the peak resident size of the player process; diskMB,
// the game's data on disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/large_game.h"
#include "tests/support/least_game.h"
#include "tests/support/map_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tileset_writer.h"

namespace {

using zark::test::TempDir;

constexpr int kDatabaseTypes = 100;
constexpr int kDatabaseEntries = 1000;
constexpr int kDatabaseFields = 50;
constexpr int kTileSetCount = 100;
constexpr int kChipsPerTileSet = 1024;

std::uint64_t DiskBytes(const TempDir& dir) {
  std::uint64_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

void WriteLargeGame(const TempDir& game) {
  zark::test::WriteLeastGame(game);
  zark::test::GameDatContents info = zark::test::DefaultGameDatContents();
  info.options[3] = 0;  // no MIDI player to look for
  game.Write("Data/BasicData/Game.dat", zark::test::AsText(zark::test::WriteGameDat(info)));

  zark::test::DatabaseContents db =
      zark::test::MakeDatabase(kDatabaseTypes, kDatabaseFields, kDatabaseEntries);
  for (const char* base : {"BasicData/DataBase", "BasicData/CDataBase"}) {
    zark::test::WriteDatabaseFiles(game, "", base, db);
  }
  // The system database's start location (type 7): map 0, tile (0, 0), in
  // integer fields.
  db.types[7].fieldCodes.assign(kDatabaseFields, 0);
  for (int f = 0; f < kDatabaseFields; ++f) db.types[7].fieldCodes[f] = 1000 + f;
  for (zark::test::DatabaseEntryContents& entry : db.types[7].entries) {
    entry.ints.assign(kDatabaseFields, 0);
    entry.texts.clear();
  }
  zark::test::WriteDatabaseFiles(game, "", "BasicData/SysDataBase", db);

  game.Write(
      "Data/BasicData/CommonEvent.dat",
      zark::test::AsText(zark::test::WriteCommonEventFile(zark::test::LargeGameCommonEvents())));

  zark::test::TileSetFileContents tileSets;
  for (int i = 0; i < kTileSetCount; ++i) {
    tileSets.tileSets.push_back({zark::test::SampleTileSet(i, kChipsPerTileSet)});
  }
  game.Write("Data/BasicData/TileSetData.dat",
             zark::test::AsText(zark::test::WriteTileSetFile(tileSets)));

  const std::string map = zark::test::AsText(zark::test::WriteMapFile(zark::test::LargeGameMap()));
  for (int m = 0; m < zark::test::kLargeGameMaps; ++m) {
    game.Write("Data/MapData/Map" + std::to_string(m) + ".map", map);
  }
}

// Each game is written once and removed when the program ends.
const TempDir& LargeGame() {
  static const TempDir game;
  static const bool written = (WriteLargeGame(game), true);
  (void)written;
  return game;
}

const TempDir& LeastGame() {
  static const TempDir game;
  static const bool written = (zark::test::WriteLeastGame(game), true);
  (void)written;
  return game;
}

// Argument 0: the least game; 1: the large one.
void BM_StartupToFirstFrame(benchmark::State& state) {
  const TempDir& game = state.range(0) == 0 ? LeastGame() : LargeGame();
  std::int64_t peak = 0;
  for (auto _ : state) {
    const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
        game.Path(), {}, {"ZARK_EXIT_AFTER_FRAMES=1", "ZARK_NO_PACING=0"});
    if (run.exitCode != 0) {
      state.SkipWithError("the player did not end cleanly");
      return;
    }
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakBytes);
  }
  state.counters["peakMB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["diskMB"] = static_cast<double>(DiskBytes(game)) / (1 << 20);
}
BENCHMARK(BM_StartupToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
