/*
 * Reads one stored map event. ReadMapEvent skips the start byte, lets ReadMapEventFields fill the
 * fixed fields and the event bytes, checks the page count against the remaining bytes, then reads
 * each page into the event's page list and skips the end byte.
 */
#include "data/map_event.h"

#include "data/record_text.h"
#include "platform/text/format.h"

bool ReadMapEventFields(DataFileCursor& cursor, MapEvent& event) {
  cursor.ReadInt32();  // not used
  event.id = cursor.ReadInt32();
  event.name = ReadRecordText(cursor, kMapEventTextLimit);
  event.x = cursor.ReadInt32();
  event.y = cursor.ReadInt32();
  event.pageCount = cursor.ReadInt32();
  const std::int32_t byteCount = cursor.ReadCount(1);
  // The byte list only grows: with 10 held and 4 stored, the first 4 are overwritten and the last
  // 6 stay.
  if (event.eventBytes.size() < static_cast<std::size_t>(byteCount)) {
    event.eventBytes.resize(static_cast<std::size_t>(byteCount));
  }
  cursor.ReadBytes(std::span(event.eventBytes).first(static_cast<std::size_t>(byteCount)));
  return !cursor.Failed();
}

bool ReadMapEvent(DataFileCursor& cursor, MapEvent& event) {
  cursor.ReadByte();  // start byte
  if (!ReadMapEventFields(cursor, event)) return false;
  if (event.pageCount < 0 ||
      static_cast<std::int64_t>(event.pageCount) * kStoredEventPageMinSize > cursor.Remaining()) {
    cursor.Fail(FormatText("an event's %d pages cannot fit in the data", {event.pageCount}));
    return false;
  }
  // Keeps a page to read page 0 into, even when the list was emptied.
  if (event.pages.empty()) event.pages.emplace_back();
  for (std::int32_t i = 0; i < event.pageCount; ++i) {
    // Later pages are appended, so pages already held past index 0 stay in front of them.
    if (i >= 1) event.pages.emplace_back();
    if (!ReadEventPage(cursor, event.pages[static_cast<std::size_t>(i)])) return false;
  }
  cursor.ReadByte();  // end byte
  return !cursor.Failed();
}
