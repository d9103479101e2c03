// The command table: the groups' rows gathered into one flat table by code.
#include "interpreter/command_table.h"

#include <array>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"

namespace {

// Ends the interpreter's run. The row's kEndsLoop kind makes the command loop return true right
// after, so the returned value is never used.
bool EndRun(EventInterpreter& interpreter) {
  EndInterpreterRun(interpreter);
  return true;
}

// The end-of-commands row goes first, so a group row with the same code replaces it in byCode.
constexpr CommandRow kEndRow{kEndOfCommandsCode, EndRun, CommandKind::kEndsLoop, 1, "end"};

// byCode is indexed by code + 1, so code -1 takes slot 0 and kLastTableCode takes the last slot.
constexpr std::size_t kTableSize = kLastTableCode + 2;

// rows keeps every row as listed, duplicates included; byCode holds one row per code for lookup.
struct DispatchTable {
  std::vector<CommandRow> rows;
  // Index code + 1; a row with a null handler is no command.
  std::array<CommandRow, kTableSize> byCode{};
};

// Groups are copied in the listed order. When two rows share a code, the later one wins the byCode
// slot, while rows keeps both.
DispatchTable BuildTable() {
  DispatchTable table;
  table.rows.push_back(kEndRow);
  for (auto rows : {ConditionCommandRows(), SetVariableCommandRows(), StringOperationCommandRows(),
                    MessageCommandRows(), KeyInputCommandRows(), TransferSoundCommandRows(),
                    PictureScreenCommandRows(), EventCallCommandRows(), EventControlCommandRows(),
                    SaveDataCommandRows(), MapChipCommandRows(), DatabaseCommandRows(),
                    PartyEffectCommandRows(), FileSystemCommandRows()}) {
    table.rows.insert(table.rows.end(), rows.begin(), rows.end());
  }
  for (const CommandRow& row : table.rows) {
    table.byCode[static_cast<std::size_t>(row.code + 1)] = row;
  }
  return table;
}

// Built once, on the first call of any function below. They all share this table, so a change made
// through SetCommandHandler is seen by every later FindCommand.
DispatchTable& Table() {
  static DispatchTable table = BuildTable();
  return table;
}

}  // namespace

// Codes outside the table, and slots whose handler is null (unused or cleared), give null.
const CommandRow* FindCommand(std::int32_t code) {
  if (code < kEndOfCommandsCode || code > kLastTableCode) return nullptr;
  const CommandRow& row = Table().byCode[static_cast<std::size_t>(code + 1)];
  return row.handler == nullptr ? nullptr : &row;
}

// Reads rows rather than byCode, so handlers swapped in through SetCommandHandler do not show
// here.
std::span<const CommandRow> AllCommandRows() { return Table().rows; }

// Codes outside the table are ignored. A null handler clears the slot, then copies in the last row
// of rows with that code, the same row BuildTable left there; if there is none, the slot stays
// empty.
void SetCommandHandler(std::int32_t code, CommandHandler handler, CommandKind kind) {
  if (code < kEndOfCommandsCode || code > kLastTableCode) return;
  DispatchTable& table = Table();
  CommandRow& entry = table.byCode[static_cast<std::size_t>(code + 1)];
  if (handler != nullptr) {
    entry = {code, handler, kind, 1, "stand-in"};
    return;
  }
  entry = {};
  for (const CommandRow& row : table.rows) {
    if (row.code == code) entry = row;
  }
}

// Keys pair the code with the reason's pointer, so reasons are told apart by address, not by text.
// When a pair was already seen, insert reports false and nothing is printed.
void LogCommandOnce(std::int32_t code, const char* reason) {
  static std::set<std::pair<std::int32_t, const char*>> logged;
  if (!logged.insert({code, reason}).second) return;
  std::fprintf(stderr, "event command %d: %s\n", code, reason);
}
