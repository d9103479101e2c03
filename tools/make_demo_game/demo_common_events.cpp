// "CommonEvent.dat" of the demo game: the opening with its choice, gull and
// evening tone, a parallel step counter and the lamp's ending.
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

// Normal variable 4: the answer to the opening's choice, 1 or 2.
constexpr std::int32_t kAnswerVariable = 2000004;
// A comparison's kind "equal" with its right side a constant.
constexpr std::int32_t kEqualToConstant = 2 | 16;
// A picture's colour: red, green and blue at 100 percent.
constexpr std::int32_t kPlainColour = 100 << 16 | 100 << 8 | 100;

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
  // after the start the greeting, then the choice of a look round or a walk.
  // A gull glides over the harbour as the evening tone falls, and the
  // answer, kept in normal variable 4, picks the message after it. The flag
  // is set when the gull has gone and the tone lifted.
  std::vector<EventCommand> opening = {
      // Show picture 1 at once: one cell, pattern 1, opaque, at (0, 0), zoom 100.
      MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 0, 0, 100}, {std::string(kTitlePicture)}),
      MakeCommand(180, {30}),
      MakeCommand(150, {2, 1, 20}),
      MakeCommand(180, {30}),
      MakeCommand(101, {}, {"Harbour Lights\nA small demo of what Zark Player shows today."}),
      MakeCommand(102, {2}, {"Show me the harbour", "Just let me walk"}),
  };
  // Choice k is case k + 2; each sets the answer one level deeper.
  for (const std::int32_t answer : {1, 2}) {
    opening.push_back(MakeCommand(401, {answer + 1}));
    opening.push_back(MakeCommand(121, {kAnswerVariable, answer, 0, 0}, {}, 1));
    opening.push_back(MakeCommand(0, {}, {}, 1));
  }
  opening.push_back(MakeCommand(499));
  // Picture 2 at (40, 120); after half a second it glides to (480, 60) over
  // 100 frames, as the evening tone (less red and green, more blue) falls
  // over 40 frames.
  opening.push_back(MakeCommand(150, {0, 2, 0, 1, 1, 1, 255, 40, 120, 100, 0, 0, kPlainColour, 0},
                                {std::string(kGullPicture)}));
  opening.push_back(MakeCommand(
      150, {1, 2, 100, 0, 0, -1000000, -1000000, 480, 60, 100, 0, 0, kPlainColour, 30}));
  opening.push_back(MakeCommand(151, {0, 40, 70, 80, 120}));
  // Answer 1 (a number condition: equal to the constant 1) or otherwise.
  opening.push_back(MakeCommand(111, {1, kAnswerVariable, 1, kEqualToConstant}));
  opening.push_back(MakeCommand(401, {1}));
  opening.push_back(
      MakeCommand(101, {},
                  {"The harbour master waves from the quay, the pier leads south to the\n"
                   "lighthouse, and the path north climbs into the pines."},
                  1));
  opening.push_back(MakeCommand(0, {}, {}, 1));
  opening.push_back(MakeCommand(420, {0}));
  opening.push_back(MakeCommand(101, {}, {"Enjoy your walk!"}, 1));
  opening.push_back(MakeCommand(0, {}, {}, 1));
  opening.push_back(MakeCommand(499));
  // The gull fades away, the tone lifts, and the opening is done.
  opening.push_back(MakeCommand(150, {2, 2, 20}));
  opening.push_back(MakeCommand(151, {0, 20, 100, 100, 100}));
  opening.push_back(MakeCommand(121, {2000000, 1, 0, 0}));
  contents.events.push_back(CommonEventOf("Opening", kCommonEventAutoRun, std::move(opening)));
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
