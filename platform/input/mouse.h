// The mouse as the game reads it. Buttons and position follow the mouse
// events that ProcessWindowMessages takes in.
#pragma once

inline constexpr int kMouseButtonLeft = 1;
inline constexpr int kMouseButtonRight = 2;
inline constexpr int kMouseButtonMiddle = 4;

// The buttons held, as kMouseButton* bits. 0 before the platform starts.
int GetMouseButtons();

// The pointer in back-screen pixels, relative to the top-left of the back
// screen as the window shows it: the window's scale and, in full screen or a
// window of another shape, the letterbox bars are taken out. Outside the
// shown picture the values run on past its edges and may be negative (over
// the window's title bar y is below -1 where the window system tells where
// the pointer is). 0, 0 before the platform starts.
void GetMousePosition(int* x, int* y);

// Puts the pointer on back-screen pixel (x, y), the inverse of
// GetMousePosition; GetMousePosition then gives (x, y) at once.
void SetMousePosition(int x, int y);

// Whole wheel notches turned since the previous call, positive away from the
// player; reading clears them. Part notches of a smooth wheel carry over.
int GetMouseWheelMove();
