/*
 * Keeps the installed shell services: setting merges in only the non-null members, clearing resets
 * all of them, and a written file's path is turned into a graphics cache key.
 */
#include "interpreter/shell_services.h"

#include "common/paths.h"
#include "common/string_utils.h"
#include "platform/files/windows_paths.h"

namespace {

InterpreterShellServices gServices;

}  // namespace

void ReleaseWrittenGameFile(const std::string& gamePath) {
  if (gServices.releaseCachedGraphics == nullptr) return;
  std::string key = ToSlashSeparators(gamePath);
  // With gDataFolder "Data/", data\a.png becomes "a.png"; a path outside the folder gets "../"
  // before it as given, without slash conversion.
  if (BeginsWithIgnoringCase(key, gDataFolder)) {
    key.erase(0, gDataFolder.size());
  } else {
    key = "../" + gamePath;
  }
  gServices.releaseCachedGraphics(key);
}

void SetInterpreterShellServices(const InterpreterShellServices& services) {
  if (services.restartGame != nullptr) gServices.restartGame = services.restartGame;
  if (services.startDownload != nullptr) gServices.startDownload = services.startDownload;
  if (services.releaseCachedGraphics != nullptr) {
    gServices.releaseCachedGraphics = services.releaseCachedGraphics;
  }
}

const InterpreterShellServices& InstalledInterpreterShellServices() { return gServices; }

void ClearInterpreterShellServices() { gServices = InterpreterShellServices{}; }
