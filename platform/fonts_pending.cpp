// Least font services until fonts are built.
#include "platform/fonts_pending.h"

#include <map>

#include "platform/files.h"

namespace {
// Registrations per path; a path added twice needs two removals before its entry goes.
std::map<std::string, int> gRegistrations;
}  // namespace

int AddPrivateFontFile(const std::string& path) {
  if (!FileOrFolderExists(path)) return 0;
  ++gRegistrations[path];
  return 1;
}

int RemovePrivateFontFile(const std::string& path) {
  auto it = gRegistrations.find(path);
  if (it == gRegistrations.end()) return 0;
  // The entry is erased at zero, so a later removal of the same path returns 0.
  if (--it->second == 0) gRegistrations.erase(it);
  return 1;
}

int ResetFontSystem() { return 0; }
