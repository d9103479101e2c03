// Operations of the interpreter's later parts in their least forms: the
// parallel common-event runners, the player's event triggers, the text-input
// boxes and the compiled form of common events. Each does nothing yet.
#pragma once

#include <map>
#include <string>

struct CommonEventRunner;
class Game_Event;
struct EventInterpreter;
struct VariableStore;

// One parallel common event of the map for one frame.
void StepCommonEventRunner(CommonEventRunner& runner);
// With `input`, the player's steps and the decide-key start; with `update`,
// the player's movement, the followers and the touch events.
void UpdatePlayerTriggers(int input, int update);
// The box of an open text input of an interpreter, a map event's and a
// parallel common event's.
void DrawTextInputBox(EventInterpreter& interpreter);
void DrawActiveTextInput(Game_Event& event);
void DrawRunnerTextInput(CommonEventRunner& runner);
// A common event's start condition: its condition variable (the relative
// self form rebased on the event) compared with its value by the compare
// kind in the trigger's high nibble.
struct CommonEvent;
bool TestCommonEventCondition(const CommonEvent& event);
// Compiles every common event into its fast form.
void PreprocessCommonEvents(VariableStore& store);

// The call-by-name command's cache: a common event's name to its index.
extern std::map<std::string, int> gCallByNameCache;
