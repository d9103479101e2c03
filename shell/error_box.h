// The run-time error report: the game stops where it stands, the report goes
// to the error log, is drawn in a translucent box over the last frame, is
// added with the running event's location to the debug log, and the player
// confirms it with the decide key or a click; then the game goes on from the
// same point. Closing the window while the report waits ends the program.
// Main thread only.
#pragma once

#include <string>

// Makes ShowErrorReport and ComposeProcessingLocationText the handlers behind
// ReportError and ProcessingLocationText (common/error_report.h), so
// that every layer reports through them. Start-up calls it once, early.
void InstallErrorReport();

// The report. Does nothing at all while gStopInterpreters is set or the scene
// number is 0 or below (title restart pending, start-up). Otherwise:
//   - switches masked drawing off and, with `flush`, writes pending saves;
//   - removes the game folder from line 1 (up to its first occurrence) and
//     from the start of lines 2 and 3;
//   - appends the three lines and a rule line to the error log;
//   - draws the box (rows 192 to 288) and the lines, and shows the screen;
//   - appends the lines and the location suffix to gDebugLogText, sets
//     gLastErrorText, refreshes the debug window;
//   - waits, polling input every 16 ms: F11 or F12 held runs the function
//     keys and returns; a fresh decide or left click returns; either held
//     for eleven polls in a row returns. The default font size is then set
//     back to the game's text size.
// A window closed before or during the wait, or a platform ending for a
// display change, takes the quit path: no further event command runs in this
// frame (gCommandStepCount at its limit) and the scene number becomes -1.
void ShowErrorReport(std::string line1, std::string line2, std::string line3, bool flush);

// The default font of the error box and the test-play screens: the catalogue
// face of "Meiryo", any character set, size 11, anti-aliased, thickness 5.
void SelectDebugFont();
