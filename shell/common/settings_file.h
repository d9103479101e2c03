// The player's settings ("Game.ini" beside the program) and the globals they
// fill. Least form until the settings file is built: the reader gives every
// default without reading the file, and the writer writes nothing, so that
// the player's own file is never replaced by defaults.
#pragma once

#include <string>

extern int gSoftMode;          // 1: software rendering
extern int gWindowMode;        // 1 window, 0 full screen
extern int gSoundSetting;      // 0 none, 1 effects, 2 music, 3 both
extern int gFrameSkipSetting;  // frame-skip level 0..2 as read or chosen
extern int gFrameSkip;         // the level in force (SetFrameSkipLevel keeps both equal)
extern std::string gProxy;
extern std::string gProxyPort;
extern int gScreenShotEnabled;
extern int gF12ResetEnabled;
extern int gDisplayNumber;  // above 0: open on display number - 1
extern int gOldDirectXUse;
extern int gClipboardUse;
extern int gMainTextToClipboard;
extern int gSelectedTextToClipboard;

// Reads the settings; the start marker, soft mode, window mode, sound
// setting and frame-skip level go to the out values, the rest to their
// globals. Always 1: a missing file is no failure.
int ReadGameIni(int* startMarker, int* softMode, int* windowMode, int* soundSetting,
                int* frameSkip);
// Writes every setting with the given start marker and frame-skip level.
// true when the file was written.
bool WriteGameIni(int startMarker, int frameSkip);
