// The main window's caption: the game's title with the hints
// "F4:画面変更 / F8:情報変更", a progress gauge during start-up, and, switched
// by F8, an information line with the drawing and internal frame rates (in
// test play a developer's line with frame times, the mouse position, the
// graph count and the commands per frame). Holding F8 in test play draws the
// debug data screen over the frame. Main thread only.
#pragma once

#include <string>

// Drawn frames counted in the last full second.
extern int gDrawFps;
// 1 once a start-up caption held the gauge placeholder "<GUAGE>"; it stays 1.
extern int gTitleGauge;

// The caption during start-up for gauge step -1 (before the platform
// starts: the running title) or 0..4 (the start-up title with the gauge
// filled to that step); lets the window messages through once after a gauge.
void UpdateWindowTitle(int step);

// The running title: the game's template (string slot 12 of the basic
// information, when its texts are UTF-8) or the catalogue's default, with
// the title, the title addition and the software-drawing mark put in.
std::string RunningTitleText();

// Called once per drawn frame inside the draw phase: counts the drawing
// rate, draws the replay clock while a replay plays, sets the caption by
// gTitleInfoMode (the running title, or every fifth frame the test-play
// line, or the short line when one of its numbers changed), draws the debug
// data screen while F8 is held in test play, and stores the rate in
// gGameSystem.DrawnFps.
void UpdateTitleInfoLine();

// Forgets the counters and the remembered line (the state otherwise lives for
// the whole run); for tests.
void ResetTitleInfoLine();
