// Routes and their steps in a save: a character's saved state holds two
// routes, in the same stored form as in data files (see move_route.h).
#pragma once

#include "data/move_route.h"
#include "save_buffer/save_buffer.h"

// The most a stored move command can hold: its argument count and text
// length (terminating zero included) are one byte each.
inline constexpr std::size_t kMaxSavedMoveArguments = 255;
inline constexpr std::size_t kMaxSavedMoveTextBytes = 254;

// Writes one command: code, argument count, arguments, text length and the
// text with its zero. Arguments beyond kMaxSavedMoveArguments and text bytes
// beyond kMaxSavedMoveTextBytes are left out, so that the stored counts
// always describe what follows and the save reads back whole.
bool WriteMoveCommand(SaveBuffer& buffer, const MoveCommand& command);

// Writes the route: the six bytes (move kind fourth), the command count, the
// commands. In the measure-only pass only the position advances.
bool SaveMoveRoute(SaveBuffer& buffer, const MoveRoute& route);

// Reads one stored command into `command`. False as soon as a read would pass
// the end (the buffer's overrun flag is then set; the command keeps what was
// read so far).
bool ReadMoveCommand(SaveBuffer& buffer, MoveCommand& command);

// Reads one stored route into `route`. A command count above
// kMaxMoveRouteCommands gives false with the command list untouched and the
// overrun flag clear; a negative count, or one the remaining bytes cannot
// hold, fails the buffer. False whenever the buffer has overrun.
bool ReadMoveRoute(SaveBuffer& buffer, MoveRoute& route);
