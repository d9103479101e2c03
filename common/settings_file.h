// "Game.ini", the player's settings file beside the program (ProgramFolder):
// one "[DEFAULT]" section of fourteen keys. ReadGameIni reads it once early
// in start-up into the settings below; WriteGameIni writes the whole file
// from them at start-up's fixed moments and whenever the program ends or
// restarts itself. The game's events change some settings while it runs,
// and the next write keeps those changes.
//
// Everything here runs on the main thread. The download worker reads gProxy
// and gProxyPort when a download starts.
#pragma once

#include <string>
#include <string_view>

// Each key's global, with the value it holds until the file is read. A key
// missing from the file gets the same value as its default.
extern int gSoftMode;                 // "SoftModeFlag=": 1 = software drawing
extern int gWindowMode;               // "WindowModeFlag=": 1 window, 0 full screen
extern int gSoundSetting;             // "SEandBGM=": 0 none, 1 effects, 2 music, 3 both
extern int gFrameSkipSetting;         // "FrameSkip=": frame-skip level as read
extern std::string gProxy;            // "Proxy=": "NO" direct, empty the system's
extern std::string gProxyPort;        // "ProxyPort="
extern int gScreenShotEnabled;        // "ScreenShotFlag=": Print Screen saves a shot
extern int gF12ResetEnabled;          // "F12_Reset=": F12 returns to the title
extern int gDisplayNumber;            // "Display_Number=": above 0, display value - 1
extern int gOldDirectXUse;            // "Old_DirectX_Use=": the older drawing interface
extern int gClipboardUse;             // "ClipBoard_Use=": clipboard exchange allowed
extern int gMainTextToClipboard;      // "MainText_to_ClipBoard=": copy every message
extern int gSelectedTextToClipboard;  // "SelectedText_to_ClipBoard_F2=": F2 copies

// What gSoundSetting lets play: sound effects (1 and 3); music, background
// sound and the sound of movies (2 and 3).
inline bool SoundSettingPlaysEffects() { return gSoundSetting == 1 || gSoundSetting == 3; }
inline bool SoundSettingPlaysMusic() { return gSoundSetting == 2 || gSoundSetting == 3; }

// Reads the file (through the file layer, so whatever serves it does) into
// the five values given and the nine other globals above, and returns 1. A
// missing, unreadable or empty file gives every default, with no message.
//
// Reading: every space (byte 0x20) is removed from the whole text first;
// each key is the first occurrence of its exact text with its "=" anywhere,
// case-sensitive; a missing key takes its default. Values are read as the C
// runtime's atoi reads them (a non-number is 0, not the default), from
//   - "Start=": all the text behind it;
//   - "WindowModeFlag=": the two characters behind it ("10" is 10; a CR
//     counts as leading white space);
//   - every other number key: the one character behind it ("12" is 1, and a
//     key at the very end of the text is 0);
//   - "Proxy=", "ProxyPort=": the text up to the next LF or the end, less one
//     CR just before that end.
// The text ends at its first zero byte. Null pointers are passed over. A
// file that stands but cannot be read gives the defaults too, and is then
// never written in this run: the player's settings stay on disk.
int ReadGameIni(int* startMarker, int* softMode, int* windowMode, int* soundSetting,
                int* frameSkipLevel);

// Writes the whole file from the start marker and frame-skip level given and
// the other twelve settings, in the message language (the comment on the
// sound line is translated): "[DEFAULT]" ending in CR CR LF, then one line
// per key ending in CR LF. The file is replaced in one step, so a crash or
// a full disk part way never leaves it truncated. true when written; false
// after a message box ("書き込みエラー") when it cannot be written, with the
// old file left as it was; false without a box when the file could not be
// read at start.
bool WriteGameIni(int startMarker, int frameSkipLevel);
