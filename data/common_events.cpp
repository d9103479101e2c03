/*
 * Holds the running common-event list, a name-to-index map rebuilt from it, and the map of
 * inserted files, with helpers that keep each record's id equal to its index.
 */
#include "data/common_events.h"

#include <algorithm>

CommonEventList gCommonEvents(1);
std::map<std::string, int> gCommonEventNameIndex;
std::map<std::string, int> gInsertedCommonFiles;

void RebuildCommonEventNameIndex() {
  gCommonEventNameIndex.clear();
  for (std::size_t i = 0; i < gCommonEvents.size(); ++i) {
    const std::string& name = gCommonEvents[i].name;
    // Assigning, not inserting, lets a later duplicate win: names at 2 and 5 map to 5.
    if (!name.empty()) gCommonEventNameIndex[name] = static_cast<int>(i);
  }
}

void EnsureCommonEventEntry(CommonEventList& list) {
  if (list.empty()) list.emplace_back();
}

void ResizeCommonEventList(CommonEventList& list, std::int32_t count) {
  list.resize(static_cast<std::size_t>(std::max(count, 0)));
  // Every record is renumbered, not only appended ones.
  for (std::size_t i = 0; i < list.size(); ++i) list[i].id = static_cast<std::int32_t>(i);
}
