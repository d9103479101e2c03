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
#include "tests/support/least_game.h"
#include "tests/support/map_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tileset_writer.h"

namespace {

using zark::test::MakeCommand;
using zark::test::TempDir;

constexpr int kDatabaseTypes = 100;
constexpr int kDatabaseEntries = 1000;
constexpr int kDatabaseFields = 50;
constexpr int kCommonEventCount = 2000;
constexpr int kCommandsPerCommonEvent = 200;
constexpr int kMapCount = 500;
constexpr int kMapSide = 100;
constexpr int kEventsPerMap = 100;
constexpr int kCommandsPerPage = 10;
constexpr int kTileSetCount = 100;
constexpr int kChipsPerTileSet = 1024;

// Messages, variable operations, branches and pictures, in turn.
std::vector<EventCommand> Commands(int count, int seed) {
  std::vector<EventCommand> commands;
  for (int k = seed; k + 1 < seed + count; ++k) {
    switch (k % 4) {
      case 0:
        commands.push_back(MakeCommand(101, {}, {"Line " + std::to_string(k) + " of a message."}));
        break;
      case 1:
        commands.push_back(MakeCommand(121, {2000000 + k % 100, 1, 0, k}));
        break;
      case 2:
        commands.push_back(MakeCommand(111, {1, 2000000 + k % 100, 0, 5, 0x10}, {}, 1));
        break;
      default:
        commands.push_back(MakeCommand(150, {k % 50, 0, 320, 240, 100, 255, 0, 0},
                                       {"Picture/pic_" + std::to_string(k) + ".png"}));
    }
  }
  return commands;
}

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

  zark::test::CommonEventFileContents common;
  for (int i = 0; i < kCommonEventCount; ++i) {
    zark::test::StoredCommonEvent event = zark::test::SampleCommonEvent(
        i, "Common " + std::to_string(i), Commands(kCommandsPerCommonEvent, i));
    event.record.trigger = 0x20;  // called only: none runs in the first frame
    common.events.push_back(std::move(event));
  }
  game.Write("Data/BasicData/CommonEvent.dat",
             zark::test::AsText(zark::test::WriteCommonEventFile(common)));

  zark::test::TileSetFileContents tileSets;
  for (int i = 0; i < kTileSetCount; ++i) {
    tileSets.tileSets.push_back({zark::test::SampleTileSet(i, kChipsPerTileSet)});
  }
  game.Write("Data/BasicData/TileSetData.dat",
             zark::test::AsText(zark::test::WriteTileSetFile(tileSets)));

  for (int m = 0; m < kMapCount; ++m) {
    zark::test::MapFileContents contents;
    contents.map = zark::test::SampleMap(kMapSide, kMapSide);
    for (int e = 0; e < kEventsPerMap; ++e) {
      MapEvent event;
      event.id = e;
      event.name = "Event " + std::to_string(e);
      event.x = e % kMapSide;
      event.y = e / kMapSide;
      event.pages = {zark::test::SamplePage(e, Commands(kCommandsPerPage, e))};
      contents.map.events.push_back(std::move(event));
    }
    game.Write("Data/MapData/Map" + std::to_string(m) + ".map",
               zark::test::AsText(zark::test::WriteMapFile(contents)));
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
    const zark::test::PlayerRunResult run =
        zark::test::RunPlayerProcess(game.Path(), {}, {"ZARK_EXIT_AFTER_FRAMES=1"});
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
