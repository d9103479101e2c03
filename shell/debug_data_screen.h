// The debug data screen of test play, drawn over the finished frame while F8
// is held: counts of pictures, graphs and sounds, the current map, the
// running parallel common events and event chain, the loaded picture,
// sound and sprite files, and the picture numbers. It lasts one frame.
#pragma once

// Draws the screen into the current draw target with the debug font.
void DrawDebugDataScreen();
