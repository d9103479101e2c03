// The event interpreter and the variables. Least form until the interpreter
// is built: it runs no command, and every variable reads 0.
#pragma once

#include <map>
#include <string>

#include "presentation/game_system_state.h"
#include "world/map_state.h"

struct EventInterpreter {
  // Index of the next command; -1 when the run has ended.
  int programCounter = -1;
  int mapEventId = -1;
  int commonEventId = -1;
  bool main = false;
};

// The main interpreter: runs map events and auto-run common events.
extern EventInterpreter gMainInterpreter;

// The map-event and common-event ids (-1 none) and the program counter of the
// command that runs or ran last, kept for the error location. No command has
// run yet.
extern int gRunningMapEventId;
extern int gRunningCommonEventId;
extern int gRunningLine;

// Clears the interpreter and, as the main one, lists the auto-run common
// events.
void InitInterpreter(EventInterpreter& interpreter, bool mainFlag);
// Runs one interpreter for one frame.
void RunInterpreterFrame(EventInterpreter& interpreter);
// One parallel common event of the map for one frame: restarts its
// interpreter when the run has ended, then runs it.
void StepCommonEventRunner(CommonEventRunner& runner);
// With `input`, the player's steps from the direction keys and the event in
// front of the player on the decide key; with `update`, the player's
// movement, the scrolling with it, the followers and the touch events.
void UpdatePlayerTriggers(int input, int update);

// The box of an open text input of the main interpreter, of a map event's
// interpreter and of a parallel common event's interpreter; nothing when
// none is open.
void DrawTextInputBox(EventInterpreter& interpreter);
void DrawActiveTextInput(Game_Event& event);
void DrawRunnerTextInput(CommonEventRunner& runner);

struct VariableStore {
  // The game-system state the variables read (system values, strings).
  GameSystemState* gameSystem = nullptr;
};

// Replaced by a fresh store at every title build.
extern VariableStore gVariableStore;

// The call-by-name command's cache: a common event's name to its index.
extern std::map<std::string, int> gCallByNameCache;

// Compiles every common event into its fast form.
void PreprocessCommonEvents(VariableStore& store);

// System value n (variable id 9000000 + n); writing -1 to 1..4 stores the
// value's default.
int ReadSystemValue(int n);
void WriteSystemValue(int n, int value);
