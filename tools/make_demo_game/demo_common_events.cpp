// "CommonEvent.dat" of the demo game: the opening, a parallel step counter
// and the lamp's ending.
#include <string>
#include <utility>
#include <vector>

#include "tools/make_demo_game/demo_game.h"

namespace zark::demo {

namespace {

using test::MakeCommand;

// The trigger byte: the condition's compare kind in the high nibble (2,
// the stored default), the start kind in the low one.
constexpr std::uint8_t kCompareDefault = 0x20;

test::StoredCommonEvent CommonEventOf(std::string name, std::uint8_t start,
                                      std::vector<EventCommand> commands) {
  test::StoredCommonEvent event;
  event.record.name = std::move(name);
  event.record.trigger = static_cast<std::uint8_t>(kCompareDefault | start);
  event.record.commands = std::move(commands);
  event.record.commands.push_back(MakeCommand(0));
  return event;
}

}  // namespace

test::CommonEventFileContents DemoCommonEvents() {
  test::CommonEventFileContents contents;
  // Runs once at the start, while normal variable 0 is still 0: the title
  // picture for half a second, fading out over a third of a second; a second
  // after the start the greeting, and the flag is set.
  contents.events.push_back(CommonEventOf(
      "Opening", kCommonEventAutoRun,
      // Show picture 1 at once: one cell, pattern 1, opaque, at (0, 0), zoom 100.
      {MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 0, 0, 100}, {std::string(kTitlePicture)}),
       MakeCommand(180, {30}), MakeCommand(150, {2, 1, 20}), MakeCommand(180, {30}),
       MakeCommand(101, {}, {"Harbour Lights\nA small demo of what Zark Player shows today."}),
       MakeCommand(121, {2000000, 1, 0, 0})}));
  contents.events.back().record.conditionVariable = 2000000;
  contents.events.back().record.compareValue = 0;

  // Counts the frames the game has run, in normal variable 3.
  contents.events.push_back(
      CommonEventOf("Frame counter", kCommonEventParallelAlways,
                    {MakeCommand(121, {2000003, 1, 0, 0x100}), MakeCommand(180, {1})}));

  // Called by name when the lamp is lit and the cat found.
  contents.events.push_back(
      CommonEventOf("Ending", kCommonEventCalledOnly,
                    {MakeCommand(101, {},
                                 {"The harbour is bright again, and Tomo is home.\nThank you for "
                                  "playing!"}),
                     MakeCommand(174)}));
  return contents;
}

}  // namespace zark::demo
