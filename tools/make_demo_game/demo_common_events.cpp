// "CommonEvent.dat" of the demo game: the title screen, the name entry and
// opening of a new game, saving by the cancel key, a parallel frame counter,
// the lamp's ending, and the message that every event calls to show a text
// on the game's window. Normal variable 0 is the game's stage: 0 the title,
// 1 the opening, 2 the walk.
#include <string>
#include <utility>
#include <vector>

#include "tools/make_demo_game/demo_game.h"
#include "tools/make_demo_game/demo_map_building.h"

namespace zark::demo {

namespace {

using test::MakeCommand;

// Compare kinds of a start condition, in the trigger byte's high nibble.
constexpr std::uint8_t kCompareEqual = 2 << 4;

constexpr std::int32_t kStageVariable = 2000000;
// Normal variable 4: the answer to the opening's choice, 1 or 2.
constexpr std::int32_t kAnswerVariable = 2000004;
// Normal variable 5: the virtual button the save key's watch read; 6: set
// to 1 when a save is asked for.
constexpr std::int32_t kButtonVariable = 2000005;
constexpr std::int32_t kSaveRequestVariable = 2000006;
// Normal variable 50 counts the saves asked for; 51 is its value read back
// from slot 1 after the save, the same only when the save was written.
constexpr std::int32_t kSavesVariable = 2000050;
constexpr std::int32_t kReadBackVariable = 2000051;
// The frame count (normal variable 3) two counts, about four frames, after
// the last message closed: a cancel press seen before it closed that message
// and asks for no save.
constexpr std::int32_t kMessageClosedVariable = 2000052;
constexpr std::int32_t kFrameVariable = 2000003;
// String variable 0: the hero's name.
constexpr std::int32_t kNameString = 3000000;
// The system values of the choice window's decide, cursor and cancel sounds.
constexpr std::int32_t kChoiceDecideSound = 9000017;
constexpr std::int32_t kChoiceCursorSound = 9000018;
// A comparison's kind "equal" with its right side a constant.
constexpr std::int32_t kEqualToConstant = 2 | 16;
// The same with its right side a variable.
constexpr std::int32_t kEqualToVariable = 2;
// A picture's colour: red, green and blue at 100 percent.
constexpr std::int32_t kPlainColour = 100 << 16 | 100 << 8 | 100;
// The save slot the game writes and the title loads.
constexpr std::int32_t kSaveSlot = 1;
// The key-input value of the cancel button.
constexpr std::int32_t kCancelButton = 11;

test::StoredCommonEvent CommonEventOf(std::string name, std::uint8_t trigger,
                                      std::vector<EventCommand> commands) {
  test::StoredCommonEvent event;
  event.record.name = std::move(name);
  event.record.trigger = trigger;
  event.record.commands = std::move(commands);
  event.record.commands.push_back(MakeCommand(0));
  return event;
}

// Starts by itself while `variable` equals `value`.
test::StoredCommonEvent ConditionalEvent(std::string name, std::uint8_t start,
                                         std::int32_t variable, std::int32_t value,
                                         std::vector<EventCommand> commands) {
  test::StoredCommonEvent event =
      CommonEventOf(std::move(name), kCompareEqual | start, std::move(commands));
  event.record.conditionVariable = variable;
  event.record.compareValue = value;
  return event;
}

// The picture number of the messages' window: above every other picture
// the game shows, below the message's text.
constexpr std::int32_t kWindowPictureNumber = 200;

// The window shown at once, at its place; erased at once.
EventCommand ShowWindow() {
  return MakeCommand(150,
                     {0, kWindowPictureNumber, 0, 1, 1, 1, 255, kMessageWindowX, kMessageWindowY,
                      100, 0, 0, kPlainColour, 0},
                     {std::string(kMessageWindowPicture)});
}
EventCommand EraseWindow() { return MakeCommand(150, {2, kWindowPictureNumber, 0}); }

// Plays a sound by its file name: channel 0 music, 2 a sound effect.
EventCommand PlayByName(int channel, std::string_view file) {
  return MakeCommand(140, {2 << 24 | channel << 4, 0, 0, 0, 0, 0, 0}, {std::string(file)});
}

// The title: the title picture over the harbour, its MIDI tune, and the
// choice of a new game, loading slot 1 or the end. Runs again after a load
// that found no save.
test::StoredCommonEvent Title() {
  std::vector<EventCommand> title = {
      MakeCommand(121, {kChoiceCursorSound, kCursorSoundNumber, 0, 0}),
      MakeCommand(121, {kChoiceDecideSound, kDecideSoundNumber, 0, 0}),
      // Show picture 1 at once: one cell, pattern 1, opaque, at (0, 0), zoom 100.
      MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 0, 0, 100}, {std::string(kTitlePicture)}),
      PlayByName(0, kTitleMusic),
      MakeCommand(180, {20}),
      MakeCommand(102, {3}, {"New game", "Load", "End"}),
  };
  // Choice n is case n + 1.
  AddCase(title, 401, 2,
          {
              // The title fades, the harbour's music (number 0) starts.
              MakeCommand(150, {2, 1, 20}),
              MakeCommand(140, {0, 0, 0, 0}),
              MakeCommand(180, {20}),
              CallByName(std::string(kNameEntryEvent)),
              MakeCommand(121, {kStageVariable, 1, 0, 0}),
          });
  AddCase(title, 401, 3,
          {
              // A successful load replaces this event; otherwise it goes on.
              MakeCommand(220, {1, kSaveSlot}),
              Message("There is no save in slot 1 yet."),
          });
  AddCase(title, 401, 4, {MakeCommand(175)});
  title.push_back(MakeCommand(499));
  return ConditionalEvent("Title", kCommonEventAutoRun, kStageVariable, 0, std::move(title));
}

// The opening of a new game: the greeting by name, then the choice of a
// look round or a walk. A gull glides over the harbour as the evening tone
// falls, and the answer, kept in normal variable 4, picks the message after
// it. The walk starts when the gull has gone and the tone lifted.
test::StoredCommonEvent Opening() {
  // The greeting and its choices share the window, so the opening shows it
  // itself; it goes when the choice is made.
  std::vector<EventCommand> opening = {
      ShowWindow(),
      MakeCommand(101, {},
                  {"Welcome to Harbour Lights, \\s[0]!\nA small demo of what Zark Player "
                   "shows today."}),
      MakeCommand(102, {2}, {"Show me the harbour", "Just let me walk"}),
  };
  for (const std::int32_t answer : {1, 2}) {
    AddCase(opening, 401, answer + 1, {MakeCommand(121, {kAnswerVariable, answer, 0, 0})});
  }
  opening.push_back(MakeCommand(499));
  opening.push_back(EraseWindow());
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
  AddCase(opening, 401, 1,
          {Message("The harbour master waves from the quay, the pier leads south to the\n"
                   "lighthouse, and the path north climbs into the pines.")});
  AddCase(opening, 420, 0, {Message("Enjoy your walk, \\s[0]! The cancel key saves.")});
  opening.push_back(MakeCommand(499));
  // The gull fades away, the tone lifts, and the walk begins.
  opening.push_back(MakeCommand(150, {2, 2, 20}));
  opening.push_back(MakeCommand(151, {0, 20, 100, 100, 100}));
  opening.push_back(MakeCommand(121, {kStageVariable, 2, 0, 0}));
  return ConditionalEvent("Opening", kCommonEventAutoRun, kStageVariable, 1, std::move(opening));
}

}  // namespace

void AddCase(std::vector<EventCommand>& list, std::int32_t code, std::int32_t number,
             std::vector<EventCommand> body) {
  list.push_back(MakeCommand(code, {number}));
  for (EventCommand& command : body) {
    command.indent = 1;
    list.push_back(std::move(command));
  }
  list.push_back(MakeCommand(0, {}, {}, 1));
}

test::CommonEventFileContents DemoCommonEvents() {
  test::CommonEventFileContents contents;
  contents.events.push_back(Title());
  contents.events.push_back(Opening());

  // Counts every second frame the game runs, in normal variable 3: the wait
  // ends in the next frame, and the list starts again in the one after.
  contents.events.push_back(
      CommonEventOf("Frame counter", kCommonEventParallelAlways,
                    {MakeCommand(121, {2000003, 1, 0, 0x100}), MakeCommand(180, {1})}));

  // During the walk, waits for a press of the cancel button and asks for a
  // save.
  std::vector<EventCommand> watch = {
      MakeCommand(123, {kButtonVariable, 0x20 | 0x80}),
      MakeCommand(111, {1, kButtonVariable, kCancelButton, kEqualToConstant}),
  };
  AddCase(watch, 401, 1, {MakeCommand(121, {kSaveRequestVariable, 1, 0, 0})});
  watch.push_back(MakeCommand(499));
  contents.events.push_back(ConditionalEvent("Save key", kCommonEventParallelWhileCondition,
                                             kStageVariable, 2, std::move(watch)));

  // Saves to slot 1 in the main interpreter, so the player stands still
  // meanwhile; the request is cleared first, so that a load of the save
  // does not save again. The save's count, read back from the slot, tells
  // whether the save was written (the player has reported a failure).
  std::vector<EventCommand> save = {
      MakeCommand(121, {kSaveRequestVariable, 0, 0, 0}),
      MakeCommand(121, {kSavesVariable, 1, 0, 0x100}),
      MakeCommand(220, {0, kSaveSlot}),
      MakeCommand(221, {kReadBackVariable, kSaveSlot, kSavesVariable, 0}),
      MakeCommand(111, {1, kReadBackVariable, kSavesVariable, kEqualToVariable}),
  };
  AddCase(save, 401, 1, {PlayByName(2, kDecideSound), Message("Saved to slot 1.")});
  AddCase(save, 420, 0, {Message("The game could not be saved to slot 1.")});
  save.push_back(MakeCommand(499));
  // A request made by the cancel press that closed a message (the save's
  // own "Saved to slot 1." too) is dropped.
  constexpr std::int32_t kLessThanVariable = 4;
  std::vector<EventCommand> guarded = {
      MakeCommand(111, {1, kFrameVariable, kMessageClosedVariable, kLessThanVariable})};
  AddCase(guarded, 401, 1, {MakeCommand(121, {kSaveRequestVariable, 0, 0, 0})});
  guarded.push_back(MakeCommand(420, {0}));
  for (EventCommand& command : save) {
    command.indent = static_cast<std::uint8_t>(command.indent + 1);
    guarded.push_back(std::move(command));
  }
  guarded.push_back(MakeCommand(0, {}, {}, 1));
  guarded.push_back(MakeCommand(499));
  contents.events.push_back(
      ConditionalEvent("Save", kCommonEventAutoRun, kSaveRequestVariable, 1, std::move(guarded)));

  // Called by name when the lamp is lit and the cat found.
  contents.events.push_back(
      CommonEventOf("Ending", kCommonEventCalledOnly,
                    {Message("The harbour is bright again, and Tomo is home.\nThank you for "
                             "playing!"),
                     MakeCommand(174)}));

  // The message: its text, the call's string argument, compiled by the
  // caller (names and values as the caller sees them), on the window.
  contents.events.push_back(CommonEventOf(
      std::string(kMessageEvent), kCommonEventCalledOnly,
      {ShowWindow(), MakeCommand(101, {}, {"\\cself[5]"}),
       MakeCommand(121, {kMessageClosedVariable, kFrameVariable, 2, 8}), EraseWindow()}));

  // The name entry: the prompt, then the box, which starts with "Mira",
  // both on the window. The prompt is a message, which waits for its key
  // before the box opens, so it says so: keys typed at it are not taken.
  contents.events.push_back(
      CommonEventOf(std::string(kNameEntryEvent), kCommonEventCalledOnly,
                    {MakeCommand(122, {kNameString, 0, 0}, {"Mira"}), ShowWindow(),
                     MakeCommand(101, {}, {"What is your name?\nPress Enter to write it."}),
                     MakeCommand(122, {kNameString, 3 | 0x2000, 12}), EraseWindow()}));
  return contents;
}

}  // namespace zark::demo
