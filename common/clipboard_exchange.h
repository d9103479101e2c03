// The clipboard exchange between the game and the desktop: the player's F2
// copy, message texts copied as they are shown, and the game's events
// writing and reading the clipboard. Every way is guarded by the settings
// file (gClipboardUse, gMainTextToClipboard, gSelectedTextToClipboard), and
// reading also by the player's consent, asked once per run outside test
// play. Texts are UTF-8. Main thread only.
#pragma once

#include <string>
#include <string_view>

// The last text the game's events wrote to the clipboard system string,
// kept whether or not it reached the clipboard.
extern std::string gGameClipboardText;

// What a read gives when the player refused, and when the clipboard still
// holds what it held when the game started and the game wrote nothing.
inline constexpr std::string_view kClipboardAccessDenied = "<<AccessDenied>>";
inline constexpr std::string_view kClipboardAtStart = "<<StartClipBoard>>";

// False for an empty text and when the clipboard refuses it; the clipboard
// then keeps what it held.
[[nodiscard]] bool SetClipboardText(std::string_view utf8);
// The clipboard's text; empty when it holds none or cannot be read.
std::u16string GetClipboardText();

// A message text the message command shows, already stripped of its text
// codes: put on the clipboard when gMainTextToClipboard and gClipboardUse
// are both 1 or more.
void CopyMessageTextToClipboard(std::string_view plainText);

// Events writing the clipboard system string: the text is kept in
// gGameClipboardText and, when gClipboardUse is 1 or more, put on the
// clipboard.
void WriteClipboardFromEvents(std::string_view utf8);

// Events reading the clipboard system string. With gClipboardUse 0 or below
// the game's own last text, the clipboard untouched. Outside test play the
// first read asks the player (Yes/No box "確認" owned by the main window);
// after a No every read of the run gives kClipboardAccessDenied. A
// clipboard that still holds the start-up text (gStartClipboardText) while
// the game wrote nothing gives kClipboardAtStart; otherwise the clipboard's
// text, and the start-up text stops masking from then on.
std::string ReadClipboardForEvents();

// Forgets the player's answer and the game's text, as at program start; for
// tests (the answer otherwise holds for the whole run, title restarts too).
void ResetClipboardExchange();
