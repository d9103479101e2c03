// The test-play debug window and the main window's message hook. Least form
// until the debug window is built: it never opens.
#pragma once

#include <cstdint>

// Non-null while the debug window is open.
extern void* gDebugWindow;

void CreateDebugWindow();
void DestroyDebugWindow();
// Shows the end of the debug log text in the open window.
void UpdateDebugWindow();
// Watches the main window's messages (maximise and restore).
std::intptr_t MainWindowHook(void* window, unsigned message, std::uintptr_t w, std::intptr_t l);
