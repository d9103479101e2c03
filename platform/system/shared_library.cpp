#include "platform/system/shared_library.h"

#include <dlfcn.h>

void* OpenSharedLibrary(const char* fileName) { return dlopen(fileName, RTLD_NOW | RTLD_LOCAL); }

void* FindSharedSymbol(std::initializer_list<void*> libraries, const char* name) {
  for (void* library : libraries) {
    if (library == nullptr) continue;
    if (void* symbol = dlsym(library, name)) return symbol;
  }
  return nullptr;
}
