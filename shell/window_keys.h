// The window-size and full-screen keys and the restore after the Windows
// key, as the function-key handler runs them.
#pragma once

// F4: in full screen the window rate back to 1; in a window the next
// integer magnification that fits the display's full-screen client area,
// then a maximised borderless window, then back to 1. The cursor lock
// follows the new window.
void ChangeWindowSize();

// F11: from full screen or a maximised window to a framed window at rate 1;
// from a framed window to a maximised borderless one. True full screen is
// only ever left here.
void SwitchFullScreen();

// Every call of the handler: after the Windows key was pressed, the next
// call that finds the window active in full-screen mode sets the rate back
// to 1 and reloads the graphics.
void RestoreFullScreenAfterWindowsKey();
