/*
 * Serializes common event records for test fixtures. WriteCommonEvent writes a record's fixed
 * fields, its counted commands and bytes, an optional note, and then the marker chain with
 * extension blocks between the markers. WriteCommonEventFile wraps the records in a data-file
 * header and finishes the file through BeginDataFile and FinishDataFile. WriteCommonFile only
 * prefixes a magic and a count. SampleCommonEvent and CommonEventWhile build records whose fields
 * are derived from a seed.
 */
#include "tests/support/common_event_writer.h"

#include <utility>

namespace zark::test {

namespace {

// The magic numbers of ".common" files: texts in the code page, in UTF-8.
constexpr std::int32_t kMagicCodePage = 0x30C386C;
constexpr std::int32_t kMagicUtf8 = 0x30C386D;

// Every list is prefixed by its length as a 32-bit count, and each inner list of textLists and
// numberLists carries its own count as well.
void WriteBlockA(ByteWriter& out, const CommonEvent& record, const TextStorage& storage) {
  out.Int32(static_cast<std::int32_t>(record.textList.size()));
  for (const std::string& text : record.textList) WriteStoredText(out, text, storage);
  out.Int32(static_cast<std::int32_t>(record.kindBytes.size()));
  out.Bytes(record.kindBytes);
  out.Int32(static_cast<std::int32_t>(record.textLists.size()));
  for (const std::vector<std::string>& texts : record.textLists) {
    out.Int32(static_cast<std::int32_t>(texts.size()));
    for (const std::string& text : texts) WriteStoredText(out, text, storage);
  }
  out.Int32(static_cast<std::int32_t>(record.numberLists.size()));
  for (const std::vector<std::int32_t>& numbers : record.numberLists) {
    out.Int32(static_cast<std::int32_t>(numbers.size()));
    for (const std::int32_t number : numbers) out.Int32(number);
  }
  out.Int32(static_cast<std::int32_t>(record.numbers.size()));
  for (const std::int32_t number : record.numbers) out.Int32(number);
}

void WriteBlock(ByteWriter& out, int block, const CommonEvent& record, const TextStorage& storage) {
  switch (block) {
    case 0:
      WriteBlockA(out, record, storage);
      break;
    case 1:
      out.Int32(record.extraNumber);
      // slotTexts is written without a count, as one stored text per slot in order.
      for (const CompactText& text : record.slotTexts) WriteStoredText(out, text, storage);
      break;
    case 2:
      WriteStoredText(out, record.extraText1, storage);
      break;
    case 3:
      WriteStoredText(out, record.extraText2, storage);
      out.Int32(record.returnSlot);
      break;
    // Block indexes from 4 on write nothing.
    default:
      break;
  }
}

}  // namespace

std::vector<std::uint8_t> CommonEventMarkers(int blocks) {
  switch (blocks) {
    case 0:
      return {0x8E};
    case 1:
      return {0x8F, 0x8F};
    case 2:
      return {0x90, 0x90, 0x90};
    case 3:
      return {0x90, 0x90, 0x91, 0x91};
    default:
      return {0x90, 0x90, 0x91, 0x92, 0x92};
  }
}

void WriteCommonEvent(ByteWriter& out, const StoredCommonEvent& event, const TextStorage& storage) {
  const CommonEvent& record = event.record;
  out.Byte(event.startByte);
  out.Int32(record.id);
  out.Byte(record.trigger);
  out.Int32(record.conditionVariable);
  out.Int32(record.compareValue);
  out.Byte(record.optionByte1);
  out.Byte(record.optionByte2);
  WriteStoredText(out, record.name, storage);
  out.Int32(static_cast<std::int32_t>(record.commands.size()));
  for (const EventCommand& command : record.commands) WriteEventCommand(out, command, storage);
  out.Int32(static_cast<std::int32_t>(record.bytes.size()));
  out.Bytes(record.bytes);
  if (!record.bytes.empty()) WriteStoredText(out, record.noteText, storage);
  // Block k follows marker k only when another marker comes after it, so the last marker closes
  // the chain: five markers carry blocks 0 to 3, and a single marker carries none.
  for (std::size_t k = 0; k < event.markers.size(); ++k) {
    out.Byte(event.markers[k]);
    if (k + 1 < event.markers.size()) WriteBlock(out, static_cast<int>(k), record, storage);
  }
}

DataFileHeaderOptions CommonEventFileHeader(DataFileForm form, bool utf8) {
  DataFileHeaderOptions header;
  header.layout = DataFileLayout::kCommon;
  header.kindLetter = 'C';
  header.form = form;
  header.utf8 = utf8;
  return header;
}

std::vector<std::uint8_t> WriteCommonEventFile(const CommonEventFileContents& contents,
                                               DataFileHeaderOptions header, int characterSet) {
  const TextStorage storage{header.utf8, characterSet};
  ByteWriter file(BeginDataFile(header));
  file.Byte(contents.versionByte);
  file.Int32(static_cast<std::int32_t>(contents.events.size()));
  for (const StoredCommonEvent& event : contents.events) WriteCommonEvent(file, event, storage);
  file.Byte(contents.endByte);
  // Must come after the last byte is written, because both the check byte and the scrambling cover
  // the whole body.
  FinishDataFile(header, file.Data());
  return std::move(file.Data());
}

std::vector<std::uint8_t> WriteCommonFile(const std::vector<StoredCommonEvent>& events,
                                          const TextStorage& storage) {
  ByteWriter file;
  // Unlike WriteCommonEventFile, this writes no header, check byte or scrambling; only the magic
  // changes with the text storage.
  file.Int32(storage.utf8 ? kMagicUtf8 : kMagicCodePage);
  file.Int32(static_cast<std::int32_t>(events.size()));
  for (const StoredCommonEvent& event : events) WriteCommonEvent(file, event, storage);
  return std::move(file.Data());
}

StoredCommonEvent SampleCommonEvent(int seed, std::string name,
                                    std::vector<EventCommand> commands) {
  StoredCommonEvent event;
  CommonEvent& record = event.record;
  record.id = 1000 + seed;  // the readers replace it with the index
  record.name = std::move(name);
  // The uint8 casts wrap modulo 256. Seed 0 gives trigger 0x12 and option bytes 1 and 2.
  record.trigger = static_cast<std::uint8_t>(0x12 + seed);
  record.conditionVariable = 2000000 + seed;
  record.compareValue = -7 * seed;
  record.optionByte1 = static_cast<std::uint8_t>(seed + 1);
  record.optionByte2 = static_cast<std::uint8_t>(seed + 2);
  record.commands = std::move(commands);
  // The end command is appended after the caller's commands, so an empty list still stores one
  // command.
  record.commands.push_back(MakeCommand(0));
  record.bytes = {static_cast<std::uint8_t>(seed), 9};
  record.noteText = "note " + std::to_string(seed);
  // The lists have fixed sizes (11 texts, 10 text lists, 10 number lists), and one entry of each
  // is set to a value of its own, so a shifted or dropped entry shows up.
  record.textList = std::vector<std::string>(11);
  record.textList[0] = "argument " + std::to_string(seed);
  record.kindBytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, static_cast<std::uint8_t>(seed)};
  record.textLists = std::vector<std::vector<std::string>>(10);
  record.textLists[1] = {"choice a", "choice b"};
  record.numberLists = std::vector<std::vector<std::int32_t>>(10);
  record.numberLists[2] = {seed, -seed, 2000000};
  record.numbers = {seed, 1, 2, 3, 4};
  record.extraNumber = 40 + seed;
  record.slotTexts[0] = "slot zero";
  record.slotTexts[99] = "slot " + std::to_string(seed);
  record.extraText1 = "extra one";
  record.extraText2 = "extra two";
  // Stays below 100 for non-negative seeds.
  record.returnSlot = seed % 100;
  return event;
}

StoredCommonEvent CommonEventWhile(int seed, std::string name, std::vector<EventCommand> commands,
                                   std::uint8_t startKind, std::int32_t variable,
                                   std::int32_t value) {
  StoredCommonEvent event = SampleCommonEvent(seed, std::move(name), std::move(commands));
  // The compare kind 2 (equal) in the high nibble, the start kind in the low.
  event.record.trigger = static_cast<std::uint8_t>((2 << 4) | startKind);
  event.record.conditionVariable = variable;
  event.record.compareValue = value;
  return event;
}

void WriteAutoRunCommonEvent(const TempDir& dir, const std::vector<EventCommand>& commands,
                             std::string name, std::string_view folder) {
  CommonEventFileContents contents;
  // Uses seed 0 and condition variable 2000000 compared equal to 0. The file gets the default
  // header, which is scrambled and UTF-8.
  contents.events.push_back(
      CommonEventWhile(0, std::move(name), commands, kCommonEventAutoRun, 2000000, 0));
  dir.Write(std::string(folder) + "Data/BasicData/CommonEvent.dat",
            AsText(WriteCommonEventFile(contents)));
}

}  // namespace zark::test
