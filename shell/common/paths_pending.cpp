// PENDING: see paths_pending.h; replaced by paths.cpp of shell/common.
#include "shell/common/paths_pending.h"

#include <string_view>

std::string gDataFolder = "Data/";

bool IsSafeRelativePath(int strict,
                        std::string path) {  // NOLINT(performance-unnecessary-value-param)
  const auto contains = [&path](std::string_view part) {
    return path.find(part) != std::string::npos;
  };
  // An empty path passes this and every check below, so it is accepted.
  if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return false;
  // Searching from index 1 lets a leading ".." through here, yet "../" and "..\" still fail on
  // "./" and ".\" below.
  if (path.find("..", 1) != std::string::npos) return false;
  for (const std::string_view part : {":", "%", ".\\", "./"}) {
    if (contains(part)) return false;
  }
  if (strict >= 1 && (contains("../") || contains("..\\"))) return false;
  return true;
}
