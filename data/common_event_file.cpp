/*
 * Reads a common event file into a list, or inserts the records of a plain record file into a list
 * at a given index. ReadCommonEvents checks, in order, the header, the version byte, the count,
 * each record, the end byte and the checksum, stopping at the first failure. InsertCommonEvents
 * reads a magic number that sets UTF-8 or code page text, then a count and the records, writing
 * from the first index. The bytes and file entry points only build the cursor; LoadCommonEvents
 * adds a box when the file cannot be opened.
 */
#include "data/common_events.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "data/data_file_cursor.h"
#include "platform/files/file_layer.h"
#include "platform/text/format.h"
#include "platform/window/message_box.h"

namespace {

// 0xC9 is taken as a version byte but not as an end byte.
bool IsVersionByte(std::uint8_t value) { return value == 0x8F || value == 0x90 || value == 0xC9; }
bool IsEndByte(std::uint8_t value) { return value == 0x8F || value == 0x90; }

void ShowBrokenFileBox(std::string_view path) {
  ShowMessageBox(
      FormatTextWide(TranslateTextWide(u"コモンイベントファイル \"%s\"が破損しています。"), {path}),
      u"Error", MessageBoxButtons::kOk, kMessageBoxSystemModal);
}

// Opened but rejected: `ok` stays false.
DataFileReadResult Failure(std::string failure) {
  DataFileReadResult result;
  result.opened = true;
  result.failure = std::move(failure);
  return result;
}

DataFileReadResult ReadCommonEvents(CommonEventList& list, DataFileCursor& cursor,
                                    std::string_view path) {
  // A file that ends early is broken, wherever it ends (an empty one too):
  // only a wrong version or end byte that is there goes without a word.
  const auto cutShort = [&cursor, path] {
    ShowBrokenFileBox(path);
    return Failure(cursor.FailureText());
  };
  DataFileHeader header;
  if (!cursor.ReadHeader(DataFileLayout::kCommon, 'C', path, header)) return cutShort();
  const std::uint8_t version = cursor.ReadByte();
  if (cursor.Failed()) return cutShort();
  if (!IsVersionByte(version)) {
    return Failure(FormatText("the version byte is 0x%02X", {version}));
  }

  // Each record takes at least 37 bytes, so the count is bounded by the bytes left.
  const std::int32_t count = cursor.ReadCount(kStoredCommonEventMinSize);
  if (cursor.Failed()) return cutShort();
  // The list is sized to the stored count before any record is read.
  ResizeCommonEventList(list, count);
  for (std::int32_t i = 0; i < count; ++i) {
    const bool read = ReadCommonEvent(cursor, list[i]);
    // The id is set to the index even when the record fails.
    list[i].id = i;
    if (!read) {
      ShowBrokenFileBox(path);
      // Records before i stay read and the list keeps its new size.
      return Failure(FormatText("common event %d cannot be read: %s", {i, cursor.FailureText()}));
    }
  }

  const std::uint8_t end = cursor.ReadByte();
  if (cursor.Failed()) return cutShort();
  // A wrong end byte fails without a box, as a wrong version byte does.
  if (!IsEndByte(end)) {
    return Failure(FormatText("the end byte is 0x%02X, not 0x8F or 0x90", {end}));
  }
  if (!cursor.VerifyChecksum(header, path)) {
    return Failure("the body does not match its check byte");
  }
  DataFileReadResult result;
  result.ok = true;
  result.opened = true;
  result.utf8 = header.utf8;
  return result;
}

CommonEventInsertResult InsertCommonEvents(CommonEventList& list, DataFileCursor& cursor,
                                           std::int32_t firstIndex) {
  CommonEventInsertResult result;
  const std::int32_t magic = cursor.ReadInt32();
  // A failed read and a wrong magic number both give count 0 and leave the list untouched.
  if (cursor.Failed() || (magic != kCommonFileMagicCodePage && magic != kCommonFileMagicUtf8)) {
    result.failure = cursor.Failed() ? cursor.FailureText() : "the magic number is wrong";
    return result;
  }
  cursor.SetUtf8(magic == kCommonFileMagicUtf8);
  result.utf8 = magic == kCommonFileMagicUtf8;
  const std::int32_t count = cursor.ReadCount(kStoredCommonEventMinSize);
  // Added in 64 bits: e.g. a first index of INT32_MAX with count 1 gives an end past the 32-bit
  // range, which is rejected.
  const std::int64_t end = static_cast<std::int64_t>(firstIndex) + count;
  if (cursor.Failed() || firstIndex < 0 || end > std::numeric_limits<std::int32_t>::max()) {
    result.failure = cursor.Failed() ? cursor.FailureText() : "the first index is out of range";
    return result;
  }

  const auto length = static_cast<std::int32_t>(list.size());
  // The list only grows, so records outside the inserted range keep their values.
  ResizeCommonEventList(list, std::max(static_cast<std::int32_t>(end), length));
  // The stored count is returned even when a record then fails; the failure text tells that case.
  result.count = count;
  for (std::int32_t i = 0; i < count; ++i) {
    CommonEvent& record = list[firstIndex + i];
    const bool read = ReadCommonEvent(cursor, record);
    record.id = firstIndex + i;
    if (!read) {
      // What follows a failed record has no known start.
      result.failure =
          FormatText("common event %d of the file cannot be read: %s", {i, cursor.FailureText()});
      // Records before i stay inserted; the failed one may be partly overwritten.
      break;
    }
  }
  return result;
}

}  // namespace

DataFileReadResult ReadCommonEventsBytes(CommonEventList& list, std::vector<std::uint8_t> bytes,
                                         std::string_view path) {
  DataFileCursor cursor(std::move(bytes));
  return ReadCommonEvents(list, cursor, path);
}

DataFileReadResult ReadCommonEventsFile(CommonEventList& list, std::string_view path) {
  DataFileCursor cursor;
  // `opened` stays false and the list is untouched.
  if (!cursor.LoadFile(path)) {
    DataFileReadResult result;
    result.failure = "the file cannot be opened";
    return result;
  }
  return ReadCommonEvents(list, cursor, path);
}

bool LoadCommonEvents(CommonEventList& list, std::string_view path) {
  const DataFileReadResult result = ReadCommonEventsFile(list, path);
  // Only an unopened file shows this box; broken contents were reported inside ReadCommonEvents.
  if (!result.opened) {
    ShowMessageBox(TranslateTextWide(u"コモンイベントデータの読み込みに失敗しました"),
                   TranslateTextWide(u"読み込みエラー"), MessageBoxButtons::kOk);
  }
  return result.ok;
}

CommonEventInsertResult InsertCommonEventBytes(CommonEventList& list,
                                               std::vector<std::uint8_t> bytes,
                                               std::int32_t firstIndex) {
  DataFileCursor cursor(std::move(bytes));
  return InsertCommonEvents(list, cursor, firstIndex);
}

std::int32_t InsertCommonEventFile(CommonEventList& list, std::string_view path,
                                   std::int32_t firstIndex) {
  DataFileCursor cursor;
  // -1 when the file cannot be loaded; otherwise the stored count, even when a record fails.
  if (!cursor.LoadFile(path)) return -1;
  return InsertCommonEvents(list, cursor, firstIndex).count;
}
