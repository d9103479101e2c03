/*
 * Passes each read to the data-file cursor and reports success as the cursor not having failed.
 * Counts and text lengths are checked against the remaining bytes before use, and a count or
 * length that does not fit fails the cursor with a reason.
 */
#include "data/database_source.h"

#include <algorithm>

#include "common/text_encoding.h"
#include "platform/text/format.h"

bool DatabaseCursorSource::Int32(std::int32_t& value) {
  value = cursor_.ReadInt32();
  return !cursor_.Failed();
}

bool DatabaseCursorSource::Byte(std::uint8_t& value) {
  value = cursor_.ReadByte();
  return !cursor_.Failed();
}

bool DatabaseCursorSource::Count(std::int32_t itemSize, std::int32_t& count) {
  count = cursor_.ReadCount(itemSize);
  return !cursor_.Failed();
}

bool DatabaseCursorSource::CheckCount(std::int32_t itemSize, std::int32_t count) {
  if (cursor_.Failed()) return false;
  // An item size below 1 counts as 1 byte, and the 64-bit product keeps a count such as 600000000
  // four-byte items from overflowing.
  if (count < 0 || static_cast<std::int64_t>(count) * std::max(itemSize, 1) > cursor_.Remaining()) {
    cursor_.Fail(FormatText("a count of %d items cannot fit in the data", {count}));
    return false;
  }
  return true;
}

bool DatabaseCursorSource::Text(std::string& text) {
  const std::int32_t length = cursor_.ReadInt32();
  if (cursor_.Failed()) return false;
  if (length < 0 || length > cursor_.Remaining()) {
    cursor_.Fail(FormatText("a text of %d bytes runs past the end of the data", {length}));
    return false;
  }
  const std::int32_t start = cursor_.Position();
  const std::string_view stored(reinterpret_cast<const char*>(cursor_.Bytes().data()) + start,
                                static_cast<std::size_t>(length));
  // Bytes after the first zero are left out of the text, and the seek to start + length below
  // steps over them.
  const std::string_view bytes = stored.substr(0, stored.find('\0'));
  text = utf8_ ? std::string(bytes) : CodePageToUtf8(bytes, GameLocale());
  cursor_.Seek(start + length);
  return !cursor_.Failed();
}
