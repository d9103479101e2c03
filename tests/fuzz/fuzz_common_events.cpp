// Arbitrary bytes to the "CommonEvent.dat" reader, in memory. No file is
// named, so a failed check renames nothing; the data services are left
// empty, so nothing is reported and the program never ends. Message boxes
// go to standard error, as in every headless run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/common_events.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/common_event_writer.h"

namespace {

using zark::test::MakeCommand;
using zark::test::SampleCommonEvent;

std::vector<std::string> Seeds() {
  zark::test::CommonEventFileContents contents;
  EventCommand move = MakeCommand(201, {-1}, {}, 1);
  move.route = MoveRoute();
  move.route->commands = {{2, {1}, "x"}};
  contents.events = {SampleCommonEvent(0, "開始", {MakeCommand(101, {}, {"文"}), move}),
                     SampleCommonEvent(1, "second"), SampleCommonEvent(2, "")};
  for (int i = 0; i < 3; ++i) contents.events[i].markers = zark::test::CommonEventMarkers(i);
  std::vector<std::string> seeds;
  for (const DataFileForm form :
       {DataFileForm::kPlain, DataFileForm::kProtected, DataFileForm::kScrambled}) {
    for (const bool utf8 : {true, false}) {
      seeds.push_back(zark::test::AsText(zark::test::WriteCommonEventFile(
          contents, zark::test::CommonEventFileHeader(form, utf8))));
    }
  }
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  gLanguage = kLanguageEnglish;
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CommonEventList list;
  (void)ReadCommonEventsBytes(list, std::vector<std::uint8_t>(data, data + size), "");
  return 0;
}
