// The test-play information screens: the picture list (F7) and the variable
// list (F9). Each stops the game while it is open, running its own wait loop
// (poll, keys, a 16 ms wait, window messages) over a still image of the game
// screen, drawn with the debug font. Outside test play both return at once.
// A closed window sets the scene number to -1 and returns at once.
#pragma once

// The page the picture list opens on (kept between openings, back to 0
// when the list is closed by paging past its end).
extern int gPictureListPage;
// Pixels subtracted from every x of the variable list.
extern int gVariableListOffset;

// One page of picture entries at a time: down or the wheel toward the
// player, decide or a click page forward (decide or a click on the last page
// closes it), up or the wheel away page back, Ctrl, cancel or the right
// button close it keeping the page. Holding Shift or the middle button when
// it opens lists only the pictures under the mouse cursor.
void ShowPictureList();

// Every normal, spare, string and system variable with its value and its
// name from the system database, in columns of 320 pixels and pages of the
// screen's width; decide or a click (or holding either) turns the page, and
// the last page closes it. `reset` starts from offset 0.
void ShowVariableList(bool reset);

// The variable list's page bar along the bottom edge: the entries from
// `first` to `end` (exclusive) out of `total` (taken as at least 1).
void DrawInfoScrollBar(int first, int end, int total);
