// What an idle main interpreter starts: a reserved common event, then a map
// event whose start was requested, then the first auto-run common event
// whose condition holds.
#include "common/app_state.h"
#include "data/common_events.h"
#include "interpreter/common_event_runners.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/world_access.h"
#include "world/map_state.h"

void PickNextEvent(EventInterpreter& in) {
  if (gMapState.refreshEvents != 0) gWorldAccess.refreshEvents();
  if (gPendingCommonCall >= 0) {
    const std::int32_t n = gPendingCommonCall;
    gPendingCommonCall = -1;
    // A number beyond the list names nothing; the search goes on.
    if (static_cast<std::size_t>(n) < gCommonEvents.size()) {
      in.ownCommands = gCommonEvents[static_cast<std::size_t>(n)].commands;
      StartInterpreter(in, CommandListRef::Own(), in.mapEventId, n);
      return;
    }
  }
  int eventId = -1;
  std::vector<EventCommand> commands;
  if (gWorldAccess.takeRequestedEvent(eventId, commands)) {
    in.ownCommands = std::move(commands);
    StartInterpreter(in, CommandListRef::Own(), eventId, -1);
    return;
  }
  for (const CommonEvent& event : in.autoRunEvents) {
    if (!TestCommonEventCondition(event)) continue;
    in.ownCommands = event.commands;
    StartInterpreter(in, CommandListRef::Own(), -1, event.id);
    return;
  }
}
