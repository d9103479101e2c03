/*
 * Wraps dlopen and dlsym: a library's symbols are bound at open and kept local, and a lookup
 * returns the first hit in list order, skipping null libraries.
 */
#include "platform/system/shared_library.h"

#include <dlfcn.h>

#include "platform/system/platform_log.h"

void* OpenSharedLibrary(const char* fileName) { return dlopen(fileName, RTLD_NOW | RTLD_LOCAL); }

void* FindSharedSymbol(std::span<void* const> libraries, const char* name) {
  for (void* library : libraries) {
    if (library == nullptr) continue;
    if (void* symbol = dlsym(library, name)) return symbol;
  }
  return nullptr;
}

void LogMissingLibraryPart(std::string_view area, std::string_view what) {
  WriteLogText(area);
  WriteLogText(": ");
  WriteLogText(what);
  WriteLogText("\n");
}
