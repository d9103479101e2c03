// One frame of an interpreter: the step limit, the reset request, the
// children, the text entry, the waits in their order, the choice of the next
// event, and the passes of the command loop.
#include <cstdint>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "data/basic_info.h"
#include "data/database.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/world_access.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "presentation/message_windows.h"
#include "world/map_state.h"

namespace {

// Frames an interpreter rests after hitting the step limit.
constexpr int kStepLimitPause = 3;
// Up to this data version Escape always cancels a text entry.
constexpr int kOldEscapeVersion = 202;

int DataVersion() { return gBasicInfo.values[kValueDataVersion]; }

void Publish(const EventInterpreter& in) {
  gRunningMapEventId = in.mapEventId;
  gRunningCommonEventId = in.commonEventId;
  gRunningLine = in.pc;
}

void ReportStepLimit() {
  const std::int64_t elapsed = (GetMicrosecondClock() - gAppState.frameStartTimes[0]) / 1000;
  std::string line2;
  if (elapsed >= 17LL * gFramePeriod) {
    line2 = FormatText(TranslateTextUtf8(u"1フレームの処理時間が %d msになっています、1フレームの"
                                         u"処理はなるべく%dms以下にしてください"),
                       {static_cast<std::int32_t>(elapsed), 16 * gFramePeriod});
  }
  ReportError(TranslateTextUtf8(u"1フレームあたりの処理が500万回を越えました！ "
                                u"無限ループに入った疑いがあります"),
              line2, ProcessingLocationText(), true);
}

void DestroyChildren(EventInterpreter& in) {
  for (EventInterpreter& child : in.children) DestroyChildren(child);
  while (!in.children.empty()) in.children.pop_back();
}

std::int32_t CurrentIndent(const EventInterpreter& in) {
  const std::vector<EventCommand>* list = ResolveCommands(in);
  if (list == nullptr || in.pc < 0 || static_cast<std::size_t>(in.pc) >= list->size()) return 0;
  return (*list)[static_cast<std::size_t>(in.pc)].indent;
}

// A transition holds the interpreters while it runs with the setting's wait
// flag, or while a transfer's first phase (the old screen going) runs.
bool TransitionInProgress() {
  return (gAppState.transitionWaits != 0 || gAppState.transitionCaptureAgain != 0) &&
         (gAppState.transitionRunning != 0 || gAppState.transitionCaptureAgain != 0);
}

void HandleResetRequest(EventInterpreter& in) {
  gResetRequest = 0;
  // What the called events it drops were waiting on goes with them: a
  // message one of them shows, the routes it waits for, its text entry.
  bool calledWaitWindow = false;
  bool calledWaitMoves = false;
  for (EventInterpreter* child = in.children.empty() ? nullptr : &in.children.front();
       child != nullptr; child = child->children.empty() ? nullptr : &child->children.front()) {
    calledWaitWindow = calledWaitWindow || child->waitWindow != 0;
    calledWaitMoves = calledWaitMoves || child->waitMoves != 0;
    DropTextEntry(*child);
  }
  DestroyChildren(in);
  DropTextEntry(in);
  in.waitDownload = 0;
  if (in.waitWindow != 0 || calledWaitWindow) {
    if (gMessageWindow != nullptr) gMessageWindow->Close();
    if (gChoiceWindow != nullptr) gChoiceWindow->Close();
    // The windows' close lets their waiter go.
    gAppState.SetMessageWaiter(-1, nullptr);
    gAppState.SetChoiceTarget(-1, nullptr);
  }
  if (in.waitWindow != 0) {
    in.waitWindow = 0;
    const std::int32_t indent = CurrentIndent(in);
    for (std::int32_t level = 0; level < indent && level < kBranchMarkCount; ++level) {
      in.branchMarks[static_cast<std::size_t>(level)] = kBranchDone;
    }
  }
  in.advancePending = 1;
  if (gAppState.transitionRunning != 0) gAppState.EndTransition();
  in.awaitedCharacter = kNoAwaitedCharacter;
  if (in.waitMoves != 0 || calledWaitMoves) {
    gWorldAccess.clearForcedRoutes();
    in.waitMoves = 0;
  }
  in.waitScroll = 0;
  in.keyWait = 0;
  in.waitFrames = 0;
  EndInterpreterRun(in);
}

// false when the caller still waits for its first child.
bool RunChildren(EventInterpreter& in) {
  if (in.children.empty()) return true;
  RunInterpreterFrame(in.children.front());
  // A test-play reload while the called event's report waited set it aside.
  if (in.children.empty()) return false;
  if (gHaltInterpreters != 0 || gSceneNumber < 1) return false;
  if (!IsInterpreterRunning(in.children.front())) {
    if (in.returnTarget != 0) {
      // The caller stores the return: a report of the store names it and
      // its call (the command before pc, which has moved past it).
      Publish(in);
      gRunningLine = in.pc - 1;
      const std::int32_t slot = in.returnSource % 100;
      if (slot >= 5 && slot <= 9) {
        StoreStringVariableTraced(in, in.returnTarget, StringOperandValue(in, in.returnSource));
      } else {
        StoreVariableTraced(in, in.returnTarget, OperandValue(in, in.returnSource));
      }
      in.returnTarget = 0;
      in.returnSource = 0;
    }
    in.children.erase(in.children.begin());
  }
  return in.children.empty();
}

std::string EscapeTypedText(const std::string& typed) {
  std::string text;
  text.reserve(typed.size());
  for (const char c : typed) {
    if (c == '\x01') continue;
    if (c == '\\') {
      text += "\x01\x02\x01";
    } else {
      text += c;
    }
  }
  return text;
}

void CancelTextEntry(EventInterpreter& in) {
  gTextEntryAccess.destroy(in.textInputHandle);
  gGameSystem.KeyEntryState = -1;
  // A cancelled entry is closed too, or every later input box would wait.
  gAppState.textInputOpen = 0;
  in.textInputHandle = 0;
  in.textInputNoCancel = 0;
  in.ownsTextEntry = false;
  StoreStringVariableTraced(in, in.textInputTarget, in.textInputBase);
}

// false while the entry is still being typed.
bool StepTextEntry(EventInterpreter& in) {
  if (in.textInputHandle == 0) return true;
  const bool escape = gInput.escPressed != 0;
  if (escape && (DataVersion() <= kOldEscapeVersion || in.textInputNoCancel == 0)) {
    CancelTextEntry(in);
    return true;
  }
  // The second input flag that would skip the state test stays clear.
  const int state = gTextEntryAccess.state(in.textInputHandle);
  if (state == 0) return false;
  gAppState.textInputOpen = 0;
  if (escape || state == 2) {
    CancelTextEntry(in);
    return true;
  }
  gGameSystem.KeyEntryState = 0;
  const std::string typed = gTextEntryAccess.text(in.textInputHandle);
  gTextEntryAccess.destroy(in.textInputHandle);
  in.textInputBase += EscapeTypedText(typed);
  in.textInputHandle = 0;
  in.ownsTextEntry = false;
  StoreStringVariableTraced(in, in.textInputTarget, in.textInputBase);
  return true;
}

// true when the interpreter waits out this frame.
bool Waits(EventInterpreter& in) {
  if (in.waitDownload != 0) return true;
  if (in.waitWindow != 0) return true;
  if (in.advancePending == 0) {
    ++in.pc;
    in.advancePending = 1;
    return true;
  }
  if (TransitionInProgress()) return true;
  if (in.awaitedCharacter != kNoAwaitedCharacter) {
    // The move-route command's argument 1 as written. (The command at pc is
    // already the one after it.)
    Game_Character* character = ResolveCharacterOperand(in, in.awaitedCharacter);
    if (character != nullptr && gWorldAccess.forcedRouteRunning(*character)) return true;
    in.awaitedCharacter = kNoAwaitedCharacter;
  }
  if (in.waitMoves != 0) {
    if (gWorldAccess.anyForcedRouteRunning()) return true;
    in.waitMoves = 0;
  }
  if (in.waitScroll != 0) {
    if (gWorldAccess.isScrolling()) return true;
    in.waitScroll = 0;
  }
  if (in.keyWait != 0) {
    ReadKeyInputState(in);
    return true;
  }
  if (in.waitFrames > 0) {
    in.waitFrames -= gFramePeriod;
    return true;
  }
  if (gAppState.transferPending != 0 && gAppState.transferMapId != gMapState.mapId) return true;
  return gSceneNumber <= 0;
}

void ReportDatabaseError(const EventInterpreter& in) {
  ReportError(FormatText(TranslateTextUtf8(u"Ev%d Common%d Line%d DBの存在しない部分を読みに行"
                                           u"こうとしました"),
                         {in.mapEventId, in.commonEventId, in.pc}),
              "", "", true);
  gDatabaseAccessError = 0;
}

}  // namespace

void RunInterpreterFrame(EventInterpreter& in) {
  if (gHaltInterpreters != 0) return;
  Publish(in);
  for (;;) {
    if (++gCommandStepCount > kCommandStepLimit) {
      ReportStepLimit();
      in.waitFrames = kStepLimitPause;
      gCommandStepCount = 0;
    }
    // The stop request of command 1002 ends the main interpreter's whole
    // run: a called event that meets it hands it up to the main one.
    if (gResetRequest == 1 && in.mainFlag != 0) {
      if (in.callDepth > 0) return;
      HandleResetRequest(in);
    }
    if (!RunChildren(in)) {
      // A called event stopped for the request: the main one takes it now.
      if (gResetRequest == 1 && in.mainFlag != 0 && in.callDepth == 0 && gHaltInterpreters == 0 &&
          gSceneNumber >= 1 && gStopInterpreters == 0) {
        continue;
      }
      return;
    }
    if (!StepTextEntry(in)) return;
    if (Waits(in)) return;
    if (!IsInterpreterRunning(in)) {
      if (in.mainFlag != 0 && in.callDepth == 0) PickNextEvent(in);
      if (!IsInterpreterRunning(in)) return;
    }
    Publish(in);
    gMapState.refreshEvents = 1;
    gCurrentInterpreter = &in;
    if (!ExecuteCommands(in)) return;
    // A stopped or ended scene runs nothing more in this frame.
    if (gSceneNumber <= 0) return;
    if (gStopInterpreters != 0) {
      // Its report would show nothing now; kept, it would fall on the first
      // command run after the stop (a load's game, say) as its own.
      gDatabaseAccessError = 0;
      return;
    }
    if (gDatabaseAccessError >= 1) ReportDatabaseError(in);
    if (gHaltInterpreters != 0) return;
    // A run that ended stays at -1.
    if (IsInterpreterRunning(in)) ++in.pc;
  }
}
