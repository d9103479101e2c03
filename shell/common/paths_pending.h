// PENDING: stand-ins for the path services that shell/common/paths.h brings
// (gDataFolder and IsSafeRelativePath, built on another branch). When that
// header is on main, delete this file and paths_pending.cpp and include
// shell/common/paths.h instead; the names and signatures are the same.
#pragma once

#include <string>

// The data folder below the game folder, ending in "/": "Data/" unless the
// command line names another.
extern std::string gDataFolder;

// Whether a path named by a game's event may be used: false for paths that
// begin with "//" or two backslashes, or with one "/" or "\", hold ".."
// after their first character, or hold ":", "%", ".\" or "./" anywhere (with
// `strict` 1 or more also "../" or "..\", already refused by the rest).
bool IsSafeRelativePath(int strict, std::string path);
