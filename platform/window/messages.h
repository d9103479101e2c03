// Window message processing and the waits that keep it going.
#pragma once

#include <cstdint>

// Handles every pending window event. 0: go on; -1 from the first close
// request on (the close button, a quit signal, RequestWindowClose) until the
// platform is shut down. While the window is inactive and running while
// inactive is off, it blocks until the window is active again or a close
// arrives. Before the platform is initialised it only reports the flag.
[[nodiscard]] int ProcessWindowMessages();
// True once a close request was seen (the flag ProcessWindowMessages reports).
bool WasWindowCloseRequested();
// Asks for a close as the window's close button does; it is seen by the next
// ProcessWindowMessages. Before initialisation it sets the flag at once.
void RequestWindowClose();
// The same from a signal handler (it only stores a flag): the next
// ProcessWindowMessages takes it as a close, and so ends the wait for the
// window's focus and WaitMilliseconds as the close button does.
void RequestWindowCloseFromSignal();

// 1 (the default): the game runs while its window is inactive; 0: message
// processing waits for the window to become active again.
void SetRunWhileInactive(int flag);
int GetRunWhileInactive();

// Test hook: called as ProcessWindowMessages begins to wait for the focus
// (waitBegins true) and then at least every 16 ms while it waits, so a test
// can put events in (the focus coming back among them). nullptr removes it.
using InactiveWaitHook = void (*)(bool waitBegins);
void SetInactiveWaitHook(InactiveWaitHook hook);

// Waits `milliseconds` while window events keep flowing: sleeps 1 ms at a
// time until 4 ms before its end, then spins on the clock. Returns early
// once a close was requested. 0 or less only processes events once.
void WaitMilliseconds(int milliseconds);

// The main window's message hook: (window, message, w, l) -> result, called
// before the platform's own handling. The system commands that maximise and
// restore the window are delivered to it as message kWindowMessageSysCommand
// with w = kSysCommandMaximize / kSysCommandRestore: for the window system's
// own maximise and restore, and for MaximizeMainWindow / RestoreMainWindow.
// Its result is not used.
inline constexpr unsigned kWindowMessageSysCommand = 0x0112;
inline constexpr std::uintptr_t kSysCommandMaximize = 0xF030;
inline constexpr std::uintptr_t kSysCommandRestore = 0xF120;
using WindowMessageHook = std::intptr_t (*)(void* window, unsigned message, std::uintptr_t w,
                                            std::intptr_t l);
// nullptr removes the hook.
void SetWindowMessageHook(WindowMessageHook hook);
// Kept only: the hook never swallows messages.
void SetMessageHookHandled(int flag);
int GetMessageHookHandled();
// The debug window whose events the message processing also serves; kept
// for the window that will use it.
void SetDialogForMessages(void* dialog);
void* GetDialogForMessages();
