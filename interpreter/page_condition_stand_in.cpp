// The page-condition test the map events use until the common-event runners
// bring theirs: the four conditions in order, the first one not in use ends
// the test with true.
#include "interpreter/map_world_access.h"

#include "interpreter/variable_store.h"

namespace {

// Ids from selfFirst to 1199999 and from 9190000 to 9199999 move into the event's own block as
// base + eventId*10 + id%10, so id 1000003 for event 5 gives 1000053; other ids pass as written.
std::int32_t Rebase(std::int32_t id, std::int32_t eventId, std::int32_t selfFirst) {
  const auto own = [eventId](std::int32_t base, std::int32_t v) {
    return static_cast<std::int32_t>(base + std::int64_t{eventId} * 10 + v % 10);
  };
  if (id >= selfFirst && id <= 1199999) return own(1000000, id);
  if (id >= 9190000 && id <= 9199999) return own(9100000, id);
  return id;
}

// Kinds 0 to 6 test greater, at least, equal, at most, less, unequal, and all bits of value set in
// variable; any other kind fails the condition.
bool Compare(int kind, std::int32_t variable, std::int32_t value) {
  switch (kind) {
    case 0:
      return variable > value;
    case 1:
      return variable >= value;
    case 2:
      return variable == value;
    case 3:
      return variable <= value;
    case 4:
      return variable < value;
    case 5:
      return variable != value;
    case 6:
      return (variable & value) == value;
    default:
      return false;
  }
}

}  // namespace

bool PageConditionsStandIn(const EventPageCondition& condition, int eventId) {
  for (int i = 0; i < kEventPageConditionCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const std::uint8_t compare = condition.compareBytes[k];
    // Bit 0 marks a condition in use, and the upper four bits pick the kind, so a byte of 0x21
    // tests equality.
    if ((compare & 1) == 0) return true;
    const std::int32_t variable =
        ReadVariable(gVariableStore, Rebase(condition.variables[k], eventId, 1000000));
    const std::int32_t value =
        ReadVariable(gVariableStore, Rebase(condition.values[k], eventId, 1100000));
    if (!Compare(compare >> 4, variable, value)) return false;
  }
  return true;
}
