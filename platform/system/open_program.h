// Opening a file, folder or URL with the program the desktop associates with
// it (xdg-open). The text may come from a game's events, so it is handed over
// as one argument and never passes through a shell.
#pragma once

#include <string_view>

// Starts the opener on `target` (a UTF-8 path, relative to the current folder
// or absolute, or a URL) and returns without waiting for it. True when the
// opener was started; false when `target` is empty or holds a NUL byte, or the
// opener cannot be found or started. Whether the opener then manages to open
// the target is not known to the caller. A target starting with '-' is passed
// as "./" + target, so that it names the file rather than an option.
//
// Test hook: ZARK_OPEN_PROGRAM names another program to start in place of
// xdg-open (a bare name is looked up in PATH).
[[nodiscard]] bool OpenWithAssociatedProgram(std::string_view target);
