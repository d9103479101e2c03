// The large generated game of the benchmarks: many common events and maps,
// each full of commands of the common shapes (messages, variable operations,
// branches, move routes, pictures).
#pragma once

#include <vector>

#include "data/event_command.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/map_writer.h"

namespace zark::test {

inline constexpr int kLargeGameCommonEvents = 2000;
inline constexpr int kLargeGameCommandsPerCommonEvent = 200;
inline constexpr int kLargeGameMaps = 500;
inline constexpr int kLargeGameMapSide = 100;
inline constexpr int kLargeGameEventsPerMap = 100;
inline constexpr int kLargeGameCommandsPerPage = 10;

// `count` commands (the last one the list's end) starting at shape `seed`.
std::vector<EventCommand> LargeGameCommands(int count, int seed);

// The common events, each called only (trigger 0x20) so that none runs by
// itself.
CommonEventFileContents LargeGameCommonEvents();

// One map of the large game: its cells and its events, one page each.
MapFileContents LargeGameMap();

}  // namespace zark::test
