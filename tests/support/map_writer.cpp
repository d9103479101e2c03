/*
 * Writes map files in the data file format, and builds sample pages and maps to put in them.
 * WriteMapFile opens the file through BeginDataFile and writes the header fields. It then writes
 * either the -1 marker or three layers of cells, followed by each event with its pages and
 * commands, and ends with FinishDataFile. All texts go through one TextStorage built from the
 * header's UTF-8 flag and the character set. The sample helpers give fields distinct values so
 * they can be told apart after reading back.
 */
#include "tests/support/map_writer.h"

#include <span>
#include <utility>

namespace zark::test {

namespace {

// Condition bytes, variables and values are written with no count, so their sizes in the page
// decide how many bytes appear.
void WritePage(ByteWriter& out, const EventPage& page, const TextStorage& storage) {
  out.Byte(0x79);  // start byte, not tested
  out.Int32(page.graphic.graphicId);
  WriteStoredText(out, page.graphic.graphicFile, storage);
  out.Byte(page.graphic.direction);
  out.Byte(page.graphic.pattern);
  out.Byte(page.graphic.opacity);
  out.Byte(page.graphic.blendMode);
  out.Byte(page.condition.triggerKind);
  for (const std::uint8_t compare : page.condition.compareBytes) out.Byte(compare);
  for (const std::int32_t variable : page.condition.variables) out.Int32(variable);
  for (const std::int32_t value : page.condition.values) out.Int32(value);
  WriteMoveRoute(out, page.route);
  out.Int32(static_cast<std::int32_t>(page.commands.size()));
  for (const EventCommand& command : page.commands) WriteEventCommand(out, command, storage);
  out.Int32(static_cast<std::int32_t>(page.pageBytes.size()));
  out.Bytes(page.pageBytes);
  out.Byte(0x7A);  // end byte, not tested
}

// The page count is written before the event's raw bytes, while the pages themselves follow those
// bytes.
void WriteEvent(ByteWriter& out, const MapEvent& event, const TextStorage& storage) {
  out.Byte(0x6F);     // start byte, not tested
  out.Int32(0x3039);  // not used
  out.Int32(event.id);
  WriteStoredText(out, event.name, storage);
  out.Int32(event.x);
  out.Int32(event.y);
  out.Int32(static_cast<std::int32_t>(event.pages.size()));
  out.Int32(static_cast<std::int32_t>(event.eventBytes.size()));
  out.Bytes(event.eventBytes);
  for (const EventPage& page : event.pages) WritePage(out, page, storage);
  out.Byte(0x70);  // end byte, not tested
}

// Returns kEmptyMapCell whenever the layer, column or row is missing, so layers shorter than the
// header still yield width times height cells per layer.
std::int32_t CellAt(const MapData& map, int layer, std::int32_t x, std::int32_t y) {
  if (static_cast<std::size_t>(layer) >= map.layers.size()) return kEmptyMapCell;
  const MapLayer& cells = map.layers[static_cast<std::size_t>(layer)];
  if (static_cast<std::size_t>(x) >= cells.size()) return kEmptyMapCell;
  const std::span<const std::int32_t> column = cells[static_cast<std::size_t>(x)];
  return static_cast<std::size_t>(y) < column.size() ? column[static_cast<std::size_t>(y)]
                                                     : kEmptyMapCell;
}

}  // namespace

DataFileHeaderOptions MapFileHeader(DataFileForm form, bool utf8) {
  DataFileHeaderOptions header;
  header.layout = DataFileLayout::kMap;
  header.form = form;
  header.utf8 = utf8;
  return header;
}

std::vector<std::uint8_t> WriteMapFile(const MapFileContents& contents,
                                       DataFileHeaderOptions header, int characterSet) {
  // The layout is forced to map whatever the caller passed, so a header built for another file
  // still produces a map file.
  header.layout = DataFileLayout::kMap;
  const TextStorage storage{header.utf8, characterSet};
  const MapData& map = contents.map;
  ByteWriter file(BeginDataFile(header));
  file.Int32(0x2A);  // not used
  file.Byte(contents.versionByte);
  WriteStoredText(file, map.header.name, storage);
  file.Int32(map.header.tileSetId);
  file.Int32(map.header.width);
  file.Int32(map.header.height);
  // storedEventCount lets a test store an event count that differs from the events actually
  // written.
  file.Int32(contents.storedEventCount.value_or(static_cast<std::int32_t>(map.events.size())));

  // kNoLayerData always writes -1, and kAuto writes -1 only when width or height is 0 or less.
  // kCells always runs the loops, so for a map with width 3 and height 0, kAuto writes -1 while
  // kCells writes nothing.
  const bool hasCells = map.header.width > 0 && map.header.height > 0;
  const bool marker = contents.layers == MapLayerStorage::kNoLayerData ||
                      (contents.layers == MapLayerStorage::kAuto && !hasCells);
  if (marker) {
    file.Int32(-1);
  } else {
    // Cells are written by layer, then by column x, then by row y, giving 3 times width times
    // height int32 values; a 2x2 map writes 12.
    for (int layer = 0; layer < 3; ++layer) {
      for (std::int32_t x = 0; x < map.header.width; ++x) {
        for (std::int32_t y = 0; y < map.header.height; ++y) {
          file.Int32(CellAt(map, layer, x, y));
        }
      }
    }
  }
  for (const MapEvent& event : map.events) WriteEvent(file, event, storage);
  file.Byte(0x66);  // end byte, not tested
  // This runs once every byte is in the buffer, and before the buffer is moved out.
  FinishDataFile(header, file.Data());
  return std::move(file.Data());
}

// The values depend on the seed, so pages made from different seeds differ. Seed 3 gives graphic
// id 3, "chara3.png", an opacity byte of 203 and trigger 3 (3 % 5).
EventPage SamplePage(int seed, std::vector<EventCommand> commands) {
  EventPage page;
  page.graphic = {seed, "chara" + std::to_string(seed) + ".png", 8,
                  2,    static_cast<std::uint8_t>(200 + seed),   1};
  page.condition.triggerKind = static_cast<std::uint8_t>(seed % 5);
  page.condition.compareBytes = {0x01, 0x11, 0x21, 0x60};
  page.condition.variables = {2000000 + seed, 2000001, 1000000, 3000000};
  page.condition.values = {seed, -1, 2000002, 0x7FFFFFFF};
  page.route.moveKind = 1;
  page.route.animationSpeed = 5;
  page.route.moveSpeed = 6;
  page.route.moveFrequency = 1;
  page.route.options = 0xA5;
  page.route.routeFlags = 7;
  page.route.commands = {{1, {}, ""}, {40, {seed, -2}, "se.ogg"}};
  page.commands = std::move(commands);
  // The end command is appended after the caller's commands, and commandCount includes it, so two
  // given commands give a count of 3.
  page.commands.push_back(MakeCommand(0));
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  page.pageBytes = {static_cast<std::uint8_t>(seed), 0, 3, 4};
  return page;
}

EventPage MakePage(std::string sheet, std::uint8_t trigger, std::vector<EventCommand> commands) {
  EventPage page;
  page.graphic.graphicFile = std::move(sheet);
  page.condition.triggerKind = trigger;
  page.commands = std::move(commands);
  page.commands.push_back(MakeCommand(0));
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  return page;
}

// Each cell holds layer * 1000000 + x * 1000 + y, so layer 2, x 4, y 7 holds 2004007. Values stay
// distinct while width and height are below 1000.
MapData SampleMap(std::int32_t width, std::int32_t height) {
  MapData map;
  map.header.name = "Map " + std::to_string(width) + "x" + std::to_string(height);
  map.header.tileSetId = 2;
  map.header.width = width;
  map.header.height = height;
  map.layers.assign(3,
                    MapLayer(static_cast<std::size_t>(width), static_cast<std::size_t>(height), 0));
  for (int layer = 0; layer < 3; ++layer) {
    for (std::int32_t x = 0; x < width; ++x) {
      for (std::int32_t y = 0; y < height; ++y) {
        map.layers[layer][static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] =
            layer * 1000000 + x * 1000 + y;
      }
    }
  }
  return map;
}

}  // namespace zark::test
