// The screen and timing set-up that start-up fixes, and the test-play flag.
// They live at the bottom of the shell because the input poll and the
// windows read them; start-up writes them once.
#pragma once

// The drawing scale of the game screen: 2 draws a 320 x 240 game at twice
// its size. 1 until start-up reads the basic game information.
extern int gWindowScale;
// The back screen's size: the game's screen size times gWindowScale.
extern int gScreenWidth;
extern int gScreenHeight;
// Frames of 1/60 s per game frame: 1 at 60 frames per second, 2 at 30.
extern int gFramePeriod;
// 1 in test play (the "Test_Of_Main" switch), else 0.
extern int gTestPlay;
