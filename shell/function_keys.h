// The fixed keys of the player and of test play, handled once per frame
// after the frame step, while the error report waits, and from the
// screenshot's wait:
//   F2 copy the selected text      F3 debug window (test play)
//   F4 window size                 F5 frame-skip level
//   F8 window title's info line    F7 picture list (test play)
//   F9 cursor lock; variable list (test play)
//   F11 full-screen switch (test play: with Shift; alone it reloads the data)
//   F12 reset to the title         Windows key: full-screen restore
//   Print Screen (also Scroll Lock and Pause): screenshot
// Option bytes 22 to 27 of the basic information switch F4, F5, F8, F11,
// F12 and the screenshot off per game; "Game.ini" switches F2, F12 and the
// screenshot.
#pragma once

// Handles the keys of the last poll (gInput) in the order above. Always -1.
int HandleFunctionKeys();
