// The handlers of the event commands and the rows each group adds to the
// command table.
#pragma once

#include <span>
#include <string>

#include "data/event_command.h"
#include "interpreter/command_table.h"

struct EventInterpreter;

// Conditions, branches, loops and labels.
std::span<const CommandRow> ConditionCommandRows();
// Set-variable commands.
std::span<const CommandRow> SetVariableCommandRows();
// The string operation.
std::span<const CommandRow> StringOperationCommandRows();
// Message, choice and debug-text commands.
std::span<const CommandRow> MessageCommandRows();
// Key input commands.
std::span<const CommandRow> KeyInputCommandRows();
// Transfer, sound and speech commands.
std::span<const CommandRow> TransferSoundCommandRows();
// Picture, screen-colour and transition commands.
std::span<const CommandRow> PictureScreenCommandRows();
// Event calls.
std::span<const CommandRow> EventCallCommandRows();
// Event-control commands.
std::span<const CommandRow> EventControlCommandRows();
// Save-data commands.
std::span<const CommandRow> SaveDataCommandRows();
// Map chip, tileset and chip-attribute commands.
std::span<const CommandRow> MapChipCommandRows();
// Database commands.
std::span<const CommandRow> DatabaseCommandRows();
// Party, sway, scroll and effect commands.
std::span<const CommandRow> PartyEffectCommandRows();
// File, URL and system commands.
std::span<const CommandRow> FileSystemCommandRows();

// Conditions, branches, loops and labels.
bool CmdNumberCondition(EventInterpreter& interpreter);
bool CmdStringCondition(EventInterpreter& interpreter);
bool CmdLoop(EventInterpreter& interpreter);
bool CmdBreakLoop(EventInterpreter& interpreter);
bool CmdAbortEvent(EventInterpreter& interpreter);
bool CmdContinueLoop(EventInterpreter& interpreter);
bool CmdCountedLoop(EventInterpreter& interpreter);
bool CmdJumpToLabel(EventInterpreter& interpreter);
bool CmdBranchCase(EventInterpreter& interpreter);
bool CmdBranchElse(EventInterpreter& interpreter);
bool CmdLoopEnd(EventInterpreter& interpreter);
bool CmdBranchEnd(EventInterpreter& interpreter);
// Set-variable commands.
bool CmdSetVariable(EventInterpreter& interpreter);
bool CmdSetVariablePlus(EventInterpreter& interpreter);
// The string operation.
bool CmdStringOperation(EventInterpreter& interpreter);
// Message, choice and debug-text commands.
bool CmdMessage(EventInterpreter& interpreter);
bool CmdChoices(EventInterpreter& interpreter);
bool CmdCloseChoices(EventInterpreter& interpreter);
bool CmdCloseMessage(EventInterpreter& interpreter);
bool CmdDebugText(EventInterpreter& interpreter);
bool CmdClearDebugText(EventInterpreter& interpreter);
// Hands a compiled message to the message window; the interpreter waits
// until the window closes.
void ShowMessageText(EventInterpreter& interpreter, const std::string& text);
// Hands the choices of `command` to the choice window. false when every text
// compiled to nothing: the cancel result went to the branch marker at once.
bool ShowChoices(EventInterpreter& interpreter, const EventCommand& command);
// Key input commands.
bool CmdKeyInput(EventInterpreter& interpreter);
bool CmdAutoKeyInput(EventInterpreter& interpreter);
bool CmdKeyInputPermission(EventInterpreter& interpreter);
// Transfer, sound and speech commands.
bool CmdTransfer(EventInterpreter& interpreter);
bool CmdSound(EventInterpreter& interpreter);
bool CmdSynthSpeech(EventInterpreter& interpreter);
// Picture, screen-colour and transition commands.
bool CmdPicture(EventInterpreter& interpreter);
bool CmdScreenColor(EventInterpreter& interpreter);
bool CmdTransitionSetting(EventInterpreter& interpreter);
bool CmdPrepareTransition(EventInterpreter& interpreter);
bool CmdExecuteTransition(EventInterpreter& interpreter);
// Event calls.
bool CmdCallEvent(EventInterpreter& interpreter);
bool CmdReserveEvent(EventInterpreter& interpreter);
bool CmdCallEventByName(EventInterpreter& interpreter);
// Event-control commands.
bool CmdEraseEvent(EventInterpreter& interpreter);
bool CmdReturnToTitle(EventInterpreter& interpreter);
bool CmdEndGame(EventInterpreter& interpreter);
bool CmdFreezeScreen(EventInterpreter& interpreter);
bool CmdResumeScreen(EventInterpreter& interpreter);
bool CmdWait(EventInterpreter& interpreter);
bool CmdMoveRoute(EventInterpreter& interpreter);
bool CmdWaitForMoves(EventInterpreter& interpreter);
bool CmdMoveDuringEventsOn(EventInterpreter& interpreter);
bool CmdMoveDuringEventsOff(EventInterpreter& interpreter);
bool CmdRestartGame(EventInterpreter& interpreter);
bool CmdStopMainEvent(EventInterpreter& interpreter);
// Save-data commands.
bool CmdSaveLoad(EventInterpreter& interpreter);
bool CmdReadSaveData(EventInterpreter& interpreter);
bool CmdWriteSaveData(EventInterpreter& interpreter);
// Map chip, tileset and chip-attribute commands.
bool CmdChipAttribute(EventInterpreter& interpreter);
bool CmdChangeTileset(EventInterpreter& interpreter);
bool CmdMapChip(EventInterpreter& interpreter);
// Database commands.
bool CmdDbOperation(EventInterpreter& interpreter);
bool CmdDbCsv(EventInterpreter& interpreter);
bool CmdDbInsertRemove(EventInterpreter& interpreter);
// Party, sway, scroll and effect commands.
bool CmdParty(EventInterpreter& interpreter);
bool CmdScreenSway(EventInterpreter& interpreter);
bool CmdScrollScreen(EventInterpreter& interpreter);
bool CmdEffect(EventInterpreter& interpreter);
// File, URL and system commands.
bool CmdOpenUrl(EventInterpreter& interpreter);
bool CmdFileOperation(EventInterpreter& interpreter);
bool CmdSystemCommand(EventInterpreter& interpreter);

// The waiting key input's step, once a frame while keyWait is set.
void ReadKeyInputState(EventInterpreter& interpreter);
