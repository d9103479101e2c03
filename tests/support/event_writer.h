// Writers of the event records that common events and map events share:
// commands, move routes and their steps, in their stored forms. They take
// the readers' records as the contents to write and share no reading code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/event_command.h"
#include "data/move_route.h"
#include "tests/support/data_file_writer.h"

namespace zark::test {

// How a file stores its texts: UTF-8, or the code page of a character set.
struct TextStorage {
  bool utf8 = true;
  int characterSet = 1;
};

// A UTF-8 text as the file stores it.
std::string StoredText(std::string_view text, const TextStorage& storage);

// A text as a 32-bit length counting the terminating zero, the bytes, the zero.
void WriteStoredText(ByteWriter& out, std::string_view text, const TextStorage& storage);

// Code, argument count (low 8 bits), arguments, text length + 1 (low 8
// bits), the text and its zero. The text is written as it is (never
// converted).
void WriteMoveCommand(ByteWriter& out, const MoveCommand& command);

// The six bytes (move kind fourth), the command count, the commands.
void WriteMoveRoute(ByteWriter& out, const MoveRoute& route);

// Argument count, arguments, indent, text count, texts, then the route
// indicator (1 with the route after it, or 0). Counts are written as their
// low 8 bits, so a test can store a count the reader must refuse.
void WriteEventCommand(ByteWriter& out, const EventCommand& command, const TextStorage& storage);

// A command of code `code` with the given arguments after it and texts.
EventCommand MakeCommand(std::int32_t code, std::vector<std::int32_t> arguments = {},
                         std::vector<std::string> texts = {}, std::uint8_t indent = 0);

}  // namespace zark::test
