/*
 * Turns a route and its move commands into save bytes and back through SaveBuffer. SaveMoveRoute
 * writes six setting bytes, a 32-bit command count and each command through WriteMoveCommand.
 * ReadMoveRoute reads them in the same order, checks the count against the bytes left, then fills
 * each command with ReadMoveCommand. Reads report failure by returning false and through the
 * buffer's overrun flag.
 */
#include "data/move_route_save.h"

#include <algorithm>

bool WriteMoveCommand(SaveBuffer& buffer, const MoveCommand& command) {
  buffer.WriteByte(command.code);
  const std::size_t arguments = std::min(command.arguments.size(), kMaxSavedMoveArguments);
  buffer.WriteByte(static_cast<std::uint8_t>(arguments));
  for (std::size_t i = 0; i < arguments; ++i) buffer.WriteInt32(command.arguments[i]);
  const std::string_view text = std::string_view(command.text).substr(0, kMaxSavedMoveTextBytes);
  // The length byte counts the zero too: a text "ab" stores 3, then 'a', 'b', 0. The cut at 254
  // therefore keeps the byte at 255 or below.
  buffer.WriteByte(static_cast<std::uint8_t>(text.size() + 1));
  for (const char byte : text) buffer.WriteByte(static_cast<std::uint8_t>(byte));
  buffer.WriteByte(0);
  return true;
}

bool SaveMoveRoute(SaveBuffer& buffer, const MoveRoute& route) {
  for (const std::uint8_t byte : {route.animationSpeed, route.moveSpeed, route.moveFrequency,
                                  route.moveKind, route.options, route.routeFlags}) {
    buffer.WriteByte(byte);
  }
  buffer.WriteInt32(static_cast<std::int32_t>(route.commands.size()));
  for (const MoveCommand& command : route.commands) WriteMoveCommand(buffer, command);
  return true;
}

bool ReadMoveCommand(SaveBuffer& buffer, MoveCommand& command) {
  std::uint8_t argumentCount = 0;
  if (!buffer.ReadByte(command.code) || !buffer.ReadByte(argumentCount)) return false;
  // Sized to the stored count before the values are read, so the loop below reads exactly that
  // many.
  command.arguments.resize(argumentCount);
  for (std::int32_t& argument : command.arguments) {
    if (!buffer.ReadInt32(argument)) return false;
  }
  std::uint8_t length = 0;
  if (!buffer.ReadByte(length)) return false;
  std::string stored(length, '\0');
  for (char& byte : stored) {
    std::uint8_t value = 0;
    if (!buffer.ReadByte(value)) return false;
    byte = static_cast<char>(value);
  }
  // Up to the first zero; a text stored without one ends with its bytes.
  command.text = stored.substr(0, stored.find('\0'));
  return true;
}

bool ReadMoveRoute(SaveBuffer& buffer, MoveRoute& route) {
  for (std::uint8_t* field : {&route.animationSpeed, &route.moveSpeed, &route.moveFrequency,
                              &route.moveKind, &route.options, &route.routeFlags}) {
    if (!buffer.ReadByte(*field)) return false;
  }
  std::int32_t count = 0;
  if (!buffer.ReadInt32(count)) return false;
  if (count > kMaxMoveRouteCommands) return false;
  // A count below zero, or more commands than the bytes left can hold (each
  // takes three at least), cannot be right: the save is damaged.
  if (count < 0 || static_cast<std::int64_t>(count) * kStoredMoveCommandMinSize >
                       buffer.Size() - buffer.Position()) {
    buffer.Fail();
    return false;
  }
  // Every command starts default before it is read, so one whose read stops early keeps default
  // fields beyond what was read.
  route.commands.assign(static_cast<std::size_t>(count), MoveCommand());
  for (MoveCommand& command : route.commands) {
    // A failed command ends the loop, and the overrun flag checked below then makes the whole
    // route false.
    if (!ReadMoveCommand(buffer, command)) break;
  }
  return !buffer.Overrun();
}
