// The runner's copies: a deep copy of the interpreter.
#include "world/common_event_runner.h"

#include "world/map_state.h"

CommonEventRunner::CommonEventRunner(std::int32_t commonEventId) : commonEventId(commonEventId) {
  const MapStateServices& services = InstalledMapStateServices();
  // The hook is looked up anew on each construction; when none is installed, the runner keeps its
  // null interpreter, which marks the event as stopped.
  if (services.updateCommonEventRunner != nullptr) services.updateCommonEventRunner(*this);
}

CommonEventRunner::CommonEventRunner(const CommonEventRunner& other)
    : commonEventId(other.commonEventId),
      interpreter(other.interpreter ? std::make_unique<EventInterpreter>(*other.interpreter)
                                    : nullptr) {}

CommonEventRunner& CommonEventRunner::operator=(const CommonEventRunner& other) {
  if (this == &other) return *this;
  CommonEventRunner copy(other);
  // The copy is built before anything is assigned, so this runner is left unchanged if copying the
  // interpreter throws.
  return *this = std::move(copy);
}
