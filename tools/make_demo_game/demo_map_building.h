// Helpers shared by the files that build the demo's maps: a map from a
// drawing, pages, events and the commands the events use most.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/make_demo_game/demo_game.h"

namespace zark::demo {

// Map numbers, as the system database's map list and the transfers use them.
inline constexpr std::int32_t kHarbourMap = 0;
inline constexpr std::int32_t kForestMap = 1;
inline constexpr std::int32_t kLighthouseMap = 2;
inline constexpr std::int32_t kLanternQuayMap = 3;

// Where the road from the harbour arrives on the lantern quay, and where the
// steps from the quay arrive in the harbour.
inline constexpr std::int32_t kQuayArrivalX = 6;
inline constexpr std::int32_t kQuayArrivalY = 7;
inline constexpr std::int32_t kHarbourReturnX = 18;
inline constexpr std::int32_t kHarbourReturnY = 6;

// Entries of the system database's distant views (type 13): the mist the
// quay's fog shows, and the night over the bay behind it.
inline constexpr std::int32_t kMistView = 1;
inline constexpr std::int32_t kNightView = 2;
// The entry of the transition rules (type 11) the quay's transfers open with.
inline constexpr std::int32_t kIrisTransition = 1;

// The map of the drawing: layers 0 and 1 from it, layer 2 empty. An upper
// cell with no object holds the empty cell, so that the ground's walls and
// water below it still block. A drawing with rows of unequal length, or a
// character of no tile, is a fault of this tool and stops it.
MapData MapOfDrawing(std::string name, const std::vector<std::string>& rows);

// A page with the given commands and the end command after them.
EventPage Page(std::string sheet, std::uint8_t trigger, std::vector<EventCommand> commands);

MapEvent Event(std::int32_t id, std::string name, std::int32_t x, std::int32_t y,
               std::vector<EventPage> pages);

// A message on the game's window: the call of the common event
// kMessageEvent with the text as its string argument.
EventCommand Message(std::string text);

// The player to a map, at a tile.
EventCommand Transfer(std::int32_t map, std::int32_t x, std::int32_t y);

// Normal variable n set to a value.
EventCommand SetVariable(std::int32_t n, std::int32_t value);

// The common event of that name called, as a child of the caller.
EventCommand CallByName(std::string name);

// Appends a condition on normal variable n: `then` while it equals `value`,
// `otherwise` (when not empty) else.
void AddWhenVariableIs(std::vector<EventCommand>& list, std::int32_t n, std::int32_t value,
                       std::vector<EventCommand> then, std::vector<EventCommand> otherwise);

DemoMap MapFile(std::string file, MapData map);

// The lantern quay (demo_lantern_quay.cpp) and the commands of its festival
// (demo_festival_show.cpp): the show its host runs on the first visit, and
// the lines of the lantern stall, built from the user database.
DemoMap LanternQuay();
std::vector<EventCommand> FestivalShow();
std::vector<EventCommand> StallListCommands(int indent = 0);

// A transfer that opens with the iris; the fog of the map it leads to is
// set first (an entry of the distant views, or -1 for none), so that it
// shows from the new map's first frame.
std::vector<EventCommand> TransferWithIris(std::int32_t map, std::int32_t x, std::int32_t y,
                                           std::int32_t fog);

}  // namespace zark::demo
