// Operations of the interpreter's later parts: the player's event triggers
// and the drawing of the text-input boxes.
#pragma once

#include <string>

#include "interpreter/common_event_runners.h"
#include "interpreter/fast_form.h"

struct CommonEventRunner;
class Game_Event;
struct EventInterpreter;
struct VariableStore;

// With `input`, the player's steps and the decide-key start; with `update`,
// the player's movement, the followers and the touch events.
void UpdatePlayerTriggers(int input, int update);
// The box of an open text input of an interpreter, a map event's and a
// parallel common event's.
void DrawTextInputBox(EventInterpreter& interpreter);
void DrawActiveTextInput(Game_Event& event);
void DrawRunnerTextInput(CommonEventRunner& runner);
