// Modal message boxes. They work before and after initialisation.
//
// Headless (under SDL's dummy or offscreen video driver, or when no display
// can show the box) the box never blocks: "[caption] text" is written to
// standard error as UTF-8, with CR LF line ends as LF, and the default button
// answers. The test hook ZARK_MESSAGE_BOX_ANSWER=ok|cancel|yes|no picks
// another answer when the box has that button.
#pragma once

#include <string_view>

enum class MessageBoxButtons {
  kOk,        // default OK
  kOkCancel,  // default OK
  kYesNo,     // default No
};

// The answers, numbered as the window system numbers them.
inline constexpr int kMessageBoxIdOk = 1;
inline constexpr int kMessageBoxIdCancel = 2;
inline constexpr int kMessageBoxIdYes = 6;
inline constexpr int kMessageBoxIdNo = 7;

// Flags: above every window of the desktop (kept; shown like any box), and
// owned by the main window (the box stays in front of it, when it exists).
inline constexpr unsigned kMessageBoxSystemModal = 1u << 0;
inline constexpr unsigned kMessageBoxOwnedByMainWindow = 1u << 1;

// Shows the box and returns the answer. A box closed without a button
// answers Cancel for OK + Cancel, No for Yes + No, and OK for OK.
int ShowMessageBox(std::u16string_view text, std::u16string_view caption, MessageBoxButtons buttons,
                   unsigned flags = 0);
