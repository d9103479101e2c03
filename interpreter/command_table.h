// The table of event commands: each code's handler and how the command loop
// treats its result. Handlers take the running interpreter, read their
// command through currentCommand and return whether the interpreter may go
// on; a "result" handler's false runs the same command again next frame.
#pragma once

#include <cstdint>
#include <span>

struct EventInterpreter;

using CommandHandler = bool (*)(EventInterpreter& interpreter);

enum class CommandKind : std::uint8_t {
  // The result is ignored and the next command runs at once.
  kContinue,
  // The result is handed back to the frame at once.
  kResult,
  // The handler runs and the loop returns true.
  kEndsLoop,
};

struct CommandRow {
  std::int32_t code;
  CommandHandler handler;
  CommandKind kind;
  // Fewer integer arguments (the code included) and the command does
  // nothing; optional ones are tested by the handler.
  std::uint8_t leastArguments;
  // The command's group, for the logs.
  const char* group;
};

// Codes from -1 to this one are dispatched through the flat table.
inline constexpr std::int32_t kLastTableCode = 10001;

// The row of a code, or null for a code without one (it does nothing).
const CommandRow* FindCommand(std::int32_t code);

// Every row, in the groups' order.
std::span<const CommandRow> AllCommandRows();

// Replaces a code's handler and kind in the dispatch table (test stand-ins);
// a null handler puts the table's own row back.
void SetCommandHandler(std::int32_t code, CommandHandler handler, CommandKind kind);

// Logs one line per code and reason to standard error, the first time only.
void LogCommandOnce(std::int32_t code, const char* reason);
