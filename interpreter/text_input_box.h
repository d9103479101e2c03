// The string input box of the string operation command: its setup and its
// drawing, and the typed-text access the interpreter's frame polls.
#pragma once

#include "interpreter/world_access.h"

class Game_Event;
struct CommonEventRunner;
struct EventCommand;
struct EventInterpreter;

// Opens the box for `command` (a string operation reading typed text) on
// the interpreter. false while another box is open anywhere: the command
// runs again next frame.
bool SetUpTextInputBox(EventInterpreter& interpreter, const EventCommand& command);

// The box of an open text input of an interpreter (its innermost child's),
// a map event's and a parallel common event's.
void DrawTextInputBox(EventInterpreter& interpreter);
void DrawActiveTextInput(Game_Event& event);
void DrawRunnerTextInput(CommonEventRunner& runner);

// The typed-text access over the platform's key input (the default of
// gTextEntryAccess). An Enter pressed by the game's automatic input confirms.
TextEntryAccess PlatformTextEntryAccess();
