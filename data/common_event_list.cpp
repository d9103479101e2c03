/*
 * Keeps the running common-event list usable: an empty list gets one new record, and a resize
 * renumbers every record by its index.
 */
#include "data/common_event_list.h"

#include <algorithm>

CommonEventList gCommonEvents;

void EnsureCommonEventEntry(CommonEventList& list) {
  if (list.events.empty()) list.events.emplace_back();
}

void ResizeCommonEventList(CommonEventList& list, std::int32_t count) {
  // Clamping before the cast matters: a count of -3 becomes 0 rather than a huge unsigned size.
  list.events.resize(static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < list.events.size(); ++i) {
    list.events[i].id = static_cast<std::int32_t>(i);
  }
}
