/*
 * Reads a "Game.dat" image, from memory or a loaded file, into a BasicInfo through one
 * DataFileCursor, in stored order: header, option bytes, texts, end offset and scattered length,
 * 16-bit values, then the scattered text assembled from two offset tables, then the end-byte check
 * and the value fix-up. The option bytes set gCharacterSet, gLanguage and the zip entry-name code
 * page, which the texts read right after depend on. Every failure goes through Failed, which keeps
 * the opened and valuesRead flags already set, so the caller can tell a missing file, a failure
 * after the values and a complete read apart.
 */
#include "data/game_dat.h"

#include <algorithm>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "common/text_encoding.h"
#include "data/data_file_cursor.h"
#include "platform/files/folder_name_cache.h"
#include "platform/text/format.h"

namespace {

// The only two bytes accepted at the end offset; any other byte fails the read after everything
// else has been taken.
constexpr std::uint8_t kEndBytes[] = {0xC2, 0xC3};

// The values as the game uses them: speeds at least 1, the screen size within
// what the program can show (or 20 by 15 tile units unless the file asks for
// its own size), and data without UTF-8 texts counted as the old version 229
// unless it names an older one.
void FixValues(BasicInfo& info) {
  // Slot 0 and the slots above 14 are left as stored; a stored 0 or -5 in slots 1 to 14 becomes 1.
  for (int i = 1; i <= 14; ++i) info.values[i] = std::max<std::int16_t>(info.values[i], 1);
  // A stored width of 50 becomes 100 and one of 3000 becomes 1920; the height is held to 100 to
  // 1440 the same way.
  info.values[kValueScreenWidth] =
      std::clamp<std::int16_t>(info.values[kValueScreenWidth], 100, 1920);
  info.values[kValueScreenHeight] =
      std::clamp<std::int16_t>(info.values[kValueScreenHeight], 100, 1440);
  if (info.options[kOptionScreenSizeFromValues] == 0) {
    // These are set after the clamp and are not held to its range: tile unit 16 gives 320 by 240,
    // tile unit 4 gives 80 by 60.
    info.values[kValueScreenWidth] = static_cast<std::int16_t>(info.options[kOptionTileUnit] * 20);
    info.values[kValueScreenHeight] = static_cast<std::int16_t>(info.options[kOptionTileUnit] * 15);
  }
  // Data without UTF-8 texts and a version of 10250 gets 229; a version of 9999 or less stays as
  // stored.
  if (info.utf8 == 0 && info.values[kValueDataVersion] >= 10000) {
    info.values[kValueDataVersion] = 229;
  }
}

// The result comes by value so the flags set so far survive; only ok and failure change.
GameDatReadResult Failed(GameDatReadResult result, const DataFileCursor& cursor) {
  result.ok = false;
  result.failure = cursor.FailureText();
  return result;
}

GameDatReadResult ReadGameDat(BasicInfo& info, DataFileCursor& cursor, std::string_view path) {
  GameDatReadResult result;
  // Set before parsing: from here every failure counts as damage, not as a missing file.
  result.opened = true;

  DataFileHeader header;
  // A header failure returns before any slot of info is touched.
  if (!cursor.ReadHeader(DataFileLayout::kGameDat, 'M', path, header)) {
    return Failed(result, cursor);
  }
  // Recorded first because FixValues tests it.
  info.utf8 = header.utf8 ? 1 : 0;

  const std::int32_t optionCount = cursor.ReadCount(1);
  for (std::int32_t i = 0; i < optionCount; ++i) {
    const std::uint8_t option = cursor.ReadByte();
    // Options past the record's slots are still read, to move past them, and then dropped.
    if (i < kBasicInfoOptionCount) info.options[i] = static_cast<std::int8_t>(option);
  }
  if (cursor.Failed()) return Failed(result, cursor);
  // A stored character set of 0 or below counts as 1.
  gCharacterSet = std::max<int>(info.options[kOptionCharacterSet], 1);
  gLanguage = GameLanguage(info);
  // Names a zip of the game left in its code page are found in that one.
  const int codePage = CodePageOfLocale(GameLocale());
  // A locale whose code page is 0 or below falls back to 932.
  SetEntryNameCodePage(codePage > 0 ? codePage : 932);

  const std::int32_t textCount = cursor.ReadCount(4);
  // This loop stops at the first failed text instead of running on to the count.
  for (std::int32_t i = 0; i < textCount && !cursor.Failed(); ++i) {
    std::string text = cursor.ReadText(kGameDatTextLimit);
    // A text past the record's slots, or one whose read failed, is not stored.
    if (i < kBasicInfoTextCount && !cursor.Failed()) info.texts[i] = std::move(text);
  }
  if (cursor.Failed()) return Failed(result, cursor);

  // The end offset is used only after the tables have been read.
  const std::int32_t endOffset = cursor.ReadInt32();
  const std::int32_t scatteredLength = cursor.ReadInt32();
  if (cursor.Failed()) return Failed(result, cursor);
  // A table of 16-bit numbers must hold the scattered text's offsets.
  if (scatteredLength < 0 || scatteredLength > cursor.Size() / 2) {
    cursor.Fail(
        FormatText("a scattered text of %d characters cannot fit in the data", {scatteredLength}));
    return Failed(result, cursor);
  }
  // Cleared here, so a failure in the tables leaves it empty rather than holding the previous
  // file's text.
  info.texts[kTextScattered].clear();

  const std::int32_t valueCount = cursor.ReadCount(2);
  for (std::int32_t i = 0; i < valueCount; ++i) {
    const std::int16_t value = cursor.ReadInt16();
    if (i < kBasicInfoValueCount) info.values[i] = value;
  }
  if (cursor.Failed()) return Failed(result, cursor);
  // From here the loader compares the tool version even if the read fails later.
  result.valuesRead = true;

  const std::int32_t firstTable = cursor.ReadInt32();
  const std::int32_t secondTable = cursor.ReadInt32();
  std::vector<std::int16_t> first(static_cast<std::size_t>(scatteredLength));
  cursor.Seek(firstTable);
  for (std::int16_t& number : first) number = cursor.ReadInt16();
  std::string scattered;
  // The second table is read entry by entry, in step with the first.
  cursor.Seek(secondTable);
  for (const std::int16_t number : first) {
    // With A[0] = 300 and B[0] = -10, character 0 is the byte at offset 290.
    const std::int32_t offset = number + cursor.ReadInt16();
    scattered.push_back(static_cast<char>(cursor.ByteAt(offset)));
  }
  if (cursor.Failed()) return Failed(result, cursor);
  // Cut at the first zero byte; with none, all L characters are kept.
  info.texts[kTextScattered] = scattered.substr(0, scattered.find('\0'));

  const std::uint8_t endByte = cursor.ByteAt(endOffset);
  if (cursor.Failed()) return Failed(result, cursor);
  if (std::find(std::begin(kEndBytes), std::end(kEndBytes), endByte) == std::end(kEndBytes)) {
    // The cursor is moved to the end offset before the failure is recorded.
    cursor.Seek(endOffset);
    cursor.Fail(FormatText("the end byte is 0x%02X, not 0xC2 or 0xC3", {endByte}));
    return Failed(result, cursor);
  }

  // Only a read that reached this point has its values fixed.
  FixValues(info);
  result.ok = true;
  return result;
}

}  // namespace

GameDatReadResult ReadGameDatBytes(BasicInfo& info, std::vector<std::uint8_t> bytes,
                                   std::string_view path) {
  DataFileCursor cursor(std::move(bytes));
  return ReadGameDat(info, cursor, path);
}

GameDatReadResult ReadGameDatFile(BasicInfo& info, std::string_view path) {
  DataFileCursor cursor;
  // A load failure leaves opened false and info untouched, which LoadGameDat treats as a missing
  // file.
  if (!cursor.LoadFile(path)) {
    GameDatReadResult result;
    result.failure = "the file cannot be opened";
    return result;
  }
  return ReadGameDat(info, cursor, path);
}
