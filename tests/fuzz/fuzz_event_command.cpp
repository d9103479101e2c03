// Arbitrary bytes to the event-command reader: a list of commands with their
// texts and move routes, read as UTF-8 and as code-page texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/event_command.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::MakeCommand;

// Seeds are the same four commands written twice, with UTF-8 texts and with code-page texts, so
// both reading modes start from valid data.
std::vector<std::string> Seeds() {
  EventCommand move = MakeCommand(201, {-1, 0}, {}, 2);
  move.route = MoveRoute();
  // Every option bit is set, and the second route command carries both numbers and a text.
  move.route->options = 0xFF;
  move.route->commands = {{1, {}, ""}, {40, {3, -2}, "sound.ogg"}};
  const std::vector<EventCommand> commands = {MakeCommand(101, {}, {"こんにちは", ""}),
                                              MakeCommand(121, {2000000, 1, 0, 5}, {}, 1), move,
                                              MakeCommand(0)};
  std::vector<std::string> seeds;
  for (const bool utf8 : {true, false}) {
    zark::test::ByteWriter out;
    // The list opens with its command count, here 4, then each command in turn.
    out.Int32(static_cast<std::int32_t>(commands.size()));
    for (const EventCommand& command : commands) {
      zark::test::WriteEventCommand(out, command, {utf8, 1});
    }
    seeds.push_back(zark::test::AsText(out.Data()));
  }
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const bool utf8 : {true, false}) {
    // A fresh cursor for each encoding makes the second read start at the first byte again rather
    // than where the first read stopped.
    DataFileCursor cursor(std::vector<std::uint8_t>(data, data + size));
    cursor.SetUtf8(utf8);
    std::vector<EventCommand> commands;
    (void)ReadEventCommandList(cursor, commands);
  }
  return 0;
}
