/*
 * Reads stored routes and their steps from the cursor. ReadMoveRoute takes the six setting bytes
 * and the command count, checks the count against the limit and the remaining bytes, then passes
 * each step to ReadMoveCommand and stops at the first one that fails.
 */
#include "data/move_route.h"

#include <string_view>

#include "platform/text/format.h"

bool ReadMoveCommand(DataFileCursor& cursor, MoveCommand& command) {
  command.code = cursor.ReadByte();
  const std::uint8_t argumentCount = cursor.ReadByte();
  if (cursor.Failed()) return false;
  // The count is at most 255, so 255 arguments need 1020 bytes left.
  if (static_cast<std::int32_t>(argumentCount) * 4 > cursor.Remaining()) {
    cursor.Fail(
        FormatText("a move command's %d arguments cannot fit in the data", {argumentCount}));
    return false;
  }
  command.arguments.resize(argumentCount);
  cursor.ReadInt32s(command.arguments);

  // The text is taken as stored, whatever the file's text encoding.
  const std::uint8_t length = cursor.ReadByte();
  if (cursor.Failed()) return false;
  // The length counts the terminating zero as stored; a length of 0 gives an empty text.
  if (length > cursor.Remaining()) {
    cursor.Fail("a move command's text runs past the end of the data");
    return false;
  }
  // The text is taken straight from the buffer, and the seek moves past all L bytes, so any bytes
  // after the zero are skipped.
  const auto* start = reinterpret_cast<const char*>(cursor.Bytes().data()) + cursor.Position();
  const std::string_view stored(start, length);
  command.text = stored.substr(0, stored.find('\0'));
  cursor.Seek(cursor.Position() + length);
  return !cursor.Failed();
}

bool ReadMoveRoute(DataFileCursor& cursor, MoveRoute& route) {
  // The bytes are read in stored order, where the move kind comes fourth although the struct
  // declares it first.
  route.animationSpeed = cursor.ReadByte();
  route.moveSpeed = cursor.ReadByte();
  route.moveFrequency = cursor.ReadByte();
  route.moveKind = cursor.ReadByte();
  route.options = cursor.ReadByte();
  route.routeFlags = cursor.ReadByte();
  const std::int32_t count = cursor.ReadInt32();
  if (cursor.Failed()) return false;
  // 100 commands, for example, need at least 300 bytes left.
  if (count < 0 || count > kMaxMoveRouteCommands ||
      static_cast<std::int64_t>(count) * kStoredMoveCommandMinSize > cursor.Remaining()) {
    cursor.Fail(FormatText("a route of %d commands is malformed", {count}));
    return false;
  }
  // New steps made in place rather than copied from a new one: the same
  // steps, without a copy each.
  route.commands.clear();
  route.commands.resize(static_cast<std::size_t>(count));
  for (MoveCommand& command : route.commands) {
    // A failed step leaves the steps before it read and the ones after it new.
    if (!ReadMoveCommand(cursor, command)) return false;
  }
  return true;
}
