// Arbitrary bytes to the ".common" insert, into a list of a few records and
// at an index past its end.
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

// Two events go into each seed, a text command 101 in the first and markers from
// CommonEventMarkers(2) in the second; the two seeds differ only in the writer option's first
// member, true then false.
std::vector<std::string> Seeds() {
  std::vector<zark::test::StoredCommonEvent> events = {
      SampleCommonEvent(0, "one", {MakeCommand(101, {}, {"テキスト"})}),
      SampleCommonEvent(1, "two")};
  events[1].markers = zark::test::CommonEventMarkers(2);
  return {zark::test::AsText(zark::test::WriteCommonFile(events, {true, 1})),
          zark::test::AsText(zark::test::WriteCommonFile(events, {false, 1}))};
}

}  // namespace

// The dummy video driver keeps SDL from opening a display, and gLanguage is set once here so that
// every input runs under the same catalogue language.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  gLanguage = kLanguageEnglish;
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CommonEventList list;
  // The list is grown to three records first, so the insert index 5 below lies past its end.
  ResizeCommonEventList(list, 3);
  (void)InsertCommonEventBytes(list, std::vector<std::uint8_t>(data, data + size), 5);
  return 0;
}
