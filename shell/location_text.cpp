/*
 * Builds the location texts for error reports. ComposeProcessingLocationText takes ids and pc from
 * gCurrentInterpreter when one is set, otherwise from the gRunning* globals, and adds the caller
 * chain. ComposeDebugLocationSuffix always reads the globals.
 */
#include "shell/location_text.h"

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/debug_log.h"
#include "common/string_utils.h"
#include "interpreter/event_interpreter.h"
#include "platform/text/format.h"

std::string ComposeProcessingLocationText() {
  const EventInterpreter* current = gCurrentInterpreter;
  const int mapEventId = current != nullptr ? current->mapEventId : gRunningMapEventId;
  const int commonEventId = current != nullptr ? current->commonEventId : gRunningCommonEventId;
  const int line = current != nullptr ? current->pc : gRunningLine;
  std::string text = TranslateTextUtf8(u"処理地点:【");
  if (mapEventId != -1) text += FormatText(TranslateTextUtf8(u"マップEv %d "), {mapEventId});
  if (commonEventId != -1) {
    text += FormatText(TranslateTextUtf8(u"コモンEv %d "), {commonEventId});
  }
  text += FormatText(TranslateTextUtf8(u"行 %d 】"), {line});
  if (current != nullptr && current->parent != nullptr) {
    // Line breaks are removed from the call-path text so the whole location stays on one line.
    text += "       <=[ " + ReplaceAll(EventCallStackText(*current->parent, 1), "\r\n", "") + " ]";
  }
  return text;
}

std::string ComposeDebugLocationSuffix() {
  return DebugLocationSuffix(gRunningMapEventId, gRunningCommonEventId, gRunningLine);
}
