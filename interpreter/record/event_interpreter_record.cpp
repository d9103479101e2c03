// The record's copies and moves, which set again what points into it.
#include "interpreter/record/event_interpreter_record.h"

#include "shell/common/app_state.h"

InterpreterRecordHooks gInterpreterRecordHooks;

namespace {

// Null when no resolveCommands hook is installed, when the hook gives no list, or when index lies
// outside that list.
const EventCommand* CommandAt(const EventInterpreter& in, std::int32_t index) {
  if (gInterpreterRecordHooks.resolveCommands == nullptr) return nullptr;
  const std::vector<EventCommand>* list = gInterpreterRecordHooks.resolveCommands(in);
  if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->size()) {
    return nullptr;
  }
  return &(*list)[static_cast<std::size_t>(index)];
}

// What the application state names of an interpreter follows it on a move
// and is let go when it is destroyed, so no window writes into a freed one.
void Repoint(const EventInterpreter* from, EventInterpreter* to) {
  if (gAppState.messageWaiter == from) gAppState.messageWaiter = to;
  if (gAppState.choiceTarget == from) gAppState.choiceTarget = to;
  if (gCurrentInterpreter == from) gCurrentInterpreter = to;
}

}  // namespace

// A copy never owns the text entry, so only the original drops it; Relink makes the copied
// children and command pointer refer to this object.
EventInterpreter::EventInterpreter(const EventInterpreter& other) : EventInterpreterFields(other) {
  ownsTextEntry = false;
  Relink();
}

// The source gives up the text entry, and the globals that named the source now name this object.
EventInterpreter::EventInterpreter(EventInterpreter&& other) noexcept
    : EventInterpreterFields(std::move(other)) {
  other.ownsTextEntry = false;
  Relink();
  Repoint(&other, this);
}

EventInterpreter& EventInterpreter::operator=(const EventInterpreter& other) {
  if (this == &other) return *this;
  // Copying and then moving reuses the move assignment's release and repointing.
  EventInterpreter copy(other);
  return *this = std::move(copy);
}

EventInterpreter& EventInterpreter::operator=(EventInterpreter&& other) noexcept {
  if (this == &other) return *this;
  // This object's own text entry is dropped and the globals naming it are cleared before its
  // fields are replaced.
  if (ownsTextEntry && textInputHandle != 0 && gInterpreterRecordHooks.dropTextEntry != nullptr) {
    gInterpreterRecordHooks.dropTextEntry(*this);
  }
  Repoint(this, nullptr);
  EventInterpreterFields::operator=(std::move(other));
  other.ownsTextEntry = false;
  Relink();
  Repoint(&other, this);
  return *this;
}

EventInterpreter::~EventInterpreter() {
  if (ownsTextEntry && textInputHandle != 0 && gInterpreterRecordHooks.dropTextEntry != nullptr) {
    gInterpreterRecordHooks.dropTextEntry(*this);
  }
  Repoint(this, nullptr);
}

void EventInterpreter::Relink() {
  for (EventInterpreter& child : children) child.parent = this;
  // A null command stays null; any other is looked up again at pc in the list resolved for this
  // object.
  currentCommand = currentCommand == nullptr ? nullptr : CommandAt(*this, pc);
}
