// Showing the back screen in the window.
#pragma once

// Copies the back screen to the window, scaled to the client area with its
// aspect kept and centred (black bars fill the rest), through the stretch
// filter (window.h). The back screen keeps its pixels. -1 when there is no
// window or the window system refuses to draw.
int PresentScreen();
