#include "data/map_file.h"

#include <algorithm>
#include <string>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "common/paths.h"
#include "data/data_file_cursor.h"
#include "data/record_text.h"
#include "platform/text/format.h"
#include "platform/window/message_box.h"

namespace {

constexpr std::int32_t kNoLayerData = -1;

bool ReadMapHeader(DataFileCursor& cursor, MapHeader& header) {
  header.name = ReadRecordText(cursor, kMapNameTextLimit);
  header.tileSetId = cursor.ReadInt32();
  header.width = cursor.ReadInt32();
  header.height = cursor.ReadInt32();
  header.eventCount = cursor.ReadInt32();
  if (cursor.Failed()) return false;
  if (header.width < 0 || header.height < 0 || header.width > kMaxMapSide ||
      header.height > kMaxMapSide) {
    cursor.Fail(FormatText("a map of %d x %d tiles is malformed", {header.width, header.height}));
    return false;
  }
  return true;
}

// The next 32-bit value, without moving; false when fewer than 4 bytes remain.
bool PeekInt32(const DataFileCursor& cursor, std::int32_t& value) {
  if (cursor.Remaining() < 4) return false;
  const std::uint8_t* at = cursor.Bytes().data() + cursor.Position();
  value = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
      (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24));
  return true;
}

bool ReadLayers(DataFileCursor& cursor, MapData& map) {
  const std::int64_t cells = std::int64_t{map.header.width} * map.header.height;
  std::int32_t first = 0;
  const bool marker = PeekInt32(cursor, first) && first == kNoLayerData;
  if (marker) {
    cursor.ReadInt32();
    if (cells > kMaxUnstoredLayerCells) {
      cursor.Fail(FormatText("a map of %d x %d tiles without layer data is too large",
                             {map.header.width, map.header.height}));
      return false;
    }
    ResizeMapLayers(map);
    return true;
  }
  // A map without cells may store nothing at all: what follows is its first
  // event (or the end byte), not layer data.
  if (cells * kMapLayerCount * 4 > cursor.Remaining()) {
    cursor.Fail(FormatText("the cells of a map of %d x %d tiles run past the end of the data",
                           {map.header.width, map.header.height}));
    return false;
  }
  // Every cell is read next (the check above holds them all), so none is
  // filled first.
  ResizeMapLayersUnset(map);
  for (MapLayer& layer : map.layers) cursor.ReadInt32s(layer.Cells());
  return !cursor.Failed();
}

bool ReadEvents(DataFileCursor& cursor, MapData& map) {
  const std::int32_t count = map.header.eventCount;
  if (count < 0 || std::int64_t{count} * kStoredMapEventMinSize > cursor.Remaining()) {
    cursor.Fail(FormatText("%d events cannot fit in the data", {count}));
    return false;
  }
  map.events.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    map.events.emplace_back();
    if (!ReadMapEvent(cursor, map.events.back())) return false;
  }
  // Stable, so equal ids keep their file order; the same order as moving
  // each event forward past every greater id, without its quadratic cost.
  // Files mostly store their events in order already: those are left alone.
  const auto byId = [](const MapEvent& a, const MapEvent& b) { return a.id < b.id; };
  if (!std::is_sorted(map.events.begin(), map.events.end(), byId)) {
    std::stable_sort(map.events.begin(), map.events.end(), byId);
  }
  return true;
}

// An emptied map: a new header, no layers, no events.
void EmptyMap(MapData& map) {
  map.header = MapHeader();
  map.layers.clear();
  map.events.clear();
}

DataFileReadResult ReadMap(MapData& map, DataFileCursor& cursor, std::string_view path) {
  DataFileReadResult result;
  result.opened = true;
  EmptyMap(map);
  DataFileHeader header;
  bool read = cursor.ReadHeader(DataFileLayout::kMap, 'M', path, header);
  if (read) {
    cursor.ReadInt32();  // not used
    const std::uint8_t version = cursor.ReadByte();
    if (!cursor.Failed() && version != 'e' && version != 'f') {
      result.failure = FormatText("the version byte is 0x%02X, not 'e' or 'f'", {version});
      return result;
    }
    read = ReadMapHeader(cursor, map.header) && ReadLayers(cursor, map) && ReadEvents(cursor, map);
    cursor.ReadByte();  // end byte
  }
  if (!read || cursor.Failed()) {
    result.failure = cursor.FailureText();
    EmptyMap(map);
    return result;
  }
  if (!cursor.VerifyChecksum(header, path)) {
    result.failure = "the body does not match its check byte";
    EmptyMap(map);
    return result;
  }
  result.ok = true;
  result.utf8 = header.utf8;
  return result;
}

}  // namespace

DataFileReadResult ReadMapBytes(MapData& map, std::vector<std::uint8_t> bytes,
                                std::string_view path) {
  DataFileCursor cursor(std::move(bytes));
  return ReadMap(map, cursor, path);
}

DataFileReadResult ReadMapFile(MapData& map, std::string_view path) {
  DataFileCursor cursor;
  if (!cursor.LoadFile(path)) {
    DataFileReadResult result;
    result.failure = "the file cannot be opened";
    return result;
  }
  return ReadMap(map, cursor, path);
}

bool LoadMapFile(MapData& map, std::string_view gameDataPath, std::string_view fileName) {
  const std::string path = std::string(gameDataPath) + std::string(fileName);
  // The map settings are the game's data: a name leading out of the game
  // folder is shown as a missing map.
  const DataFileReadResult result =
      IsSafeDataFileName(std::string(fileName)) ? ReadMapFile(map, path) : DataFileReadResult{};
  if (!result.opened) {
    const std::u16string text =
        fileName.empty()
            ? TranslateTextWide(u"マップファイル名が設定されていないマップに移動しようとしました。")
            : FormatTextWide(TranslateTextWide(u"マップファイル %s がありません"), {path});
    ShowMessageBox(text, TranslateTextWide(u"読み込みエラー"), MessageBoxButtons::kOkCancel);
    return false;
  }
  if (!result.ok) {
    ShowMessageBox(
        FormatTextWide(TranslateTextWide(u"エラー：マップデータ %s が破損しているか、\r\n"
                                         u"マップファイル形式ではありません。"),
                       {fileName}),
        TranslateTextWide(u"マップ移動エラー"), MessageBoxButtons::kOk);
  }
  return result.ok;
}
