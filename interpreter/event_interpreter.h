// The event interpreter: runs one event's command list, command by command,
// within a frame until a command has to wait, and goes on in a later frame.
// The main interpreter runs the map events the player starts, reserved and
// auto-run common events; each parallel common event and each parallel map
// page has its own; event calls run as children of the caller.
//
// The record itself is in interpreter_record/. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter_record/event_interpreter_record.h"

// The main interpreter.
extern EventInterpreter gMainInterpreter;

// The running interpreter's ids and line, for error locations and traces.
extern int gRunningMapEventId;
extern int gRunningCommonEventId;
extern int gRunningLine;
// Raised by the stop command; the next main interpreter frame resets.
extern int gResetRequest;

void InitInterpreter(EventInterpreter& interpreter, bool mainFlag);
void ResetInterpreter(EventInterpreter& interpreter);
// Starts a run of `list` (a map event -1 or a common event -1 for none).
void StartInterpreter(EventInterpreter& interpreter, CommandListRef list, std::int32_t mapEventId,
                      std::int32_t commonEventId);
bool IsInterpreterRunning(const EventInterpreter& interpreter);
// The list the interpreter runs; null while idle or when the list is gone.
const std::vector<EventCommand>* ResolveCommands(const EventInterpreter& interpreter);
void RunInterpreterFrame(EventInterpreter& interpreter);
void PickNextEvent(EventInterpreter& interpreter);
bool ExecuteCommands(EventInterpreter& interpreter);
void EndInterpreterRun(EventInterpreter& interpreter);
bool SkipToBranchEnd(EventInterpreter& interpreter);
class Game_Character;
Game_Character* ResolveCharacterOperand(EventInterpreter& interpreter, std::int32_t operand);

// The interpreter's own map event, -1 for none: a common event's run, or
// one whose map was left since it started (an event of the same id on the
// new map is another one).
std::int32_t OwnMapEventId(const EventInterpreter& interpreter);
// Ends an open text entry without the typed text: the base text is stored.
void DropTextEntry(EventInterpreter& interpreter);
// DropTextEntry for the entries the interpreter and its children own.
void DropTextEntries(EventInterpreter& interpreter);
// Closes the text entries of the interpreter and its children without
// storing anything, as for a game that is gone: when they are destroyed
// later, nothing of the old game reaches the records of the next.
void ForgetTextEntries(EventInterpreter& interpreter);

// Operands and stores as the commands make them (relative ids rebased on the
// interpreter, map override set, watched stores traced).
std::int32_t OperandValue(EventInterpreter& interpreter, std::int32_t id);
std::string StringOperandValue(EventInterpreter& interpreter, std::int32_t id);
void StoreVariableTraced(EventInterpreter& interpreter, std::int32_t id, std::int32_t value);
void StoreStringVariableTraced(EventInterpreter& interpreter, std::int32_t id,
                               const std::string& text);
// Whether `id` names a string variable (3000000-3999999), the ids whose
// texts AppendStringVariableTraced grows in place.
bool IsAppendableStringVariable(std::int32_t id);
// Stores the text of the string variable `id` followed by `tail`, as
// StoreStringVariableTraced would, growing the text in place. False, with
// nothing done, for an id IsAppendableStringVariable refuses.
bool AppendStringVariableTraced(EventInterpreter& interpreter, std::int32_t id,
                                std::string_view tail);

// The variable ids the debug-text command watches.
extern std::vector<std::int32_t> gWatchedVariableIds;

// The call path of the running events through `interpreter`, each as
// "Ev<id> " and "Common<id>" (those it has) and " line<n>". `flag` non-zero:
// from `interpreter` up through its callers, joined by " <- \r\n"; 0: from
// the first caller of its chain down through each first child, joined by
// " -> \r\n".
std::string EventCallStackText(const EventInterpreter& interpreter, int flag);
