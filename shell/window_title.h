// The window caption. Least form until the window title is built: the game's
// title alone.
#pragma once

// Sets the caption for the loading gauge step (-1 to 4) or, with other
// values, for the running game.
void UpdateWindowTitle(int step);
// Once per drawn frame: the information line of the window title.
void UpdateTitleInfoLine();
