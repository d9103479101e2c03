// The set-up that start-up fixes once for the life of the process: the
// command line and test-play switch, where the game and its data lie, the
// screen and timing, and what start-up registered. Every layer reads these;
// only start-up writes them (gMidiEnabled also by shutdown's order).
#pragma once

#include <string>
#include <vector>

#include "platform/window/screen_geometry.h"
// gDataFolder, the data folder, lives with the paths.
#include "common/paths.h"

// The whole command line as the entry point received it (words joined by
// single spaces).
extern std::string gCommandLine;
// The program's own file version, major × 100 + minor / 10.
extern int gExeVersion;
// 1 in test play (the word "Test_Of_Main").
extern int gTestPlay;
// The program's folder with "/" separators, ending in "/".
extern std::string gGameFolder;
// gGameFolder + gDataFolder.
extern std::string gGameDataPath;
// ".zark" unless a game-data list file names another extension.
extern std::string gArchiveExtension;
// Bit 0: test play stops at the error position ("Game_PosErrorStop.txt").
extern int gStopOnErrorPosition;

// Tile size in pixels: 48, 40, 32 or 16.
extern int gTileSize;
// The drawing scale of the game screen, at least 1.
extern int gWindowScale;
// The data's screen size times gWindowScale.
extern int gScreenWidth;
extern int gScreenHeight;
// Frames of 1/60 s per game frame: 60 / frame rate, 1 to 60.
extern int gFramePeriod;

// 1 while MIDI playback may be used; 0 when the MIDI player is missing.
extern int gMidiEnabled;
// The monitor under the mouse cursor at start-up (zeros when not found).
extern ScreenRect gDisplayRect;
// The main window's handle once the platform is up.
extern void* gMainWindow;
// Font files registered for this process, as paths from gGameFolder.
extern std::vector<std::string> gAddedFontFiles;
// Archives held in memory, by the path they were pre-loaded under.
extern std::vector<std::string> gPreloadedArchives;
// The clipboard's text at start-up.
extern std::string gStartClipboardText;

// Copied from the basic game information at every title build.
extern int gSmoothDrawing;
extern int gRunWhileInactive;
// Whether the mouse cursor shows over the window; events change it.
extern int gMouseCursorShown;
