// Arbitrary bytes as a stored move route, run for a few hundred frames as a
// map event's page route and as a forced route of the player on a small
// open map: no command reads outside the route, no position leaves the
// integers, and the runs end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "common/game_random.h"
#include "common/game_setup.h"
#include "data/basic_info.h"
#include "data/data_file_cursor.h"
#include "data/move_route.h"
#include "presentation/game_system_state.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/event_writer.h"
#include "world/map_state.h"
#include "world/move_route_runner.h"

namespace {

// The number of frames each input runs. Each frame updates the event, the player and the player's
// forced route.
constexpr int kFrames = 300;

// Writes the route in the data-file form that ReadMoveRoute on a DataFileCursor reads.
std::string Stored(const MoveRoute& route) {
  zark::test::ByteWriter out;
  zark::test::WriteMoveRoute(out, route);
  return std::string(out.Data().begin(), out.Data().end());
}

// Builds a repeating route holding every command code 0 to 60 and a non-repeating copy of it. The
// seeds are an empty route, the full route, the non-repeating copy and the full route cut in half.
std::vector<std::string> Seeds() {
  MoveRoute every;
  every.moveKind = kMoveKindCustom;
  every.moveFrequency = 0;
  every.routeFlags = kRouteRepeats;
  for (int code = 0; code <= 60; ++code) {
    MoveCommand command;
    command.code = static_cast<std::uint8_t>(code);
    command.arguments.push_back(code % 3);
    // Code 7, for example, gets the arguments 1 and 2000002.
    command.arguments.push_back(2000000 + code % 5);
    every.commands.push_back(command);
  }
  MoveRoute blocked = every;
  blocked.routeFlags = 0;
  const std::string whole = Stored(every);
  return {Stored(MoveRoute{}), whole, Stored(blocked), whole.substr(0, whole.size() / 2)};
}

void BuildMap() {
  InitBasicInfoDefaults(gBasicInfo);
  gTileSize = 32;
  gFramePeriod = 1;
  gScreenWidth = 640;
  gScreenHeight = 480;
  gWindowScale = 1;
  gGameSystem = GameSystemState{};
  gAppState = AppState{};
  gMapState = MapState{};
  gPlayer = Game_Player{};
  (void)GameRandom(kGameRandomSet, 7);
  gMapState.mapId = 1;
  gMapState.mapData.header.width = 10;
  gMapState.mapData.header.height = 10;
  ResizeMapLayers(gMapState.mapData);
  // Only layer 0 is filled with chip 0, and chips 0 to 63 have zero attributes and tags.
  for (std::int32_t& cell : gMapState.mapData.layers[0].Cells()) cell = 0;
  gMapState.chipAttributes.assign(64, 0);
  gMapState.chipTags.assign(64, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DataFileCursor cursor(std::vector<std::uint8_t>(data, data + size));
  MoveRoute route;
  // Routes that fail to read end the input before the map is built, so only readable routes are
  // run.
  if (!ReadMoveRoute(cursor, route)) return 0;

  BuildMap();
  MapEvent record;
  record.id = 3;
  record.x = 4;
  record.y = 4;
  record.pages[0].route = route;
  record.pages[0].graphic.graphicFile = "a.png";
  // The event comes from a record with id 3 at (4, 4) whose first page holds the route. The rows
  // are rebuilt after adding it.
  gMapState.events.emplace_back(1, record);
  gMapState.RebuildEventRows();
  gPlayer.SetPosition(2, 2, false);
  // The player starts at (2, 2) and runs the same route as a forced route.
  gPlayer.SetForcedMoveRoute(route);

  for (int frame = 0; frame < kFrames; ++frame) {
    gMapState.refreshEvents = 0;
    UpdateMapEvent(gMapState.events[0]);
    gPlayer.UpdateCharacter();
    RunMoveRoute(gPlayer);
    const Game_Event& event = gMapState.events[0];
    // A negative route position traps unless the route holds 32768 or more commands.
    if (event.routePosition < 0 && event.route.commands.size() < 32768) __builtin_trap();
  }
  return 0;
}
