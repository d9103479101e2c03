/*
 * Writes event commands and move routes into byte buffers. WriteEventCommand writes a command and
 * then, when it has a route, WriteMoveRoute, which writes each step with WriteMoveCommand. Event
 * command texts are encoded through StoredText, while move-step texts go out unconverted.
 * MakeCommand builds commands whose first argument is the command code.
 */
#include "tests/support/event_writer.h"

#include <utility>

#include "common/text_encoding.h"

namespace zark::test {

std::string StoredText(std::string_view text, const TextStorage& storage) {
  // UTF-8 storage keeps the text as it is. Otherwise the text goes to the code page of the locale
  // of `characterSet`.
  if (storage.utf8) return std::string(text);
  return Utf8ToCodePage(text, CharacterSetLocale(storage.characterSet));
}

void WriteStoredText(ByteWriter& out, std::string_view text, const TextStorage& storage) {
  out.Text(StoredText(text, storage));
}

void WriteMoveCommand(ByteWriter& out, const MoveCommand& command) {
  out.Byte(command.code);
  // The cast keeps only the low 8 bits. For 256 arguments the count byte is 0, yet all 256
  // arguments still follow.
  out.Byte(static_cast<std::uint8_t>(command.arguments.size()));
  for (const std::int32_t argument : command.arguments) out.Int32(argument);
  // The length counts the terminating zero, so a 255-byte text stores length 0.
  out.Byte(static_cast<std::uint8_t>(command.text.size() + 1));
  out.Bytes(command.text);
  out.Byte(0);
}

void WriteMoveRoute(ByteWriter& out, const MoveRoute& route) {
  out.Byte(route.animationSpeed);
  out.Byte(route.moveSpeed);
  out.Byte(route.moveFrequency);
  out.Byte(route.moveKind);
  out.Byte(route.options);
  out.Byte(route.routeFlags);
  out.Int32(static_cast<std::int32_t>(route.commands.size()));
  for (const MoveCommand& command : route.commands) WriteMoveCommand(out, command);
}

void WriteEventCommand(ByteWriter& out, const EventCommand& command, const TextStorage& storage) {
  out.Byte(static_cast<std::uint8_t>(command.arguments.size()));
  for (const std::int32_t argument : command.arguments) out.Int32(argument);
  out.Byte(command.indent);
  out.Byte(static_cast<std::uint8_t>(command.texts.size()));
  for (const std::string& text : command.texts) WriteStoredText(out, text, storage);
  // The indicator byte tells whether route bytes follow.
  out.Byte(command.route ? 1 : 0);
  if (command.route) WriteMoveRoute(out, *command.route);
}

EventCommand MakeCommand(std::int32_t code, std::vector<std::int32_t> arguments,
                         std::vector<std::string> texts, std::uint8_t indent) {
  EventCommand command;
  // The code becomes arguments[0], so the written argument count includes it. MakeCommand(101, {},
  // {"x"}) writes the count 1 and then 101.
  command.arguments = {code};
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  command.texts = std::move(texts);
  command.indent = indent;
  return command;
}

}  // namespace zark::test
