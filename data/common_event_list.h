// The game's common events, indexed from 0; the record at index i has id i.
#pragma once

#include <cstdint>
#include <vector>

#include "data/common_event.h"

struct CommonEventList {
  // A new list holds one new record (id 0).
  std::vector<CommonEvent> events{CommonEvent()};
};

// The list the game runs.
extern CommonEventList gCommonEvents;

// Gives an empty list one new record with id 0; otherwise does nothing.
void EnsureCommonEventEntry(CommonEventList& list);

// Makes the list exactly `count` records long (new records appended, surplus
// ones dropped from the end), then gives every record its index as id. A
// negative count empties the list.
void ResizeCommonEventList(CommonEventList& list, std::int32_t count);
