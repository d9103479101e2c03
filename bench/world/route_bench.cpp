// Map events on their routes: 200 events on a 100 x 100 map, each walking a
// repeating route of eight commands (steps, turns, a wait and a store into
// its own self variable), with the player and five followers. One frame is
// the map's update and the player's two trigger updates.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "bench/world/empty_map.h"
#include "common/app_state.h"
#include "common/game_random.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/map_event_triggers.h"
#include "presentation/game_system_state.h"
#include "world/map_state.h"

namespace {

constexpr int kSide = 100;
constexpr int kEvents = 200;

MoveCommand Command(std::uint8_t code, std::vector<std::int32_t> arguments = {}) {
  MoveCommand command;
  command.code = code;
  for (std::int32_t a : arguments) command.arguments.push_back(a);
  return command;
}

void BuildRouteMap() {
  InstallCommonServices();
  InstallInterpreterServices();
  BuildEmptyBenchMap(kSide);

  EventPage page;
  page.graphic.graphicFile = "Sheet.png";
  page.route.moveKind = kMoveKindCustom;
  page.route.moveFrequency = 0;
  page.route.routeFlags = kRouteRepeats | kRouteSkipsBlockedMoves;
  page.route.commands = {Command(2),
                         Command(0),
                         Command(22),
                         Command(47, {3}),
                         Command(1),
                         Command(3),
                         Command(28, {1100000, 5}),
                         Command(23)};
  std::mt19937 random(5);
  gMapState.events.reserve(kEvents);
  for (int i = 0; i < kEvents; ++i) {
    MapEvent record;
    record.id = i;
    record.x = static_cast<int>(random() % (kSide - 2));
    record.y = static_cast<int>(random() % (kSide - 2));
    record.pages = {page};
    gMapState.events.emplace_back(1, record);
  }
  gMapState.RebuildEventRows();
  gPlayer.SetPosition(kSide, kSide, true);
  gPlayer.GatherFollowers();
}

void BM_RouteMapFrame(benchmark::State& state) {
  BuildRouteMap();
  int frame = 0;
  for (auto _ : state) {
    gMapState.Update();
    UpdatePlayerTriggers(0, 1);
    // The player walks a square, so the followers have steps to repeat.
    gInput.dir8 = (frame / 64) % 4 * 2 + 2;
    UpdatePlayerTriggers(1, 0);
    ++frame;
  }
}
BENCHMARK(BM_RouteMapFrame);

}  // namespace
