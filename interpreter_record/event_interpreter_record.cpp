// The record's copies and moves, which set again what points into it.
#include "interpreter_record/event_interpreter_record.h"

#include "common/app_state.h"

InterpreterRecordHooks gInterpreterRecordHooks;

namespace {

// Null when no hook is installed, the list does not resolve, or index lies outside it, so a
// relinked record never keeps a pointer past its list.
const EventCommand* CommandAt(const EventInterpreter& in, std::int32_t index) {
  if (gInterpreterRecordHooks.resolveCommands == nullptr) return nullptr;
  const std::vector<EventCommand>* list = gInterpreterRecordHooks.resolveCommands(in);
  if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->size()) {
    return nullptr;
  }
  return &(*list)[static_cast<std::size_t>(index)];
}

// The windows release the interpreter recorded as the message waiter or
// choice target when they close. A record that is replaced or destroyed must
// not stay recorded, and a moved record takes its registration along.
void ForgetWindowRegistrations(const EventInterpreter* gone) {
  if (gAppState.messageWaiter == gone) gAppState.messageWaiter = nullptr;
  if (gAppState.choiceTarget == gone) gAppState.choiceTarget = nullptr;
}

void CarryWindowRegistrations(const EventInterpreter* from, EventInterpreter* to) {
  if (gAppState.messageWaiter == from) gAppState.messageWaiter = to;
  if (gAppState.choiceTarget == from) gAppState.choiceTarget = to;
}

void DropWaitLink(const EventInterpreter* gone) {
  if (gInterpreterRecordHooks.dropWaitLink != nullptr) {
    gInterpreterRecordHooks.dropWaitLink(&gone->waitDownload);
  }
}

void CarryWaitLink(const EventInterpreter* from, EventInterpreter* to) {
  if (gInterpreterRecordHooks.moveWaitLink != nullptr) {
    gInterpreterRecordHooks.moveWaitLink(&from->waitDownload, &to->waitDownload);
  }
}

}  // namespace

// A copy leaves the text entry, window registrations and download link with the source, so
// destroying a snapshot copy ends none of them.
EventInterpreter::EventInterpreter(const EventInterpreter& other) : EventInterpreterFields(other) {
  ownsTextEntry = false;
  Relink();
}

EventInterpreter::EventInterpreter(EventInterpreter&& other) noexcept
    : EventInterpreterFields(std::move(other)) {
  // The moved-from record gives up the text entry, and whatever pointed at its address now points
  // here.
  other.ownsTextEntry = false;
  CarryWindowRegistrations(&other, this);
  CarryWaitLink(&other, this);
  Relink();
}

EventInterpreter& EventInterpreter::operator=(const EventInterpreter& other) {
  if (this == &other) return *this;
  // Builds a full copy, then moves it in, so the move assignment releases this record's old text
  // entry and registrations.
  EventInterpreter copy(other);
  return *this = std::move(copy);
}

EventInterpreter& EventInterpreter::operator=(EventInterpreter&& other) noexcept {
  if (this == &other) return *this;
  // Ends this record's own text entry while its handle is still here; the field assignment below
  // would lose it.
  if (ownsTextEntry && textInputHandle != 0 && gInterpreterRecordHooks.dropTextEntry != nullptr) {
    gInterpreterRecordHooks.dropTextEntry(*this);
  }
  EventInterpreterFields::operator=(std::move(other));
  other.ownsTextEntry = false;
  // This record's own registrations are forgotten before the source's are carried; the other order
  // would clear the ones just carried to this address.
  ForgetWindowRegistrations(this);
  CarryWindowRegistrations(&other, this);
  // The download link keeps the same order: drop this record's link, then carry the source's.
  DropWaitLink(this);
  CarryWaitLink(&other, this);
  Relink();
  return *this;
}

EventInterpreter::~EventInterpreter() {
  if (ownsTextEntry && textInputHandle != 0 && gInterpreterRecordHooks.dropTextEntry != nullptr) {
    gInterpreterRecordHooks.dropTextEntry(*this);
  }
  // A destroyed record must not stay the current interpreter.
  if (gCurrentInterpreter == this) gCurrentInterpreter = nullptr;
  ForgetWindowRegistrations(this);
  DropWaitLink(this);
}

void EventInterpreter::Relink() {
  // Children are re-parented because the copy or move left their parent set to the source; the
  // current command is looked up again at pc in this record's list, since the copied pointer can
  // point into the source's ownCommands.
  for (EventInterpreter& child : children) child.parent = this;
  currentCommand = currentCommand == nullptr ? nullptr : CommandAt(*this, pc);
}
