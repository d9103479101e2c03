// The demo game's maps and the events on them: a harbour town, the pine
// forest north of it and the lighthouse across the water, whose keeper paces
// on his route; the lantern quay east of the harbour has a file of its own.
// Each map is drawn as rows of characters, one character per tile.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tools/make_demo_game/demo_game.h"
#include "tools/make_demo_game/demo_map_building.h"

namespace zark::demo {

using test::MakeCommand;

namespace {

constexpr std::int32_t kHarbour = kHarbourMap;
constexpr std::int32_t kForest = kForestMap;
constexpr std::int32_t kLighthouse = kLighthouseMap;

// What one character of a map drawing puts on layers 0 and 1. The quay's:
// ' ' a cell the distant view shows through, '|' the rail, 'B' a barrel on
// the boards, 'A' the stall's awning, 's' steps down to the beach; the
// harbour's 'n', its notice board.
struct TileOf {
  char symbol;
  DemoChip ground;
  DemoChip object;
};

constexpr TileOf kTiles[] = {
    {'.', kChipGrass, kChipEmpty},   {':', kChipSand, kChipEmpty},
    {'~', kChipWater, kChipEmpty},   {'=', kChipPath, kChipEmpty},
    {'#', kChipPlanks, kChipEmpty},  {'W', kChipWall, kChipEmpty},
    {'R', kChipRoof, kChipEmpty},    {'D', kChipDoor, kChipEmpty},
    {'_', kChipFloor, kChipEmpty},   {'T', kChipGrass, kChipTree},
    {'*', kChipGrass, kChipFlowers}, {'o', kChipGrass, kChipRock},
    {'b', kChipSand, kChipBarrel},   {'L', kChipFloor, kChipColdLamp},
    {'S', kChipFloor, kChipStairs},  {' ', kChipEmpty, kChipEmpty},
    {'|', kChipPlanks, kChipRail},   {'B', kChipPlanks, kChipBarrel},
    {'A', kChipPlanks, kChipAwning}, {'s', kChipSand, kChipStairs},
    {'n', kChipGrass, kChipBoard},
};

}  // namespace

MapData MapOfDrawing(std::string name, const std::vector<std::string>& rows) {
  MapData map;
  map.header.name = std::move(name);
  map.header.tileSetId = 0;
  map.header.width = static_cast<std::int32_t>(rows.front().size());
  map.header.height = static_cast<std::int32_t>(rows.size());
  map.layers.assign(kMapLayerCount,
                    MapLayer(static_cast<std::size_t>(map.header.width),
                             static_cast<std::size_t>(map.header.height), kEmptyMapCell));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].size() != rows.front().size()) {
      std::fprintf(stderr, "make-demo-game: row %zu of %s has the wrong length\n", y,
                   map.header.name.c_str());
      std::exit(1);
    }
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const TileOf* tile = nullptr;
      for (const TileOf& candidate : kTiles) {
        if (candidate.symbol == rows[y][x]) tile = &candidate;
      }
      if (tile == nullptr) {
        std::fprintf(stderr, "make-demo-game: no tile for '%c' in %s\n", rows[y][x],
                     map.header.name.c_str());
        std::exit(1);
      }
      map.layers[0][x][y] = tile->ground;
      map.layers[1][x][y] = tile->object == kChipEmpty ? kEmptyMapCell : tile->object;
    }
  }
  return map;
}

EventPage Page(std::string sheet, std::uint8_t trigger, std::vector<EventCommand> commands) {
  EventPage page = test::MakePage(std::move(sheet), trigger, std::move(commands));
  page.route.moveSpeed = 3;
  page.route.moveFrequency = 3;
  page.route.animationSpeed = 3;
  page.route.options = 0x01;  // step animation
  return page;
}

MapEvent Event(std::int32_t id, std::string name, std::int32_t x, std::int32_t y,
               std::vector<EventPage> pages) {
  MapEvent event;
  event.id = id;
  event.name = std::move(name);
  event.x = x;
  event.y = y;
  event.pages = std::move(pages);
  event.pageCount = static_cast<std::int32_t>(event.pages.size());
  return event;
}

EventCommand Message(std::string text) {
  // One string argument, given as literal text.
  constexpr std::int32_t kOneLiteralText = 1 << 4 | 1 << 12;
  return MakeCommand(300, {0, kOneLiteralText, 0}, {std::string(kMessageEvent), std::move(text)});
}

EventCommand Transfer(std::int32_t map, std::int32_t x, std::int32_t y) {
  return MakeCommand(130, {-1, x, y, map});
}

EventCommand SetVariable(std::int32_t n, std::int32_t value) {
  return MakeCommand(121, {2000000 + n, value, 0, 0});
}

EventCommand CallByName(std::string name) { return MakeCommand(300, {0, 0}, {std::move(name)}); }

void AddWhenVariableIs(std::vector<EventCommand>& list, std::int32_t n, std::int32_t value,
                       std::vector<EventCommand> then, std::vector<EventCommand> otherwise) {
  // A number condition with one comparison: equal to a constant.
  constexpr std::int32_t kEqualToConstant = 2 | 16;
  list.push_back(MakeCommand(111, {1, 2000000 + n, value, kEqualToConstant}));
  AddCase(list, 401, 1, std::move(then));
  if (!otherwise.empty()) AddCase(list, 420, 0, std::move(otherwise));
  list.push_back(MakeCommand(499));
}

DemoMap MapFile(std::string file, MapData map) {
  DemoMap demo;
  demo.file = std::move(file);
  demo.contents.map = std::move(map);
  demo.contents.map.header.eventCount = static_cast<std::int32_t>(demo.contents.map.events.size());
  return demo;
}

namespace {

// Route steps: half a tile left or right; a quarter turn right or left; a
// wait of its argument's frames.
constexpr std::uint8_t kStepLeft = 1;
constexpr std::uint8_t kStepRight = 2;
constexpr std::uint8_t kTurnRight = 22;
constexpr std::uint8_t kTurnLeft = 23;
constexpr std::uint8_t kWait = 47;

// The map-chip command's number of base chip c (tile id c + 32).
constexpr std::int32_t kChipNumberBase = 8;
// The scroll command: by a distance in tiles, or back to the player, at
// speed 4 (8 pixels a frame), not waiting for the scroll to end.
constexpr std::int32_t kScrollByTiles = 0 | 4 << 4;
constexpr std::int32_t kScrollToPlayer = 1 | 4 << 4;

// Variables the events share with the common events.
constexpr std::int32_t kLampLitVariable = 1;
constexpr std::int32_t kCatFoundVariable = 2;

DemoMap Harbour() {
  MapData map = MapOfDrawing("Harbour Town", {
                                                 "TTTTTTTTT==TTTTTTTTT",
                                                 "T*......T==T......*T",
                                                 "T.RRRR...==...RRRR.T",
                                                 "T.WDWW...==...WWDW.T",
                                                 "T........==n.......T",
                                                 "T..*.....==.....*..T",
                                                 "T===================",
                                                 "T........==........T",
                                                 ":::::::::==:::::::::",
                                                 "::::b::::##::::b::::",
                                                 "~~~~~~~~~##~~~~~~~~~",
                                                 "~~~~~~~~~##~~~~~~~~~",
                                                 "~~~~~~~~~##~~~~~~~~~",
                                                 "~~~~~~~~~##~~~~~~~~~",
                                                 "~~~~~~~~~##~~~~~~~~~",
                                             });
  map.events = {
      Event(0, "Harbour master", 6, 7,
            {Page(std::string(kVillagerSheet), kTriggerConfirmKey,
                  {Message("Welcome to Harbour Lights!"),
                   Message("The lighthouse lamp went out last night.\nTake the pier to the "
                           "south and light it again.")})}),
      Event(1, "Path to the forest", 9, 0,
            {Page("", kTriggerPlayerTouch, {Transfer(kForest, 11, 16)})}),
      Event(2, "Pier to the lighthouse", 10, 14,
            {Page("", kTriggerPlayerTouch, {Transfer(kLighthouse, 14, 1)})}),
      Event(3, "Notice board", 11, 4,
            {Page("", kTriggerConfirmKey,
                  {Message("LOST: a grey cat called Tomo.\nLast seen near the pines.")})}),
      // The road runs on east to the lantern quay.
      Event(4, "Road to the lantern quay", 19, 6,
            {Page("", kTriggerPlayerTouch,
                  TransferWithIris(kLanternQuayMap, kQuayArrivalX, kQuayArrivalY, kMistView))}),
      // The pier's other plank.
      Event(5, "Pier to the lighthouse", 9, 14,
            {Page("", kTriggerPlayerTouch, {Transfer(kLighthouse, 13, 1)})}),
      // The road's other half.
      Event(6, "Path to the forest", 10, 0,
            {Page("", kTriggerPlayerTouch, {Transfer(kForest, 11, 16)})}),
  };
  return MapFile("MapData/Harbour.map", std::move(map));
}

DemoMap Forest() {
  // Pines all around, a winding path from the south edge to a clearing.
  std::vector<std::string> rows;
  constexpr int kWidth = 24;
  constexpr int kHeight = 18;
  for (int y = 0; y < kHeight; ++y) {
    std::string row;
    for (int x = 0; x < kWidth; ++x) {
      const bool edge = x == 0 || y == 0 || x == kWidth - 1 || (y == kHeight - 1 && x != 11);
      const int pathX = 11 + (y < 9 ? (9 - y) / 3 : 0);
      const bool path = y >= 4 && (x == pathX || x == pathX + 1);
      const bool clearing = y >= 2 && y <= 5 && x >= 9 && x <= 16;
      // A fixed scatter of trees, the same in every build.
      const bool tree = ((x * 7 + y * 13) % 11) == 0;
      const bool flowers = ((x * 5 + y * 3) % 17) == 0;
      if (edge) {
        row += 'T';
      } else if (path) {
        row += '=';
      } else if (clearing) {
        row += flowers ? '*' : '.';
      } else if (tree) {
        row += 'T';
      } else if ((x + y) % 19 == 0) {
        row += 'o';
      } else {
        row += flowers ? '*' : '.';
      }
    }
    rows.push_back(std::move(row));
  }
  MapData map = MapOfDrawing("Pine Forest", rows);

  // Found second, the cat ends the game; found first, the lamp does.
  std::vector<EventCommand> found = {Message("Meow!"), SetVariable(kCatFoundVariable, 1),
                                     Message("Tomo follows you home.")};
  AddWhenVariableIs(found, kLampLitVariable, 1, {CallByName("Ending")}, {});
  EventPage cat = Page(std::string(kCatSheet), kTriggerConfirmKey, std::move(found));
  // The cat keeps to its spot in the clearing and looks about, the same way
  // in every play, so that a played-through script always finds it there.
  cat.route.moveKind = kMoveKindCustom;
  cat.route.moveFrequency = 1;
  cat.route.routeFlags = kRouteRepeats | kRouteSkipsBlockedMoves;
  for (const std::uint8_t turn : {kTurnRight, kTurnLeft, kTurnLeft, kTurnRight}) {
    cat.route.commands.push_back(MoveCommand{turn, {}, {}});
    cat.route.commands.push_back(MoveCommand{kWait, {50}, {}});
  }
  map.events = {
      Event(0, "Tomo the cat", 12, 3, {std::move(cat)}),
      Event(1, "Path to the harbour", 11, 17,
            {Page("", kTriggerPlayerTouch, {Transfer(kHarbour, 9, 1)})}),
  };
  return MapFile("MapData/Forest.map", std::move(map));
}

DemoMap Lighthouse() {
  // The tower stands in the sea, which runs on east past the screen's right
  // edge (a map narrower than the screen would leave the rest of it black),
  // far enough for the lit lamp's look out over the water. Its pier comes
  // down from the north, where the harbour lies, to the door in the east
  // wall: who walks on south from the harbour's pier reaches the pier's end
  // here, not the way back.
  MapData map = MapOfDrawing("Lighthouse", {
                                               "WWWWWWWWWWWW~##~~~~~~~~~~~",
                                               "W__________W~##~~~~~~~~~~~",
                                               "W____L_____W~##~~~~~~~~~~~",
                                               "W__________W~##~~~~~~~~~~~",
                                               "WWWWW__WWWWW~##~~~~~~~~~~~",
                                               "W__________W~##~~~~~~~~~~~",
                                               "W_S________W~##~~~~:::~~~~",
                                               "W__________W~##~~~::b::~~~",
                                               "WWWWW__WWWWW~##~~~~::~~~~~",
                                               "W__________W~##~~~~~~~~~~~",
                                               "W__________D###~~~~~~~~~~~",
                                               "W__________W~~~~~~~~~~~~~~",
                                               "WWWWWWWWWWWW~~~~~~~~~~~~~~",
                                               "~~~~~~~~~~~~~~~~~~~~~~~~~~",
                                               "~~~~~~~~~~~~~~~~~~~~~~~~~~",
                                               "~~~~~~~~~~~~~~~~~~~~~~~~~~",
                                           });
  // The keeper paces the middle room on a route of his own, to and fro.
  EventPage keeper = Page(std::string(kVillagerSheet), kTriggerConfirmKey,
                          {Message("The lamp? Light it at the top of the stairs.")});
  keeper.route.moveKind = kMoveKindCustom;
  keeper.route.moveFrequency = 1;  // hardly a pause between steps
  keeper.route.moveSpeed = 4;
  keeper.route.routeFlags = kRouteRepeats | kRouteSkipsBlockedMoves;
  // Eight half-tile steps each way: four tiles to the right and back.
  for (const std::uint8_t step : {kStepRight, kStepLeft}) {
    for (int n = 0; n < 8; ++n) {
      MoveCommand command;
      command.code = step;
      keeper.route.commands.push_back(command);
    }
  }
  // Lit, the lamp's chip glows, and the view pans out over the sea while
  // the message shows, then comes back to the player.
  std::vector<EventCommand> lamp = {SetVariable(kLampLitVariable, 1),
                                    MakeCommand(242, {2, 5, 2, 1, 1, kChipLamp + kChipNumberBase}),
                                    MakeCommand(281, {kScrollByTiles, 3, 0}),
                                    Message("The lamp shines out over the sea again."),
                                    MakeCommand(281, {kScrollToPlayer, 0, 0})};
  AddWhenVariableIs(lamp, kCatFoundVariable, 1, {CallByName("Ending")},
                    {Message("Only Tomo the cat is still missing.\nThe notice board in the "
                             "harbour says where.")});
  map.events = {
      Event(0, "Lamp", 5, 2, {Page("", kTriggerConfirmKey, std::move(lamp))}),
      Event(1, "Pier to the harbour", 14, 0,
            {Page("", kTriggerPlayerTouch, {Transfer(kHarbour, 10, 13)})}),
      Event(2, "Lighthouse keeper", 4, 5, {std::move(keeper)}),
      Event(3, "Pier to the harbour", 13, 0,
            {Page("", kTriggerPlayerTouch, {Transfer(kHarbour, 9, 13)})}),
  };
  return MapFile("MapData/Lighthouse.map", std::move(map));
}

}  // namespace

std::vector<EventCommand> TransferWithIris(std::int32_t map, std::int32_t x, std::int32_t y,
                                           std::int32_t fog) {
  return {
      // The fog: see-through (opacity 110), drawn normally (blend 0), then
      // its entry, which loads it.
      MakeCommand(121, {9000065, 110, 0, 0}),
      MakeCommand(121, {9000064, 0, 0, 0}),
      MakeCommand(121, {9000061, fog, 0, 0}),
      // The iris over 40 frames; the transfer starts it (transition kind 1).
      MakeCommand(160, {kIrisTransition, 40}),
      MakeCommand(130, {-1, x, y, map, 0x10}),
  };
}

std::vector<DemoMap> DemoMaps() { return {Harbour(), Forest(), Lighthouse(), LanternQuay()}; }

}  // namespace zark::demo
