#include "common/debug_log.h"

#include "common/text_encoding.h"

std::string gDebugLogText;
int gDebugWindow = 0;
int gDebugWindowDirty = 0;
std::vector<std::int32_t> gWatchedPictureNumbers;

void AppendDebugLogUtf8(std::string_view text) {
  gDebugLogText += Utf8ToCodePage(text, GameLocale());
}
