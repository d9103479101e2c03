/*
 * Reads one stored common event through a DataFileCursor. ReadRecord resets the block-A lists,
 * reads the base part, the commands and the byte list, then ReadExtensionBlocks walks the marker
 * chain and calls the block readers in order A to D. The cursor keeps its failure, so loops stop
 * on Failed() and later reads return nothing useful. ReadCommonEvent turns any std::exception
 * thrown while reading, such as a failed allocation, into a cursor failure.
 */
#include "data/common_event.h"

#include <exception>

#include "catalogue/message_catalogue.h"
#include "data/record_text.h"
#include "platform/text/format.h"
#include "platform/window/message_box.h"

namespace {

// The marker that ends a record after the base part and after blocks A to D.
constexpr std::uint8_t kEndMarkers[] = {0x8E, 0x8F, 0x90, 0x91, 0x92};

// The box has only OK and no owner window; reading goes on once it is closed.
void ShowMarkerWarning() {
  ShowMessageBox(TranslateTextWide(u"コモンイベントファイルの読み込みに失敗しました。\r\n"
                                   u"データのバージョンが違う可能性があります、"
                                   u"最新ツールでロードしてください。"),
                 TranslateTextWide(u"読み込み失敗"), MessageBoxButtons::kOk);
}

// Never shrinks: entries past a stored count keep what they held, entries below it are
// overwritten.
template <typename T>
void GrowTo(std::vector<T>& list, std::int32_t size) {
  if (list.size() < static_cast<std::size_t>(size)) list.resize(static_cast<std::size_t>(size));
}

void ReadBlockA(DataFileCursor& cursor, CommonEvent& record) {
  // The argument is the fewest bytes one item takes, so a count the remaining bytes cannot hold
  // fails the cursor.
  const std::int32_t textCount = cursor.ReadCount(4);
  GrowTo(record.textList, textCount);
  for (std::int32_t i = 0; i < textCount && !cursor.Failed(); ++i) {
    record.textList[i] = ReadRecordText(cursor, kCommonEventTextLimit);
  }

  record.kindBytes.clear();
  const std::int32_t kindCount = cursor.ReadCount(1);
  // Unlike the other lists, the kind bytes are replaced, so the list ends exactly as long as its
  // count.
  record.kindBytes.resize(static_cast<std::size_t>(kindCount));
  cursor.ReadBytes(record.kindBytes);

  const std::int32_t textListCount = cursor.ReadCount(4);
  GrowTo(record.textLists, textListCount);
  for (std::int32_t i = 0; i < textListCount && !cursor.Failed(); ++i) {
    std::vector<std::string>& texts = record.textLists[i];
    const std::int32_t count = cursor.ReadCount(4);
    GrowTo(texts, count);
    for (std::int32_t j = 0; j < count && !cursor.Failed(); ++j) {
      texts[j] = ReadRecordText(cursor, kCommonEventTextLimit);
    }
  }

  const std::int32_t numberListCount = cursor.ReadCount(4);
  GrowTo(record.numberLists, numberListCount);
  for (std::int32_t i = 0; i < numberListCount && !cursor.Failed(); ++i) {
    std::vector<std::int32_t>& numbers = record.numberLists[i];
    const std::int32_t count = cursor.ReadCount(4);
    GrowTo(numbers, count);
    // Only the first `count` numbers are read; a longer list keeps its tail.
    cursor.ReadInt32s(std::span(numbers).first(static_cast<std::size_t>(count)));
  }

  const std::int32_t numberCount = cursor.ReadCount(4);
  GrowTo(record.numbers, numberCount);
  cursor.ReadInt32s(std::span(record.numbers).first(static_cast<std::size_t>(numberCount)));
}

void ReadBlockB(DataFileCursor& cursor, CommonEvent& record) {
  record.extraNumber = cursor.ReadInt32();
  // Exactly as many texts as the array holds, 100, with no stored count.
  for (CompactText& text : record.slotTexts) {
    text = ReadRecordText(cursor, kCommonEventSlotTextLimit);
  }
}

void ReadBlockC(DataFileCursor& cursor, CommonEvent& record) {
  record.extraText1 = ReadRecordText(cursor, kCommonEventExtraTextLimit);
}

void ReadBlockD(DataFileCursor& cursor, CommonEvent& record) {
  record.extraText2 = ReadRecordText(cursor, kCommonEventExtraTextLimit);
  record.returnSlot = cursor.ReadInt32();
}

using BlockReader = void (*)(DataFileCursor&, CommonEvent&);
// Indexed by marker number; index 4 is never reached, since the fifth marker introduces no block.
constexpr BlockReader kBlockReaders[] = {ReadBlockA, ReadBlockB, ReadBlockC, ReadBlockD};

// Follows the marker chain after the base part.
bool ReadExtensionBlocks(DataFileCursor& cursor, CommonEvent& record) {
  for (int marker = 0; marker < 5; ++marker) {
    const std::uint8_t value = cursor.ReadByte();
    if (cursor.Failed()) return false;
    if (value == kEndMarkers[marker]) return true;
    // A zero fifth marker is taken as an unknown value: warning and end.
    if (value == 0 && marker < 4) {
      cursor.Fail(FormatText("marker %d of a common event is 0", {marker + 1}));
      return false;
    }
    // The byte that introduces the next block; after the base part either of
    // two does, and after block D none.
    const bool introduces = marker < 4 && (value == kEndMarkers[marker] + 1 ||
                                           (marker == 0 && value == kEndMarkers[0] + 2));
    if (!introduces) {
      ShowMarkerWarning();
      // An unknown first marker still leads to block A; any later one ends.
      if (marker != 0) return true;
    }
    kBlockReaders[marker](cursor, record);
    if (cursor.Failed()) return false;
  }
  return true;
}

bool ReadRecord(DataFileCursor& cursor, CommonEvent& record) {
  // The block-A fields are reset here so that a record without block A does not keep an earlier
  // record's lists.
  record.textList.assign(11, std::string());
  record.kindBytes.assign(10, 0);
  record.textLists.assign(10, std::vector<std::string>());
  record.numberLists.assign(10, std::vector<std::int32_t>());
  record.numbers.assign(5, 0);

  const std::uint8_t start = cursor.ReadByte();
  if (cursor.Failed()) return false;
  if (start == 0) {
    cursor.Fail("a common event's start byte is 0");
    return false;
  }
  record.id = cursor.ReadInt32();
  record.trigger = cursor.ReadByte();
  record.conditionVariable = cursor.ReadInt32();
  record.compareValue = cursor.ReadInt32();
  record.optionByte1 = cursor.ReadByte();
  record.optionByte2 = cursor.ReadByte();
  record.name = ReadRecordText(cursor, kCommonEventTextLimit);
  if (cursor.Failed() || !ReadEventCommandList(cursor, record.commands)) return false;

  const std::int32_t byteCount = cursor.ReadCount(1);
  GrowTo(record.bytes, byteCount);
  cursor.ReadBytes(std::span(record.bytes).first(static_cast<std::size_t>(byteCount)));
  // The note text is stored only when at least one byte is.
  if (byteCount >= 1) record.noteText = ReadRecordText(cursor, kCommonEventTextLimit);
  if (cursor.Failed()) return false;

  return ReadExtensionBlocks(cursor, record);
}

}  // namespace

// On a caught exception the record may be partly filled.
bool ReadCommonEvent(DataFileCursor& cursor, CommonEvent& record) {
  try {
    return ReadRecord(cursor, record);
  } catch (const std::exception& e) {
    // Memory for a list that the data could back but the system could not.
    cursor.Fail(FormatText("a common event cannot be held: %s", {e.what()}));
    return false;
  }
}
