// Typed text for the game's input boxes: line editors (line_editor.h) behind
// key-input handles, fed by the window system's text-input events. One
// entry is active at a time; while one is, the window system's text input
// (and its input method) is on, and off otherwise. Main thread only.
//
// Keys the active entry takes: Backspace, Delete, Left, Right, Home, End;
// Enter (either) confirms unless a composition is open; Escape cancels when
// the entry allows it. Committed text is inserted at the caret; the
// composition is drawn underlined at the caret and is no text until
// committed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A new entry of at most `maxUnits` characters, counted in UTF-16 units as
// games count them (whole characters only).
// The last four flags (single-byte only, digits only, double-byte only,
// several lines) are accepted and ignored. -1 for a limit below 1.
int CreateKeyInput(int maxUnits, int cancelAllowed, int singleByteOnly, int numbersOnly,
                   int doubleByteOnly, int multipleLines);
// 0, or -1 for a handle that is not open.
int DeleteKeyInput(int handle);
// Makes the entry the one typed into; 0 makes none active. -1 for a handle
// that is not open.
int ActivateKeyInput(int handle);
int SetKeyInputText(int handle, std::string_view utf8);
// Empty for a handle that is not open.
std::string GetKeyInputText(int handle);
// 0 typing, 1 confirmed, 2 cancelled; -1 for a handle that is not open.
int GetKeyInputState(int handle);
// Confirms the entry as Enter does (an Enter the game pressed for the player).
int ConfirmKeyInput(int handle);
// The composition and caret (a byte offset) of an entry, for its drawing.
std::string GetKeyInputComposition(int handle);
int GetKeyInputCaret(int handle);

// Colours (0x00RRGGBB) by slot 1..7 from the first seven values: 1 text,
// 2 caret, 3 composition background, 5 composition underline, 6 composing
// text; the others are kept only.
void SetKeyInputColours(std::span<const std::int64_t> colours);
// Whether the input method may be used for the entries (kept; the window
// system's own setting decides).
void SetImeEnabled(int flag);
// Draws the entry's text with the default font at (x, y) in the current draw
// target: text, composition and, when `active` is not 0, the caret. The
// input method's candidate window is placed under it. -1 for a handle that
// is not open.
int DrawKeyInputText(int x, int y, int handle, int active);
