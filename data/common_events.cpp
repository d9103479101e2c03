// Least common events until the common-events file is read.
#include "data/common_events.h"

std::vector<CommonEvent> gCommonEvents;
std::map<std::string, int> gCommonEventNameIndex;

int LoadCommonEvents(std::vector<CommonEvent>& /*events*/, std::string_view /*path*/) { return 1; }

void EnsureCommonEventEntry(std::vector<CommonEvent>& events) {
  if (events.empty()) events.emplace_back();
}
