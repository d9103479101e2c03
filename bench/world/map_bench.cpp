// A busy map: 1,000 events on a 500 x 500 map. One frame is every event at
// rest taking a random step, then the map's update; beside it the time of
// one step test among those events.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/world/empty_map.h"
#include "common/app_state.h"
#include "common/game_random.h"
#include "common/game_setup.h"
#include "data/basic_info.h"
#include "presentation/game_system_state.h"
#include "world/map_state.h"

namespace {

constexpr int kSide = 500;
constexpr int kEvents = 1000;

void BuildBusyMap() {
  BuildEmptyBenchMap(kSide);
  std::mt19937 random(5);
  gMapState.events.reserve(kEvents);
  for (int i = 0; i < kEvents; ++i) {
    Game_Event event;
    event.characterId = i;
    event.x = static_cast<int>(random() % (2 * kSide - 2));
    event.y = static_cast<int>(random() % (2 * kSide - 2));
    event.pixelX = event.x * gTileSize * 2;
    event.pixelY = event.y * gTileSize * 2;
    event.graphicFile = "Sheet.png";
    event.through = 0;
    gMapState.events.push_back(event);
  }
  gMapState.RebuildEventRows();
  gPlayer.x = gPlayer.y = kSide;
}

void BM_BusyMapFrame(benchmark::State& state) {
  BuildBusyMap();
  for (auto _ : state) {
    for (Game_Event& event : gMapState.events) {
      if (!event.UpdateMovingFlag()) event.StepRandom();
    }
    gMapState.Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_BusyMapFrame)->Unit(benchmark::kMicrosecond);

void BM_CanPassAmongEvents(benchmark::State& state) {
  BuildBusyMap();
  // Each event in turn asks about a step of its own, as the events of a
  // frame do; the directions are drawn before the timing.
  std::mt19937 random(3);
  std::vector<int> directions(4096);
  for (int& d : directions) d = 2 + 2 * static_cast<int>(random() % 4);
  std::size_t next = 0;
  for (auto _ : state) {
    const Game_Event& event = gMapState.events[next % kEvents];
    benchmark::DoNotOptimize(event.CanPass(event.x, event.y, directions[next % 4096]));
    ++next;
  }
}
BENCHMARK(BM_CanPassAmongEvents)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
