// Operands and stores as the event commands make them: relative ids rebased
// on the running interpreter, the map of map self variables fixed, watched
// stores traced into the debug log.
#include "catalogue/message_catalogue.h"
#include "common/debug_log.h"
#include "common/error_report.h"
#include "common/int_range.h"
#include "common/string_utils.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_detail.h"
#include "interpreter/variable_store.h"
#include "platform/text/format.h"

std::vector<std::int32_t> gWatchedVariableIds;

namespace {

// From this data version a common event addresses the current map's self
// variables; before it, the map its run started on.
constexpr int kCommonEventCurrentMapVersion = 317;

std::int32_t RebaseMapSelf(const EventInterpreter& in, std::int32_t id) {
  return WrapToInt32(kMapSelfFirst + std::int64_t{in.mapEventId} * 10 + id % 10);
}

bool IsRelativeMapSelf(std::int32_t id) {
  return id >= kRelativeMapSelfFirst && id <= kRelativeMapSelfFirst + 99999;
}

// The relative common self variables and character properties.
std::int32_t RebaseShared(const EventInterpreter& in, std::int32_t id) {
  if (id >= kRelativeCommonSelfFirst && id < kRelativeCommonSelfFirst + 100000) {
    return WrapToInt32(kCommonSelfFirst + std::int64_t{in.commonEventId} * 100 + id % 100);
  }
  if (id >= kRelativePropertyFirst && id <= kRelativePropertyFirst + 9999) {
    return WrapToInt32(kMapEventPropertyFirst + std::int64_t{OwnMapEventId(in)} * 10 + id % 10);
  }
  return id;
}

void SetMapOverride(const EventInterpreter& in) {
  if (in.commonEventId == -1 || variable_detail::DataVersion() < kCommonEventCurrentMapVersion) {
    gVariableStore.mapOverride = in.startMap;
  }
}

void Trace(std::int32_t id, const std::string& valueText) {
  if (gDebugWindow < 1 || gWatchedVariableIds.empty()) return;
  for (const std::int32_t watched : gWatchedVariableIds) {
    if (watched != id) continue;
    std::string line = FormatText(TranslateTextUtf8(u"# ValWatch=>  %d = %s"), {id, valueText});
    line +=
        "\r\n    " + DebugLocationSuffix(gRunningMapEventId, gRunningCommonEventId, gRunningLine);
    AppendDebugLogUtf8(line);
    gDebugLogText += "\r\n";
    gDebugWindowDirty = 1;
  }
}

}  // namespace

std::int32_t OperandValue(EventInterpreter& in, std::int32_t id) {
  if (id < kMapSelfFirst) return id;
  id = IsRelativeMapSelf(id) ? RebaseMapSelf(in, id) : RebaseShared(in, id);
  SetMapOverride(in);
  const std::int32_t value = ReadVariable(gVariableStore, id);
  // Only integer reads below the database cells take the override; no
  // other path may leave it for a later read.
  gVariableStore.mapOverride = -1;
  return value;
}

std::string StringOperandValue(EventInterpreter& in, std::int32_t id) {
  id = RebaseShared(in, id);
  SetMapOverride(in);
  std::string value = ReadStringVariable(gVariableStore, id);
  gVariableStore.mapOverride = -1;
  return value;
}

void StoreVariableTraced(EventInterpreter& in, std::int32_t id, std::int32_t value) {
  if (IsRelativeMapSelf(id)) {
    if (in.mapEventId == -1) {
      ReportError(FormatText(TranslateTextUtf8(u"マップEvのセルフ変数に格納しようとしましたが、"
                                               u"呼出元マップEvがありませんでした => %d"),
                             {id}),
                  ProcessingLocationText(), "", true);
      return;
    }
    id = RebaseMapSelf(in, id);
  } else {
    id = RebaseShared(in, id);
  }
  SetMapOverride(in);
  Trace(id, IntToText(value));
  AssignVariable(gVariableStore, id, value);
  gVariableStore.mapOverride = -1;
}

void StoreStringVariableTraced(EventInterpreter& in, std::int32_t id, const std::string& text) {
  id = RebaseShared(in, id);
  SetMapOverride(in);
  Trace(id, text);
  AssignStringVariable(gVariableStore, id, text);
  gVariableStore.mapOverride = -1;
}

bool IsAppendableStringVariable(std::int32_t id) {
  return id >= kStringVariableFirst && id <= kStringVariableFirst + 999999;
}

bool AppendStringVariableTraced(EventInterpreter& in, std::int32_t id, std::string_view tail) {
  if (!IsAppendableStringVariable(id)) return false;
  if (gDebugWindow >= 1 && !gWatchedVariableIds.empty()) {
    // A watched store shows the whole text.
    StoreStringVariableTraced(in, id, ReadStringVariable(gVariableStore, id) + std::string(tail));
    return true;
  }
  std::vector<std::string>& strings = gVariableStore.stringVariables;
  const auto i = static_cast<std::size_t>(id - kStringVariableFirst);
  if (strings.size() <= i) strings.resize(i + 1);
  strings[i].append(tail);
  gVariableStore.mapOverride = -1;
  return true;
}
