#include "interpreter/shell_services.h"

namespace {

InterpreterShellServices gServices;

}  // namespace

void SetInterpreterShellServices(const InterpreterShellServices& services) {
  if (services.restartGame != nullptr) gServices.restartGame = services.restartGame;
  if (services.startDownload != nullptr) gServices.startDownload = services.startDownload;
  if (services.releaseCachedGraphics != nullptr) {
    gServices.releaseCachedGraphics = services.releaseCachedGraphics;
  }
}

const InterpreterShellServices& InstalledInterpreterShellServices() { return gServices; }

void ClearInterpreterShellServices() { gServices = InterpreterShellServices{}; }
