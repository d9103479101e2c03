// Writer of map files.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/map_data.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/event_writer.h"

namespace zark::test {

enum class MapLayerStorage {
  kAuto,         // the cells, or the -1 when the map has none
  kCells,        // the cells (nothing at all for a map without cells)
  kNoLayerData,  // the single value -1
};

struct MapFileContents {
  // The header's width and height give the cells written (from the layers,
  // empty cells where a layer is short); the events are written in their
  // order, each page count and command count being the number there is.
  MapData map;
  std::uint8_t versionByte = 'f';
  MapLayerStorage layers = MapLayerStorage::kAuto;
  std::optional<std::int32_t> storedEventCount;  // else the number of events
};

// The header options of a map file: scrambled, UTF-8.
DataFileHeaderOptions MapFileHeader(DataFileForm form = DataFileForm::kScrambled, bool utf8 = true);

// A whole map file. Texts are stored in UTF-8 or, when the header says
// otherwise, in the code page of `characterSet`.
std::vector<std::uint8_t> WriteMapFile(const MapFileContents& contents,
                                       DataFileHeaderOptions header = MapFileHeader(),
                                       int characterSet = 1);

// A page of every field set apart from the defaults, with the given commands
// (an end command of code 0 is added after them).
EventPage SamplePage(int seed, std::vector<EventCommand> commands = {});

// A page showing `sheet`, started by `trigger`, with the given commands (an
// end command of code 0 is added after them) and every other field at its
// default.
EventPage MakePage(std::string sheet, std::uint8_t trigger, std::vector<EventCommand> commands);

// A map of `width` by `height` tiles whose cells hold distinct values, with
// no events.
MapData SampleMap(std::int32_t width, std::int32_t height);

}  // namespace zark::test
