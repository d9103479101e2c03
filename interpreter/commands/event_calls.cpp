// Event calls: a map event's page or a common event run as a child of the
// caller (210), a reservation for the idle main interpreter (211), and a
// common event called by name or inserted from a ".common" file (300).
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/paths.h"
#include "data/common_events.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/fast_form.h"
#include "interpreter/variable_store.h"
#include "interpreter/world_access.h"
#include "platform/text/format.h"
#include "presentation/text_compiler.h"
#include "world/map_state.h"

namespace {

constexpr std::int32_t kCommonTargetFirst = 500000;
constexpr std::int32_t kRelativeTargetFirst = 600000;
// Common-event calls deeper than this are refused (210) or reported (300).
constexpr std::int32_t kCallDepthLimit = 500;
// Any call beyond this many nested children is refused: map-event calls
// and name calls do not count toward the depth limit, and without a bound a
// self-calling event would nest until the native stack overflows.
constexpr int kNestedChildLimit = 2000;

constexpr std::int32_t kDescriptorExpandName = 1 << 8;
constexpr std::int32_t kDescriptorReturn = 1 << 24;

std::int32_t Argument(const EventCommand& command, std::size_t index) {
  return index < command.arguments.size() ? command.arguments[index] : 0;
}

std::string StringArgument(const EventCommand& command, std::size_t index) {
  return index < command.texts.size() ? command.texts[index] : std::string();
}

std::int32_t CommonEventCount() {
  return static_cast<std::int32_t>(
      std::min<std::size_t>(gCommonEvents.size(), static_cast<std::size_t>(INT32_MAX)));
}

// The common event a target of 500000 and up names: the relative form is
// the running common event (a map event counts as -1) + k - 100, clamped to
// the list.
std::int32_t CommonTarget(const EventInterpreter& in, std::int32_t target) {
  if (target < kRelativeTargetFirst) return target % kCommonTargetFirst;
  const std::int64_t n = std::int64_t{in.commonEventId} + (target - kRelativeTargetFirst) - 100;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, CommonEventCount() - 1));
}

int NestedChildren(const EventInterpreter& in) {
  int depth = 0;
  for (const EventInterpreter* p = in.parent; p != nullptr; p = p->parent) ++depth;
  return depth;
}

std::string CommonEventName(std::int32_t n) {
  return n >= 0 && n < CommonEventCount() ? gCommonEvents[static_cast<std::size_t>(n)].name
                                          : std::string();
}

void ReportDepth(std::int32_t n) {
  ReportError(TranslateTextUtf8(u"【エラー】コモンイベント呼び出しが500階層を超えたため、以下の"
                                u"イベントは呼び出されませんでした。"),
              FormatText(TranslateTextUtf8(u"コモンイベント %d [%s]"), {n, CommonEventName(n)}),
              ProcessingLocationText());
}

bool TooDeeplyNested(const EventInterpreter& in, std::int32_t commonEvent) {
  if (NestedChildren(in) < kNestedChildLimit) return false;
  ReportDepth(commonEvent);
  return true;
}

void PushChild(EventInterpreter& in, EventInterpreter&& child) {
  child.parent = &in;
  child.parallelFlag = in.parallelFlag;
  in.children.push_back(std::move(child));
}

// The map event page call of command 210.
void CallMapEvent(EventInterpreter& in, std::int32_t eventId, std::int32_t page) {
  const int pageCount = gWorldAccess.mapEventPageCount(eventId);
  if (pageCount < 0 || page >= pageCount) {
    if (gTestPlay != 0) {
      ReportError(TranslateTextUtf8(u"【テストプレイ専用エラー】"),
                  FormatText(TranslateTextUtf8(u"存在しないマップEv%d,ページ%dを呼び出そうとしま"
                                               u"した"),
                             {eventId, static_cast<std::int32_t>(std::int64_t{page} + 1)}),
                  "");
    }
    return;
  }
  if (TooDeeplyNested(in, -1)) return;
  EventInterpreter child;
  if (page < 0) {
    const std::vector<EventCommand>* active = gWorldAccess.activeCommands(eventId);
    if (active != nullptr) {
      child.ownCommands = *active;
    } else {
      // Nothing active: the call ends at once.
      child.ownCommands.push_back(EventCommand{});
      child.ownCommands.back().arguments = CommandArguments{kEndOfCommandsCode};
    }
  } else {
    const std::vector<EventCommand>* commands = gWorldAccess.mapEventCommands(eventId, page);
    if (commands != nullptr) child.ownCommands = *commands;
  }
  StartInterpreter(child, CommandListRef::Own(), eventId, -1);
  PushChild(in, std::move(child));
}

// The caller's return target in its own context; 0 when it cannot take one.
std::int32_t ReturnTarget(const EventInterpreter& in, std::int32_t id) {
  const auto rebased = [](std::int64_t base, std::int64_t owner, std::int32_t step,
                          std::int32_t value) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(base + owner * step + value % step));
  };
  if (id >= kRelativeCommonSelfFirst && id < kRelativeCommonSelfFirst + 100000) {
    return rebased(kCommonSelfFirst, in.commonEventId, kCommonSelfSlots, id);
  }
  if (id >= kRelativeMapSelfFirst && id < kRelativeMapSelfFirst + 100000) {
    if (in.mapEventId < 0) {
      ReportError(FormatText(TranslateTextUtf8(u"マップEvのセルフ変数に格納しようとしましたが、"
                                               u"呼出元マップEvがありませんでした => %d"),
                             {id}),
                  ProcessingLocationText(), "");
      return 0;
    }
    return rebased(kMapSelfFirst, in.mapEventId, 10, id);
  }
  if (id >= kRelativePropertyFirst && id < kRelativePropertyFirst + 10000) {
    return rebased(kMapEventPropertyFirst, OwnMapEventId(in), 10, id);
  }
  return id;
}

// The common-event call of commands 210 and 300 after their checks:
// arguments into the callee's self variables, the child, the return.
void CallCommonEvent(EventInterpreter& in, const EventCommand& command, std::int32_t n) {
  // Read while n is known to be in the list: an argument's report may wait
  // while test play's reload (F11) reads a shorter one.
  const std::int32_t slot = gCommonEvents[static_cast<std::size_t>(n)].returnSlot;
  const std::int32_t descriptor = Argument(command, 2);
  const int integers = descriptor & 15;
  const int strings = (descriptor >> 4) & 15;
  const std::int64_t selfBase = kCommonSelfFirst + std::int64_t{n} * kCommonSelfSlots;
  for (int i = 0; i < integers; ++i) {
    const std::int32_t value = OperandValue(in, Argument(command, 3 + static_cast<std::size_t>(i)));
    AssignVariable(gVariableStore, static_cast<std::int32_t>(selfBase + i), value);
  }
  for (int j = 0; j < strings; ++j) {
    std::string text;
    if (j < 8 && (descriptor & (1 << (12 + j))) != 0) {
      text =
          CompileMessageText(in.mapEventId, in.commonEventId, in.startMap, 0, 0, nullptr, nullptr,
                             0, StringArgument(command, static_cast<std::size_t>(j) + 1));
    } else {
      text = StringOperandValue(in, Argument(command, 3 + static_cast<std::size_t>(integers) +
                                                          static_cast<std::size_t>(j)));
    }
    AssignStringVariable(gVariableStore,
                         static_cast<std::int32_t>(selfBase + kCommonSelfStringFirst + j), text);
  }

  EventInterpreter child;
  StartInterpreter(child, CommandListRef::Common(n), in.mapEventId, n);
  child.callDepth = in.callDepth + 1;
  child.mainFlag = in.mainFlag;
  PushChild(in, std::move(child));

  in.returnTarget = 0;
  in.returnSource = 0;
  if ((descriptor & kDescriptorReturn) != 0 && slot >= 0 && slot < kCommonSelfSlots) {
    const std::int32_t target =
        ReturnTarget(in, Argument(command, 3 + static_cast<std::size_t>(integers) +
                                               static_cast<std::size_t>(strings)));
    if (target != 0) {
      in.returnTarget = target;
      in.returnSource = static_cast<std::int32_t>(selfBase + slot);
    }
  }
}

// Inserts the ".common" file (once per name) and gives the index of its
// first common event; -1 when nothing is to be called.
std::int32_t InsertCommonFile(EventInterpreter& in, const std::string& name) {
  if (in.mainFlag == 0) {
    ReportError(TranslateTextUtf8(u"【エラー】並列イベント中では.commonファイルの読み込みはでき"
                                  u"ません。"),
                ProcessingLocationText(), "");
    return -1;
  }
  if (gTestPlay != 0) {
    ReportError(TranslateTextUtf8(u"【テストプレイ専用メッセージ】.commonファイル読み込み機能は"
                                  u"2.00でサポート対象外になりました。"),
                TranslateTextUtf8(u"正常動作は保証できませんのでご了承ください"),
                ProcessingLocationText());
  }
  if (const auto found = gInsertedCommonFiles.find(name); found != gInsertedCommonFiles.end()) {
    return found->second;
  }
  // A name leading out of the game folder inserts nothing, as a missing file.
  if (!IsSafeRelativePath(1, name)) return -1;
  const std::int32_t first = CommonEventCount();
  const std::int32_t count = InsertCommonEventFile(gCommonEvents, name, first);
  if (count < 0) return -1;
  // Every common event has its 100 self values and 5 self strings.
  gVariableStore.commonSelfValues.resize(gCommonEvents.size());
  gVariableStore.commonSelfStrings.resize(gCommonEvents.size(),
                                          std::vector<std::string>(kCommonSelfStringCount));
  gInsertedCommonFiles[name] = first;
  for (std::size_t i = static_cast<std::size_t>(first); i < gCommonEvents.size(); ++i) {
    gCommonEventNameIndex[gCommonEvents[i].name] = static_cast<int>(i);
  }
  PreprocessCommonEvents(gVariableStore);
  return first;
}

}  // namespace

bool CmdCallEvent(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  std::int32_t target = OperandValue(in, Argument(command, 1));
  if (target < kCommonTargetFirst) {
    if (target == -1) target = OwnMapEventId(in);
    CallMapEvent(in, target, OperandValue(in, Argument(command, 2)));
    return true;
  }
  const std::int32_t n = CommonTarget(in, target);
  if (n >= CommonEventCount()) {
    if (gTestPlay != 0) {
      ReportError(TranslateTextUtf8(u"【テストプレイ専用エラー】"),
                  FormatText(TranslateTextUtf8(u"存在しないコモンEv%dを呼び出そうとしました"),
                             {target % kCommonTargetFirst}),
                  "");
    }
    return true;
  }
  if (in.callDepth > kCallDepthLimit) {
    ReportDepth(n);
    return true;
  }
  if (TooDeeplyNested(in, n)) return true;
  CallCommonEvent(in, command, n);
  return true;
}

bool CmdReserveEvent(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  const std::int32_t target = OperandValue(in, Argument(command, 1));
  if (target >= kCommonTargetFirst) {
    // Not range-tested here: the idle main interpreter drops a number
    // beyond the list.
    gPendingCommonCall = CommonTarget(in, target);
    return true;
  }
  if (target < 0) return true;
  const std::int32_t page = OperandValue(in, Argument(command, 2));
  const int pageCount = gWorldAccess.mapEventPageCount(target);
  if (pageCount >= 0 && page < pageCount) gWorldAccess.requestStart(target);
  return true;
}

bool CmdCallEventByName(EventInterpreter& in) {
  // A copy: inserting common events may move the list this command is in.
  const EventCommand command = *in.currentCommand;
  std::string name = StringArgument(command, 0);
  if ((Argument(command, 2) & kDescriptorExpandName) != 0) {
    name = CompileMessageText(in.mapEventId, in.commonEventId, gMapState.mapId, 0, 0, nullptr,
                              nullptr, 0, name);
  }
  std::int32_t n = -1;
  if (name.find(".common") != std::string::npos) {
    n = InsertCommonFile(in, name);
    const std::vector<EventCommand>* list = ResolveCommands(in);
    if (list != nullptr && in.pc >= 0 && static_cast<std::size_t>(in.pc) < list->size()) {
      in.currentCommand = &(*list)[static_cast<std::size_t>(in.pc)];
    }
  } else if (const auto found = gCommonEventNameIndex.find(name);
             found != gCommonEventNameIndex.end()) {
    n = found->second;
  }
  if (n < 0 || n >= CommonEventCount()) return true;
  if (in.callDepth > kCallDepthLimit) {
    ReportError(TranslateTextUtf8(u"コモン挿入：500階層以上呼び出そうとしています！処理を見直し"
                                  u"てください。"),
                ProcessingLocationText(), "");
  }
  if (TooDeeplyNested(in, n)) return true;
  CallCommonEvent(in, command, n);
  return true;
}

namespace {

constexpr std::array kRows = {
    CommandRow{210, CmdCallEvent, CommandKind::kResult, 2, "event-call"},
    CommandRow{211, CmdReserveEvent, CommandKind::kResult, 2, "event-call"},
    CommandRow{300, CmdCallEventByName, CommandKind::kResult, 1, "event-call"},
};

}  // namespace

std::span<const CommandRow> EventCallCommandRows() { return kRows; }
