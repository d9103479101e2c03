#include "interpreter/interpreter_wiring.h"

#include "common/app_state.h"
#include "data/event_command.h"
#include "interpreter/common_event_runners.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/fast_form.h"
#include "interpreter/map_world_access.h"
#include "interpreter/variable_store.h"
#include "interpreter_record/event_interpreter_record.h"
#include "world/map_state.h"

namespace {

// The windows hand their results to the waiting interpreter.
void InstallWindowResults() {
  AppStateServices services;
  services.releaseWait = [](EventInterpreter& in) { in.waitWindow = 0; };
  services.writeBranchMarker = [](EventInterpreter& in, int slot, int value) {
    if (slot >= 0 && slot < kBranchMarkCount) {
      in.branchMarks[static_cast<std::size_t>(slot)] = value;
    }
  };
  SetAppStateServices(services);
}

// The fast form's cells resolve against the live store whenever they are used.
void InstallCellResolver() {
  gCellVariableGroups = &gVariableStore.variableGroups;
  gCellCommonSelfValues = &gVariableStore.commonSelfValues;
  gCellResolver = [](std::int32_t id, std::int32_t commonEventId) {
    return VariableCellPointer(gVariableStore, id, commonEventId);
  };
}

void InstallRecordHooks() {
  gInterpreterRecordHooks.resolveCommands = ResolveCommands;
  gInterpreterRecordHooks.dropTextEntry = DropTextEntry;
}

// The map arms its parallel common events through the interpreter, and the
// test-play reload compiles the common events again and sets the main
// interpreter up afresh: its auto-run copies and its place in a list are of
// the common events the reload has just replaced.
void InstallMapStateServices() {
  MapStateServices services;
  services.updateCommonEventRunner = UpdateCommonEventRunner;
  services.preprocessCommonEvents = [] { PreprocessCommonEvents(gVariableStore); };
  services.initMainInterpreter = [] { InitInterpreter(gMainInterpreter, true); };
  SetMapStateServices(services);
}

}  // namespace

void InstallInterpreterServices() {
  InstallWindowResults();
  InstallCellResolver();
  InstallRecordHooks();
  InstallTextCompilerVariables();
  InstallMapStateServices();
  InstallMapEventServices();
}
