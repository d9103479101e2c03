// The test-play debug window beside the game window: it shows the end of the
// debug log and saves the whole log to "DebugLog.txt". Opened at start-up by
// "Use_Debug_Window" (window mode only) or by F3 in test play; closed by F3
// again, its close box, the restart commands and shutdown. Its state
// (gDebugWindow, the log) lives in common/debug_log.h so that the
// event commands below the shell see it. Also the main window's message
// hook, which follows maximising and restoring.
#pragma once

#include <cstdint>

#include "common/debug_log.h"
#include "platform/window/screen_geometry.h"

// The log bytes the window shows: the end of the log.
inline constexpr int kDebugWindowTextBytes = 2000;

// 1 after the main window was maximised, 0 after it was restored.
extern int gWindowMaximized;

// Opens the window beside the main window (see DebugWindowX), empties the
// log and marks it for a refresh; gDebugWindow = 1. An open window is
// opened anew.
void CreateDebugWindow();
// gDebugWindow = 0 and the window closes.
void DestroyDebugWindow();
// While the window is open, shows the last kDebugWindowTextBytes bytes of
// the log (a character cut at the start shows broken), with the
// literal-backslash codes turned back into "\", converted from the game's
// code page; the horizontal scroll stays, the end of the text shows. In
// every case the refresh mark is cleared.
void UpdateDebugWindow();
// Writes the log to "DebugLog.txt" in the current folder (text mode: each
// line break one CR LF on disk; the bytes stay in the game's code page),
// opens it with its associated program and reports the save through the
// error report. A file that cannot be written gives the write-error box and
// nothing else.
void SaveDebugLog();

// Where the window goes: the smaller of the main window's right edge + 2 and
// the display's right edge - 200. Without a known display (an all-zero
// rectangle) it stays beside the main window.
int DebugWindowX(int mainRight, const ScreenRect& display);

// The main window's message hook: the system commands for maximise and
// restore (exactly those values) set and clear gWindowMaximized. 0 always.
std::intptr_t MainWindowHook(void* window, unsigned message, std::uintptr_t w, std::intptr_t l);
