/*
 * Reads a map event page part by part in its stored order and stops at the first part that fails.
 * The graphic and condition readers read every field first and test the cursor only once, at the
 * end.
 */
#include "data/event_page.h"

#include "data/record_text.h"

bool ReadEventPageGraphic(DataFileCursor& cursor, EventPageGraphic& graphic) {
  graphic.graphicId = cursor.ReadInt32();
  graphic.graphicFile = ReadRecordText(cursor, kEventPageTextLimit);
  graphic.direction = cursor.ReadByte();
  graphic.pattern = cursor.ReadByte();
  graphic.opacity = cursor.ReadByte();
  graphic.blendMode = cursor.ReadByte();
  return !cursor.Failed();
}

bool ReadEventPageCondition(DataFileCursor& cursor, EventPageCondition& condition) {
  condition.triggerKind = cursor.ReadByte();
  for (std::uint8_t& compare : condition.compareBytes) compare = cursor.ReadByte();
  for (std::int32_t& variable : condition.variables) variable = cursor.ReadInt32();
  for (std::int32_t& value : condition.values) value = cursor.ReadInt32();
  return !cursor.Failed();
}

bool ReadEventPage(DataFileCursor& cursor, EventPage& page) {
  // The read only moves the cursor on; its value is never checked.
  cursor.ReadByte();  // start byte
  if (!ReadEventPageGraphic(cursor, page.graphic) ||
      !ReadEventPageCondition(cursor, page.condition) || !ReadMoveRoute(cursor, page.route)) {
    return false;
  }
  if (!ReadEventCommandList(cursor, page.commands)) return false;
  page.commandCount = static_cast<std::int32_t>(page.commands.size());

  const std::int32_t byteCount = cursor.ReadCount(1);
  // The page bytes never shrink: 3 stored bytes read over 8 held ones overwrite bytes 0 to 2 and
  // leave bytes 3 to 7 as they were.
  if (page.pageBytes.size() < static_cast<std::size_t>(byteCount)) {
    page.pageBytes.resize(static_cast<std::size_t>(byteCount));
  }
  cursor.ReadBytes(std::span(page.pageBytes).first(static_cast<std::size_t>(byteCount)));
  cursor.ReadByte();  // end byte
  return !cursor.Failed();
}
