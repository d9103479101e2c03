// Least interpreter until the interpreter is built.
#include "interpreter/event_interpreter.h"

EventInterpreter gMainInterpreter;
int gRunningMapEventId = -1;
int gRunningCommonEventId = -1;
int gRunningLine = 0;
VariableStore gVariableStore;
std::map<std::string, int> gCallByNameCache;

void InitInterpreter(EventInterpreter& interpreter, bool mainFlag) {
  interpreter = EventInterpreter{};
  interpreter.main = mainFlag;
}

void RunInterpreterFrame(EventInterpreter& /*interpreter*/) {}
void StepCommonEventRunner(CommonEventRunner& /*runner*/) {}
void UpdatePlayerTriggers(int /*input*/, int /*update*/) {}
void DrawTextInputBox(EventInterpreter& /*interpreter*/) {}
void DrawActiveTextInput(Game_Event& /*event*/) {}
void DrawRunnerTextInput(CommonEventRunner& /*runner*/) {}
void PreprocessCommonEvents(VariableStore& /*store*/) {}
int ReadSystemValue(int /*n*/) { return 0; }
void WriteSystemValue(int /*n*/, int /*value*/) {}
