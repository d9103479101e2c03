// Least debug window until the debug window is built.
#include "shell/debug_window.h"

void* gDebugWindow = nullptr;
int gDebugWindowDirty = 0;

void CreateDebugWindow() {}
void DestroyDebugWindow() { gDebugWindow = nullptr; }
void UpdateDebugWindow() { gDebugWindowDirty = 0; }
std::intptr_t MainWindowHook(void* /*window*/, unsigned /*message*/, std::uintptr_t /*w*/,
                             std::intptr_t /*l*/) {
  return 0;
}
