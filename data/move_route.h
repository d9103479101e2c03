// Movement settings and routes: the route of a map-event page, of a
// character and of a move-route command, with the steps it runs.
//
// Stored form of a route (data files; saves use the same bytes):
//   animation speed, move speed, move frequency, move kind, options and route
//   flags, one byte each (the move kind comes fourth); a signed 32-bit
//   command count; the commands.
// Stored form of a command: code (byte), argument count (unsigned byte), the
//   arguments (32-bit each), text length L (unsigned byte, counting the
//   terminating zero), L bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/compact_text.h"
#include "data/data_file_cursor.h"
#include "data/small_vector.h"

// One step of a route; the route executor gives the codes their meaning.
struct MoveCommand {
  std::uint8_t code = 0;
  // At most 255; up to 4 are kept inside the command, as wide as a
  // std::vector.
  SmallVector<std::int32_t, 4> arguments;
  // At most 254 bytes, kept as stored (never converted); mostly empty, so a
  // step is 40 bytes where a std::string would make it 64.
  CompactText text;

  bool operator==(const MoveCommand&) const = default;
};

// The move kinds.
inline constexpr std::uint8_t kMoveKindNone = 0;
inline constexpr std::uint8_t kMoveKindCustom = 1;
inline constexpr std::uint8_t kMoveKindRandom = 2;
inline constexpr std::uint8_t kMoveKindTowardPlayer = 3;

// Route flag bits.
inline constexpr std::uint8_t kRouteRepeats = 1u << 0;
inline constexpr std::uint8_t kRouteSkipsBlockedMoves = 1u << 1;
inline constexpr std::uint8_t kRouteWaitsForEnd = 1u << 2;

// A new route: no movement, middle speeds, step and move animation on,
// blocked moves passed over.
struct MoveRoute {
  std::uint8_t moveKind = kMoveKindNone;
  std::uint8_t animationSpeed = 3;  // index 0 to 6
  std::uint8_t moveSpeed = 3;       // index 0 to 6
  std::uint8_t moveFrequency = 3;
  // Bits 0 to 5: step animation, move animation, direction fixed, through,
  // drawn above everything, collision height. Bits 6 and 7, on the first page
  // of a map event: the event starts half a tile higher, half a tile left.
  std::uint8_t options = 3;
  std::uint8_t routeFlags = kRouteSkipsBlockedMoves;
  std::vector<MoveCommand> commands;  // the custom route

  std::uint8_t OptionBit0() const { return options & 1; }
  std::uint8_t OptionBit1() const { return (options >> 1) & 1; }
  std::uint8_t OptionBit2() const { return (options >> 2) & 1; }
  std::uint8_t OptionBit3() const { return (options >> 3) & 1; }
  std::uint8_t OptionBit4() const { return (options >> 4) & 1; }
  std::uint8_t OptionBit5() const { return (options >> 5) & 1; }
  std::uint8_t OptionBit6() const { return (options >> 6) & 1; }
  std::uint8_t OptionBit7() const { return (options >> 7) & 1; }

  bool operator==(const MoveRoute&) const = default;
};

// The largest command count a stored route may have.
inline constexpr std::int32_t kMaxMoveRouteCommands = 65536;

// The fewest bytes a stored route and a stored command take.
inline constexpr std::int32_t kStoredMoveRouteMinSize = 10;
inline constexpr std::int32_t kStoredMoveCommandMinSize = 3;

// Reads one stored command at the cursor into `command`. False (and the
// cursor failed) when the data end first; a text without its terminating
// zero is taken up to its stored end, never past it.
bool ReadMoveCommand(DataFileCursor& cursor, MoveCommand& command);

// Reads one stored route at the cursor into `route`: the six bytes, then the
// commands. A command count above kMaxMoveRouteCommands, below 0 or more than
// the remaining bytes can hold leaves the command list as it was and fails
// the cursor, as does data ending early; the result is then false and the
// record that holds the route fails with it.
bool ReadMoveRoute(DataFileCursor& cursor, MoveRoute& route);
