// Least debug window until the debug window is built.
#include "shell/debug_window.h"

void* gDebugWindow = nullptr;

void CreateDebugWindow() {}
void DestroyDebugWindow() { gDebugWindow = nullptr; }
void UpdateDebugWindow() {}
std::intptr_t MainWindowHook(void* /*window*/, unsigned /*message*/, std::uintptr_t /*w*/,
                             std::intptr_t /*l*/) {
  return 0;
}
