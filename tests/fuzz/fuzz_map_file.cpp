// Arbitrary bytes to the map-file reader, in memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/map_file.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/map_writer.h"

namespace {

using zark::test::MakeCommand;

// Builds a 4 by 3 map with two events that share pages but have ids 3 and 1. It writes this in
// each combination of plain or scrambled form and UTF-8 or not, then adds a map 0 cells wide
// written with kCells layers and a 6 by 6 map with no layer data, six seeds in all.
std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  zark::test::MapFileContents contents;
  contents.map = zark::test::SampleMap(4, 3);
  MapEvent event;
  event.id = 3;
  event.name = "村人";
  // Command 201 carries a move route, so the seeds also exercise route reading inside a page.
  EventCommand move = MakeCommand(201, {-1}, {}, 1);
  move.route = MoveRoute();
  event.pages = {zark::test::SamplePage(1, {MakeCommand(101, {}, {"やあ"}), move}),
                 zark::test::SamplePage(2)};
  // A copy given the lower id 1 and placed second, so the events are not in id order.
  MapEvent second = event;
  second.id = 1;
  contents.map.events = {event, second};
  for (const DataFileForm form : {DataFileForm::kPlain, DataFileForm::kScrambled}) {
    for (const bool utf8 : {true, false}) {
      seeds.push_back(zark::test::AsText(
          zark::test::WriteMapFile(contents, zark::test::MapFileHeader(form, utf8))));
    }
  }
  contents.map = zark::test::SampleMap(0, 2);
  contents.layers = zark::test::MapLayerStorage::kCells;
  seeds.push_back(zark::test::AsText(zark::test::WriteMapFile(contents)));
  contents.layers = zark::test::MapLayerStorage::kNoLayerData;
  contents.map = zark::test::SampleMap(6, 6);
  seeds.push_back(zark::test::AsText(zark::test::WriteMapFile(contents)));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  gLanguage = kLanguageEnglish;
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

// Copies the bytes into a vector and reads them under an empty name. The result is ignored, so the
// only check is that reading does not crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MapData map;
  (void)ReadMapBytes(map, std::vector<std::uint8_t>(data, data + size), "");
  return 0;
}
