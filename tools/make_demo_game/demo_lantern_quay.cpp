// The lantern quay east of the harbour: a long boardwalk that runs round
// the whole bay (the map loops east to west) under strings of lanterns (the
// third tile layer, drawn above the characters), with the night over the
// bay behind it (a distant view), the sea's autotile at its foot and mist
// drifting over everything (the fog, set by the transfers onto the quay).
// Its host opens the festival the first time the player comes; a
// lamplighter walks his route and a sailor wanders.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/make_demo_game/demo_map_building.h"

namespace zark::demo {

namespace {

using test::MakeCommand;

constexpr int kWidth = 40;
constexpr int kHeight = 15;

// Normal variable 40 is set once the festival's show has run.
constexpr std::int32_t kShowSeenVariable = 2000040;

// The drawing: sky over the rail (the distant view shows through the empty
// cells), the boardwalk with its stalls and barrels, the beach and the sea
// ('w', drawn with the autotile).
std::vector<std::string> QuayDrawing() {
  std::vector<std::string> rows(6, std::string(kWidth, ' '));
  rows.push_back(std::string(kWidth, '|'));
  rows.push_back(std::string(kWidth, '#'));
  std::string stalls(kWidth, '#');
  for (const int x : {13, 14, 15, 30, 31, 32}) stalls[static_cast<std::size_t>(x)] = 'A';
  for (const int x : {3, 20, 36}) stalls[static_cast<std::size_t>(x)] = 'B';
  rows.push_back(stalls);
  rows.push_back(std::string(kWidth, '#'));
  rows.push_back(std::string(kWidth, '#'));
  std::string beach(kWidth, ':');
  beach[1] = 's';
  beach[17] = 'b';
  beach[33] = 'b';
  rows.push_back(beach);
  std::string shore(kWidth, ':');
  for (int x = 8; x <= 11; ++x) shore[static_cast<std::size_t>(x)] = 'w';
  for (int x = 24; x <= 28; ++x) shore[static_cast<std::size_t>(x)] = 'w';
  rows.push_back(shore);
  rows.push_back(std::string(kWidth, 'w'));
  rows.push_back(std::string(kWidth, 'w'));
  return rows;
}

// The autotile value of a sea cell: slot 2 and, for each quarter (top-left,
// top-right, bottom-left, bottom-right), the row of the autotile image that
// fits its neighbours: 0 a corner of shore on both sides, 1 shore beside it,
// 2 shore above or below it, 3 the inner corner of a shore, 4 open water.
std::int32_t SeaCell(const std::vector<std::string>& rows, int x, int y) {
  const auto water = [&rows](int cx, int cy) {
    if (cy >= kHeight) return true;  // the sea goes on below the map
    if (cy < 0) return false;
    cx = (cx + kWidth) % kWidth;  // the quay loops
    return rows[static_cast<std::size_t>(cy)][static_cast<std::size_t>(cx)] == 'w';
  };
  const auto quarter = [&](int dx, int dy) {
    const bool side = water(x + dx, y);
    const bool end = water(x, y + dy);
    if (!side && !end) return 0;
    if (!side) return 1;
    if (!end) return 2;
    return water(x + dx, y + dy) ? 4 : 3;
  };
  return 200000 + quarter(-1, -1) * 1000 + quarter(1, -1) * 100 + quarter(-1, 1) * 10 +
         quarter(1, 1);
}

// The lamplighter walks his stretch of the boardwalk and back, stopping at
// each end to look at his lanterns.
MoveRoute LamplighterRoute() {
  MoveRoute route;
  route.moveKind = kMoveKindCustom;
  route.moveSpeed = 3;
  route.moveFrequency = 1;
  route.animationSpeed = 3;
  route.options = 0x01;
  route.routeFlags = kRouteRepeats | kRouteSkipsBlockedMoves;
  const auto add = [&route](std::uint8_t code, int times, std::int32_t argument = -1) {
    for (int n = 0; n < times; ++n) {
      MoveCommand command;
      command.code = code;
      if (argument >= 0) command.arguments.push_back(argument);
      route.commands.push_back(command);
    }
  };
  constexpr std::uint8_t kStepLeft = 1;
  constexpr std::uint8_t kStepRight = 2;
  constexpr std::uint8_t kFaceUp = 11;
  constexpr std::uint8_t kWait = 47;
  add(kStepRight, 10);
  add(kFaceUp, 1);
  add(kWait, 1, 40);
  add(kStepLeft, 10);
  add(kFaceUp, 1);
  add(kWait, 1, 40);
  return route;
}

}  // namespace

DemoMap LanternQuay() {
  std::vector<std::string> rows = QuayDrawing();
  std::vector<std::string> ground = rows;
  for (std::string& row : ground) {
    for (char& c : row) c = c == 'w' ? ':' : c;
  }
  MapData map = MapOfDrawing("Lantern Quay", ground);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto cx = static_cast<std::size_t>(x);
      const auto cy = static_cast<std::size_t>(y);
      if (rows[cy][cx] == 'w') map.layers[0][cx][cy] = SeaCell(rows, x, y);
    }
  }
  // Lanterns on the third layer, every other tile along the rail.
  for (int x = 0; x < kWidth; x += 2) {
    map.layers[2][static_cast<std::size_t>(x)][static_cast<std::size_t>(kQuayArrivalY)] =
        kChipLantern;
  }

  EventPage host = Page(std::string(kVillagerSheet), kTriggerConfirmKey,
                        {Message("Enjoy the festival! The stall sells lanterns and oil,\nand "
                                 "the steps on the beach lead back to the harbour.")});
  EventPage show = Page(std::string(kVillagerSheet), kTriggerAutoRun, FestivalShow());
  show.condition.compareBytes[0] = 0x21;  // in use, equal
  show.condition.variables[0] = kShowSeenVariable;
  show.condition.values[0] = 0;

  std::vector<EventCommand> stall = StallListCommands();
  stall.push_back(Message("\\c[1]Tonight at the lantern stall:\\c[0]\n\\s[40]"));
  EventPage seller = Page(std::string(kVillagerSheet), kTriggerConfirmKey, std::move(stall));

  EventPage lamplighter = Page(std::string(kHeroSheet), kTriggerConfirmKey,
                               {Message("Every lantern on the quay, lit by hand!")});
  lamplighter.route = LamplighterRoute();

  EventPage sailor = Page(std::string(kSailorSheet), kTriggerConfirmKey,
                          {Message("I sail at dawn, but tonight I watch the lanterns.")});
  sailor.route.moveKind = kMoveKindRandom;

  map.events = {
      Event(0, "Festival host", 9, 9, {std::move(host), std::move(show)}),
      Event(1, "Lantern seller", 14, 9, {std::move(seller)}),
      Event(2, "Lamplighter", 18, 10, {std::move(lamplighter)}),
      Event(3, "Sailor", 26, 9, {std::move(sailor)}),
      Event(4, "Steps to the harbour", 1, 11,
            {Page("", kTriggerPlayerTouch,
                  TransferWithIris(kHarbourMap, kHarbourReturnX, kHarbourReturnY, -1))}),
  };
  return MapFile("MapData/LanternQuay.map", std::move(map));
}

}  // namespace zark::demo
