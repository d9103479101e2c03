/*
 * Generates benchmark content from five command shapes, which CommandOfShape picks by k mod 5:
 * message, variable operation, branch, move route and picture. LargeGameCommands lays these out
 * from a starting shape. The common events and the map's event pages each take one such list,
 * started at their own index so that neighbours differ.
 */
#include "tests/support/large_game.h"

#include <string>
#include <utility>

#include "tests/support/event_writer.h"

namespace zark::test {

namespace {

EventCommand CommandOfShape(int k) {
  switch (k % 5) {
    case 0:
      return MakeCommand(101, {}, {"Line " + std::to_string(k) + " of what someone has to say."});
    case 1:
      // Shapes 1 and 2 are indented 1 and the move shape is indented 2.
      return MakeCommand(121, {2000000 + k, 1, 0, k}, {}, 1);
    case 2:
      return MakeCommand(111, {1, 2000000 + k, 0, 5, 0x10}, {}, 1);
    case 3: {
      EventCommand move = MakeCommand(201, {-1, 0}, {}, 2);
      move.route = MoveRoute();
      // Three route steps, the last with two arguments and the text "step.ogg".
      move.route->commands = {{1, {}, ""}, {2, {}, ""}, {40, {k, 100}, "step.ogg"}};
      return move;
    }
    default:
      return MakeCommand(150, {k % 50, 0, 320, 240, 100, 255, 0, 0},
                         {"Picture/pic_" + std::to_string(k) + ".png"});
  }
}

}  // namespace

std::vector<EventCommand> LargeGameCommands(int count, int seed) {
  std::vector<EventCommand> commands;
  // This returns count - 1 commands, and none when count is 1 or less. For count 10 and seed 3 it
  // gives shapes 3 to 11, that is 9 commands.
  for (int k = 0; k + 1 < count; ++k) commands.push_back(CommandOfShape(seed + k));
  return commands;
}

CommonEventFileContents LargeGameCommonEvents() {
  CommonEventFileContents common;
  for (int i = 0; i < kLargeGameCommonEvents; ++i) {
    StoredCommonEvent event = SampleCommonEvent(
        i, "Common " + std::to_string(i), LargeGameCommands(kLargeGameCommandsPerCommonEvent, i));
    event.record.trigger = 0x20;
    common.events.push_back(std::move(event));
  }
  return common;
}

MapFileContents LargeGameMap() {
  MapFileContents contents;
  contents.map = SampleMap(kLargeGameMapSide, kLargeGameMapSide);
  for (int e = 0; e < kLargeGameEventsPerMap; ++e) {
    MapEvent event;
    event.id = e;
    event.name = "Event " + std::to_string(e);
    // Events fill rows of kLargeGameMapSide cells. With 100 events and side 100 they all lie on
    // row 0 at x = e.
    event.x = e % kLargeGameMapSide;
    event.y = e / kLargeGameMapSide;
    event.pages = {SamplePage(e, LargeGameCommands(kLargeGameCommandsPerPage, e))};
    contents.map.events.push_back(std::move(event));
  }
  return contents;
}

}  // namespace zark::test
