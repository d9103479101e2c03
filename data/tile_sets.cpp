/*
 * Reads the tileset data file into a TileSetList. ReadTileSets checks the header and version byte,
 * records the format level in gTileSetFormat, sizes the list from the stored count and reads each
 * record with ReadTileSet. ReadTileSet lifts older records to 32 autotile entries through
 * UpgradeTileSet. The end byte and the checksum come last. Each step reports through the shared
 * DataFileCursor, whose failed state stops the record loop.
 */
#include "data/tile_sets.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "data/record_text.h"
#include "platform/text/format.h"
#include "platform/window/message_box.h"

// Set as soon as a version byte is accepted, so it changes even when a later step fails.
int gTileSetFormat = 4;

namespace {

constexpr std::uint8_t kFirstVersionByte = 0xCF;
constexpr std::uint8_t kEndByte = 0xCF;
constexpr std::uint8_t kRecordMarker = 0xFF;

// The fewest bytes a stored record takes: empty name, 8 empty names, the
// marker, no tags, the unused byte, no attributes.
constexpr std::int32_t kStoredTileSetMinSize = 46;

// The image names a record of each level stores.
int StoredImageCount(int level) { return level >= 4 ? 32 : level >= 3 ? 16 : 8; }

// An index past the end could not be inserted at, so a list shorter than `at` fails the cursor
// instead.
template <typename T>
bool InsertZeros(DataFileCursor& cursor, std::vector<T>& entries, std::size_t at,
                 std::size_t count) {
  if (entries.size() < at) {
    cursor.Fail(FormatText("an older tileset has %d entries, fewer than the %d its upgrade needs",
                           {entries.size(), at}));
    return false;
  }
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), count, T{0});
  return true;
}

// Brings a record of an older level to 32 autotile entries.
bool UpgradeTileSet(DataFileCursor& cursor, TileSet& tileSet, int level) {
  // The level-3 step runs first, so the level-4 index 16 already counts its 8 new entries: a
  // level-2 record's 8 autotile entries become 16, then 32.
  if (level < 3) {
    if (!InsertZeros(cursor, tileSet.tags, 8, 8) ||
        !InsertZeros(cursor, tileSet.attributes, 8, 8)) {
      return false;
    }
    // Runs after the insert; the inserted zeros have neither bit and stay 0.
    for (std::int32_t& attribute : tileSet.attributes) {
      if ((attribute & 0x10) != 0 || (attribute & 0x100) != 0) attribute |= 0x200;
    }
  }
  if (level < 4) {
    return InsertZeros(cursor, tileSet.tags, 16, 16) &&
           InsertZeros(cursor, tileSet.attributes, 16, 16);
  }
  return true;
}

void ShowUnreadableFileBox() {
  ShowMessageBox(TranslateTextWide(u"タイルセットデータの読み込みに失敗しました"),
                 TranslateTextWide(u"ファイル読み込みエラー"), MessageBoxButtons::kOkCancel);
}

DataFileReadResult ReadTileSets(TileSetList& list, DataFileCursor& cursor, std::string_view path) {
  DataFileReadResult result;
  result.opened = true;
  DataFileHeader header;
  if (!cursor.ReadHeader(DataFileLayout::kCommon, 'M', path, header)) {
    result.failure = cursor.FailureText();
    return result;
  }
  const std::uint8_t version = cursor.ReadByte();
  if (cursor.Failed()) {
    result.failure = cursor.FailureText();
    return result;
  }
  if (version < kFirstVersionByte || version > kFirstVersionByte + 3) {
    result.failure = FormatText("the version byte is 0x%02X", {version});
    return result;
  }
  // 0xCF gives level 1, 0xD2 level 4.
  const int level = version - kFirstVersionByte + 1;
  gTileSetFormat = level;

  // The record's minimum size lets the cursor refuse a count the remaining bytes cannot hold.
  const std::int32_t count = cursor.ReadCount(kStoredTileSetMinSize);
  if (!cursor.Failed()) list.sets.resize(static_cast<std::size_t>(count));
  // The cursor, not ReadTileSet's result, stops the loop; a failed upgrade fails the cursor as
  // well.
  for (std::int32_t i = 0; i < count && !cursor.Failed(); ++i) {
    ReadTileSet(cursor, list.sets[static_cast<std::size_t>(i)], level);
  }
  // Read even after a failure, in which case the check below reports the cursor's failure text
  // instead of the end byte's value.
  const std::uint8_t end = cursor.ReadByte();
  if (cursor.Failed() || end != kEndByte) {
    result.failure = cursor.Failed() ? cursor.FailureText()
                                     : FormatText("the end byte is 0x%02X, not 0xCF", {end});
    ShowUnreadableFileBox();
    return result;
  }
  if (!cursor.VerifyChecksum(header, path)) {
    result.failure = "the body does not match its check byte";
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace

TileSet::TileSet() : tags(kAutotileEntryCount), attributes(kAutotileEntryCount) {
  std::iota(tags.begin(), tags.end(), std::uint8_t{0});
}

bool ReadTileSet(DataFileCursor& cursor, TileSet& tileSet, int level) {
  tileSet.name = ReadRecordText(cursor, kTileSetTextLimit);
  // Names the level does not store are cleared.
  const int stored = StoredImageCount(level);
  for (int i = 0; i < kTileSetImageCount; ++i) {
    tileSet.imageFiles[i] = i < stored ? ReadRecordText(cursor, kTileSetTextLimit) : std::string();
  }
  const std::uint8_t marker = cursor.ReadByte();
  if (cursor.Failed()) return false;
  if (marker != kRecordMarker) {
    ShowMessageBox(TranslateTextWide(u"タイルセットのロードに失敗しました、"
                                     u"ファイル破損の可能性があります"),
                   u"", MessageBoxButtons::kOk);
  }

  // The argument is the bytes per entry: 1 per tag, and 1 or 4 per attribute depending on the
  // level.
  const std::int32_t tagCount = cursor.ReadCount(1);
  tileSet.tags.resize(static_cast<std::size_t>(tagCount));
  for (std::uint8_t& tag : tileSet.tags) tag = cursor.ReadByte();
  cursor.ReadByte();  // not used
  const std::int32_t attributeCount = cursor.ReadCount(level == 1 ? 1 : 4);
  tileSet.attributes.resize(static_cast<std::size_t>(attributeCount));
  for (std::int32_t& attribute : tileSet.attributes) {
    attribute = level == 1 ? cursor.ReadByte() : cursor.ReadInt32();
  }
  // One check covers every read above; a failed record is not upgraded.
  if (cursor.Failed()) return false;
  return UpgradeTileSet(cursor, tileSet, level);
}

DataFileReadResult ReadTileSetsBytes(TileSetList& list, std::vector<std::uint8_t> bytes,
                                     std::string_view path) {
  DataFileCursor cursor(std::move(bytes));
  return ReadTileSets(list, cursor, path);
}

DataFileReadResult ReadTileSetsFile(TileSetList& list, std::string_view path) {
  DataFileCursor cursor;
  // Fails before ReadTileSets is reached, with only the failure text set.
  if (!cursor.LoadFile(path)) {
    DataFileReadResult result;
    result.failure = "the file cannot be opened";
    return result;
  }
  return ReadTileSets(list, cursor, path);
}

bool LoadTileSets(TileSetList& list, std::string_view path) {
  return ReadTileSetsFile(list, path).ok;
}

int GetTileSetCount(const TileSetList& list) { return static_cast<int>(list.sets.size()); }
