#include "interpreter/shell_services.h"

namespace {

InterpreterShellServices gServices;

}  // namespace

void SetInterpreterShellServices(const InterpreterShellServices& services) {
  if (services.restartGame != nullptr) gServices.restartGame = services.restartGame;
}

const InterpreterShellServices& InstalledInterpreterShellServices() { return gServices; }
