#include "shell/location_text.h"

#include "catalogue/message_catalogue.h"
#include "interpreter/event_interpreter.h"
#include "platform/format.h"

std::string ComposeProcessingLocationText() {
  std::string text = TranslateTextUtf8(u"処理地点:【");
  if (gRunningMapEventId != -1) {
    text += FormatText(TranslateTextUtf8(u"マップEv %d "), {gRunningMapEventId});
  }
  if (gRunningCommonEventId != -1) {
    text += FormatText(TranslateTextUtf8(u"コモンEv %d "), {gRunningCommonEventId});
  }
  text += FormatText(TranslateTextUtf8(u"行 %d 】"), {gRunningLine});
  return text;
}

std::string ComposeDebugLocationSuffix() {
  std::string text = " -->[";
  if (gRunningMapEventId != -1) text += FormatText("MapEv%d/", {gRunningMapEventId});
  if (gRunningCommonEventId != -1) {
    text += FormatText(TranslateTextUtf8(u"ｺﾓﾝ%d/"), {gRunningCommonEventId});
  }
  text += FormatText(TranslateTextUtf8(u"%d行]"), {gRunningLine});
  return text;
}
