// The start and end of an interpreter run, and the small operations the
// commands share.
#include "interpreter/event_interpreter.h"

#include <algorithm>

#include "common/app_state.h"
#include "data/common_events.h"
#include "interpreter/world_access.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "world/map_state.h"

EventInterpreter gMainInterpreter;
int gRunningMapEventId = -1;
int gRunningCommonEventId = -1;
int gRunningLine = 0;
int gResetRequest = 0;

namespace {

// Where the key-entry state lives in the game-system state.
int& KeyEntryState() { return gGameSystem.KeyEntryState; }

// Closes the platform's entry: the interpreter no longer waits on one.
void CloseTextEntry(EventInterpreter& in) {
  gTextEntryAccess.destroy(in.textInputHandle);
  gAppState.textInputOpen = 0;
  in.textInputHandle = 0;
  in.textInputNoCancel = 0;
  in.ownsTextEntry = false;
}

}  // namespace

void DropTextEntry(EventInterpreter& in) {
  if (in.textInputHandle == 0) return;
  CloseTextEntry(in);
  KeyEntryState() = -1;
  StoreStringVariableTraced(in, in.textInputTarget, in.textInputBase);
}

void DropTextEntries(EventInterpreter& in) {
  if (in.ownsTextEntry && in.textInputHandle != 0) DropTextEntry(in);
  for (EventInterpreter& child : in.children) DropTextEntries(child);
}

void ForgetTextEntries(EventInterpreter& in) {
  if (in.ownsTextEntry && in.textInputHandle != 0) CloseTextEntry(in);
  in.textInputHandle = 0;
  in.ownsTextEntry = false;
  for (EventInterpreter& child : in.children) ForgetTextEntries(child);
}

void InitInterpreter(EventInterpreter& in, bool mainFlag) {
  // An entry left open (a return to the title while it waits) is closed, so
  // that no hidden entry goes on taking the keys; its text goes nowhere, as
  // the game it was for is gone.
  if (in.ownsTextEntry && in.textInputHandle != 0) CloseTextEntry(in);
  in.textInputHandle = 0;
  in.ownsTextEntry = false;
  // Nor does it wait on a download of the game before: that one goes on
  // without a waiter.
  if (in.waitDownload != 0 && gInterpreterRecordHooks.dropWaitLink != nullptr) {
    gInterpreterRecordHooks.dropWaitLink(&in.waitDownload);
  }
  in.waitDownload = 0;
  in.callDepth = 0;
  in.mainFlag = mainFlag ? 1 : 0;
  if (mainFlag) {
    in.autoRunEvents.clear();
    for (const CommonEvent& event : gCommonEvents) {
      if ((event.trigger & 0x0F) == kCommonEventAutoRun) in.autoRunEvents.push_back(event);
    }
  }
  ResetInterpreter(in);
}

void ResetInterpreter(EventInterpreter& in) {
  in.startMap = 0;
  in.mapEventId = -1;
  in.commonEventId = -1;
  in.waitWindow = 0;
  in.waitMoves = 0;
  in.keyWait = 0;
  in.waitFrames = 0;
  in.commands = {};
  in.currentCommand = nullptr;
  in.children.clear();
  std::fill_n(in.branchMarks.begin(), kBranchMarksCleared, 0);
  // The counters go with their indents: a run ended inside a loop would
  // otherwise leave one more counter behind every time.
  in.loopIndents.clear();
  in.loopCounters.clear();
  in.savedKeyState1 = 0;
  in.savedKeyState2 = 0;
  in.returnTarget = 0;
  in.returnSource = 0;
}

void StartInterpreter(EventInterpreter& in, CommandListRef list, std::int32_t mapEventId,
                      std::int32_t commonEventId) {
  ResetInterpreter(in);
  in.startMap = gMapState.mapId;
  in.mapEventId = mapEventId;
  in.commonEventId = commonEventId;
  in.commands = list;
  in.pc = 0;
  std::fill_n(in.branchMarks.begin(), kBranchMarksCleared, 0);
}

bool IsInterpreterRunning(const EventInterpreter& in) {
  return in.commands.kind != CommandListKind::kNone;
}

const std::vector<EventCommand>* ResolveCommands(const EventInterpreter& in) {
  switch (in.commands.kind) {
    case CommandListKind::kOwn:
      return &in.ownCommands;
    case CommandListKind::kCommonEvent:
      if (in.commands.index < 0 ||
          static_cast<std::size_t>(in.commands.index) >= gCommonEvents.size()) {
        return nullptr;
      }
      return &gCommonEvents[static_cast<std::size_t>(in.commands.index)].commands;
    case CommandListKind::kMapEventPage:
      return gWorldAccess.mapEventCommands(in.commands.index, in.commands.page);
    case CommandListKind::kNone:
      break;
  }
  return nullptr;
}

void EndInterpreterRun(EventInterpreter& in) {
  in.commands = {};
  in.currentCommand = nullptr;
  in.pc = -1;
  in.loopIndents.clear();
  in.loopCounters.clear();
  if (gStopInterpreters != 0) return;
  if (in.mainFlag != 0 && in.callDepth == 0 && in.mapEventId >= 0 &&
      gWorldAccess.findMapEvent(in.mapEventId) != nullptr) {
    gWorldAccess.restoreTalkDirection(in.mapEventId);
    in.mapEventId = -1;
  }
}

bool SkipToBranchEnd(EventInterpreter& in) {
  const std::vector<EventCommand>* list = ResolveCommands(in);
  if (list == nullptr || in.pc < 0) return true;
  const auto size = static_cast<std::int32_t>(list->size());
  if (in.pc >= size) return true;
  const std::uint8_t indent = (*list)[static_cast<std::size_t>(in.pc)].indent;
  while (in.pc + 1 < size && (*list)[static_cast<std::size_t>(in.pc) + 1].indent != indent) {
    ++in.pc;
  }
  return true;
}

std::int32_t OwnMapEventId(const EventInterpreter& in) {
  return in.startMap == gMapState.mapId ? in.mapEventId : -1;
}

Game_Character* ResolveCharacterOperand(EventInterpreter& in, std::int32_t operand) {
  const std::int32_t value = OperandValue(in, operand);
  if (value == -2) return gWorldAccess.partyMember(0);
  if (value >= -7 && value <= -3) return gWorldAccess.partyMember(-value - 2);
  if (value == -1) {
    const std::int32_t own = OwnMapEventId(in);
    return own == -1 ? nullptr : gWorldAccess.findMapEvent(own);
  }
  if (value >= 0) return gWorldAccess.findMapEvent(value);
  return nullptr;
}

namespace {

// One interpreter of a call path: "Ev<id> " for a map event, "Common<id>"
// for a common event, then its line, which for a caller is the call (its
// counter already points past it).
std::string CallPathEntry(const EventInterpreter& in) {
  std::string entry;
  if (in.mapEventId != -1) entry += FormatText("Ev%d ", {in.mapEventId});
  if (in.commonEventId != -1) entry += FormatText("Common%d", {in.commonEventId});
  return entry + FormatText(" line%d", {in.children.empty() ? in.pc : in.pc - 1});
}

}  // namespace

std::string EventCallStackText(const EventInterpreter& interpreter, int flag) {
  std::string text;
  if (flag != 0) {
    for (const EventInterpreter* in = &interpreter; in != nullptr; in = in->parent) {
      if (in != &interpreter) text += " <- \r\n";
      text += CallPathEntry(*in);
    }
    return text;
  }
  const EventInterpreter* root = &interpreter;
  while (root->parent != nullptr) root = root->parent;
  for (const EventInterpreter* in = root; in != nullptr;
       in = in->children.empty() ? nullptr : &in->children.front()) {
    if (in != root) text += " -> \r\n";
    text += CallPathEntry(*in);
  }
  return text;
}
