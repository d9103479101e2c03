// The event interpreter and the variables. Least form until the interpreter
// is built: it runs no command, and every variable reads 0.
#pragma once

#include <map>
#include <string>

#include "presentation/game_system_state.h"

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
