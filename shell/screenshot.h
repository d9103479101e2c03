// The screenshot key: the back screen saved as a PNG in the current folder
// (start-up keeps it at the program's folder), a notice over the game, and a
// wait for the player to confirm. A screenshot that cannot be saved gets the
// same notice with the failure as its first line, and no other report.
#pragma once

#include <string>

#include "platform/system/system_info.h"

// "ScreenShot_%d_%02d%02d_%02d_%02d_%02d.png" of the year, month, day, hour,
// minute and second; a second shot within one second takes the same name.
std::string ScreenshotFileName(const LocalTime& time);

// Takes the screenshot and waits: F11 or F12 held runs the function-key
// handler and ends the wait; decide, Escape or a click ends it with the
// caption to be rebuilt (gTitleInfoMode -11 in test play, else -10); a
// closed window ends the game (scene -1). The game does not advance
// meanwhile.
void TakeScreenshot();
