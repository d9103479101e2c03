// The debug log and the state of the test-play debug window that the layers
// below the shell read: the event commands append their debug texts only
// while the window is open, and mark it for a refresh.
#pragma once

#include <string>

// The log text in the code page of the game's character set (not UTF-8),
// lines separated by "\r\n". Error reports append to it; opening the debug
// window empties it.
extern std::string gDebugLogText;
// 1 while the debug window is open, 0 after it was closed.
extern int gDebugWindow;
// 1 when the log changed and the window is to show it again; the frame step
// refreshes it after a drawn frame.
extern int gDebugWindowDirty;
