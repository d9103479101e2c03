/*
 * Holds the debug window's globals and builds log text. AppendDebugLogUtf8 converts to the code
 * page of GameLocale before appending, so raw UTF-8 never reaches gDebugLogText.
 */
#include "common/debug_log.h"

#include "catalogue/message_catalogue.h"
#include "common/text_encoding.h"
#include "platform/text/format.h"

std::string gDebugLogText;
int gDebugWindow = 0;
int gDebugWindowDirty = 0;
std::vector<std::int32_t> gWatchedPictureNumbers;

void AppendDebugLogUtf8(std::string_view text) {
  gDebugLogText += Utf8ToCodePage(text, GameLocale());
}

std::string DebugLocationSuffix(int mapEventId, int commonEventId, int line) {
  std::string text = " -->[";
  // Only the map-event part skips TranslateTextUtf8.
  if (mapEventId != -1) text += FormatText("MapEv%d/", {mapEventId});
  if (commonEventId != -1) text += FormatText(TranslateTextUtf8(u"ｺﾓﾝ%d/"), {commonEventId});
  text += FormatText(TranslateTextUtf8(u"%d行]"), {line});
  return text;
}
