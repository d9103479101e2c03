// The graphic cache: the first load of a 1024 x 1024 PNG (open, read, decode,
// cut into cells) against a lookup of a name already loaded, in a table that
// holds a few dozen other images as a running game's does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/images/graphs.h"
#include "platform/images/screenshots.h"

namespace {

constexpr int kSide = 1024;
constexpr int kOtherImages = 64;
constexpr const char* kBigName = "MapChip/big.png";

// A picture with some structure, so the PNG is neither trivial nor noise:
// 16-pixel tiles in varied colours with a lighter border each.
bool WriteImage(const std::string& path, int side) {
  const int graph = CreateDrawableGraph(side, side, 0);
  if (graph == -1 || SetDrawTarget(graph) != 0) return false;
  (void)SetBlendModeForDrawing(0, 255);
  for (int y = 0; y < side; y += 16) {
    for (int x = 0; x < side; x += 16) {
      const int r = (x * 7 + y * 3) & 0xFF;
      const int g = (x * 5 ^ y * 11) & 0xFF;
      const int b = (x + y * 13) & 0xFF;
      (void)DrawRectangleShape(x, y, x + 16, y + 16, MakeColorValue(r, g, b), 1);
      (void)DrawRectangleShape(x, y, x + 16, y + 16, MakeColorValue(r | 0x80, g, b | 0x40), 0);
    }
  }
  (void)SetDrawTarget(kBackScreen);
  const bool written = SaveGraphAreaAsPng(graph, 0, 0, side, side, path, 6) == 0;
  (void)ReleaseLibraryHandle(graph);
  return written;
}

// The data folder with the big image and the others, made once per process.
class BenchData {
 public:
  BenchData() {
    char pattern[] = "/tmp/zark-graphic-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "Data/MapChip");
    std::filesystem::create_directories(folder_ / "Data/CharaChip");
    gGameDataPath = folder_.string() + "/Data/";
    if (!WriteImage(gGameDataPath + kBigName, kSide)) std::abort();
    for (int i = 0; i < kOtherImages; ++i) {
      if (!WriteImage(gGameDataPath + OtherName(i), 64)) std::abort();
    }
  }
  ~BenchData() {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  static std::string OtherName(int i) { return "CharaChip/chara" + std::to_string(i) + ".png"; }

  // The other images in the table, the big one not.
  static void FillTable() {
    (void)ReleaseAllGraphics();
    for (int i = 0; i < kOtherImages; ++i) {
      if (!LoadGraphic(3, 4, 0, OtherName(i))) std::abort();
    }
  }

 private:
  std::filesystem::path folder_;
};

BenchData& Data() {
  static BenchData data;
  return data;
}

// First load: the name is new every time, so the file is read and decoded
// and the whole image cut into cells (1 = the whole image and one cell;
// 32 = 32-pixel cells, 1,024 of them).
void BM_GraphicFirstLoad(benchmark::State& state) {
  Data();
  const int cell = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BenchData::FillTable();
    state.ResumeTiming();
    const bool loaded =
        cell == 1 ? LoadGraphic(1, 1, 0, kBigName) : LoadGraphic(cell, cell, 1, kBigName);
    benchmark::DoNotOptimize(loaded);
  }
  (void)ReleaseAllGraphics();
}
BENCHMARK(BM_GraphicFirstLoad)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond);

// A load of a name already in the table: answered from the index.
void BM_GraphicCachedLoad(benchmark::State& state) {
  Data();
  BenchData::FillTable();
  if (!LoadGraphic(32, 32, 1, kBigName)) std::abort();
  for (auto _ : state) benchmark::DoNotOptimize(LoadGraphic(32, 32, 1, kBigName));
  (void)ReleaseAllGraphics();
}
BENCHMARK(BM_GraphicCachedLoad);

// What a drawing part does each frame: the name to its entry, then a cell.
void BM_GraphicCachedCellLookup(benchmark::State& state) {
  Data();
  BenchData::FillTable();
  if (!LoadGraphic(32, 32, 1, kBigName)) std::abort();
  const std::string name = kBigName;
  for (auto _ : state) {
    const auto found = gGraphicIndex.find(name);
    benchmark::DoNotOptimize(gGraphicHandles[found->second][500]);
  }
  (void)ReleaseAllGraphics();
}
BENCHMARK(BM_GraphicCachedCellLookup);

}  // namespace
