// Internal to platform/: message state shared with start-up and the window.
#pragma once

#include <cstdint>

// Forgets the close request (at shutdown).
void ResetWindowMessageState();
// Calls the main window's message hook with a system command, when one is set.
void CallWindowMessageHook(std::uintptr_t system_command);
