#include "data/record_text.h"

#include "platform/text/utf.h"

std::string ReadRecordText(DataFileCursor& cursor, std::int32_t limit) {
  std::string text = cursor.ReadText(limit);
  if (cursor.Failed()) return {};
  // The stored text fits (the cursor has checked it), but conversion from a
  // code page can lengthen it past its buffer: it is cut there, at the start
  // of a character, rather than failing a file the format allows (a long
  // note in a code-page game would keep the whole game from starting).
  if (static_cast<std::int64_t>(text.size()) + 1 > limit) {
    text.resize(Utf8CharacterStart(text, static_cast<std::size_t>(limit - 1)));
  }
  return text;
}
