#include "data/record_text.h"

#include "platform/text/format.h"

std::string ReadRecordText(DataFileCursor& cursor, std::int32_t limit) {
  std::string text = cursor.ReadText(limit);
  if (cursor.Failed()) return {};
  // Conversion from a code page can lengthen a text past its buffer.
  if (static_cast<std::int64_t>(text.size()) + 1 > limit) {
    cursor.Fail(FormatText("a text of %d bytes in UTF-8 exceeds its limit of %d",
                           {static_cast<std::int64_t>(text.size()) + 1, limit}));
    return {};
  }
  return text;
}
