// Libraries opened when they are first needed rather than at start-up:
// loading a library and the ones it needs costs start-up time that a game
// which never uses it should not pay.
#pragma once

#include <span>
#include <string_view>

// Opens the library by its file name with its version (e.g. "libcurl.so.4");
// nullptr when it cannot be loaded. An opened library stays loaded until the
// process ends.
void* OpenSharedLibrary(const char* fileName);

// The entry point `name` of the first of `libraries` (or of the libraries
// they load) that has it; nullptr when none has it. Null libraries are
// skipped.
void* FindSharedSymbol(std::span<void* const> libraries, const char* name);

// Binds `out` to that entry point; false when none has it.
template <typename Function>
bool BindSharedSymbol(std::span<void* const> libraries, const char* name, Function& out) {
  out = reinterpret_cast<Function>(FindSharedSymbol(libraries, name));
  return out != nullptr;
}

// Notes in the log, as "<area>: <what>", a library or entry point that is
// missing, so a game that runs without movies or MIDI shows why.
void LogMissingLibraryPart(std::string_view area, std::string_view what);
