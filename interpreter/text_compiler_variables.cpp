// The text compiler's reach into the live variables: value references in
// messages, names and paths read and write gVariableStore.
#include "interpreter/variable_store.h"
#include "presentation/text_compiler.h"

void InstallTextCompilerVariables() {
  TextCompilerServices services;
  services.readVariable = [](int id) { return ReadVariable(gVariableStore, id); };
  services.readStringVariable = [](int id) { return ReadStringVariable(gVariableStore, id); };
  services.assignVariable = [](int id, int value) { AssignVariable(gVariableStore, id, value); };
  services.setMapOverride = [](int mapId) { gVariableStore.mapOverride = mapId; };
  SetTextCompilerServices(services);
}
