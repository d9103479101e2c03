// The debug log text that the test-play debug window shows: every error
// report and the game's debug texts. Unlike the rest of the program's narrow
// text it is held in the code page of the game's character set, lines
// separated by "\r\n", as the window and "DebugLog.txt" take it. It grows for
// the whole run; only the debug window and the game's events empty it.
// The window's state lives here too, below the shell, because the game's
// debug commands append their texts only while the window is open and mark
// it for a refresh. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern std::string gDebugLogText;

// 1 while the debug window is open, 0 after it was closed.
extern int gDebugWindow;
// 1 when the log changed and the window is to show it again; the frame step
// refreshes it after a drawn frame.
extern int gDebugWindowDirty;

// Picture numbers whose changes the picture traces write to the log; set by
// the game's debug text "PictureWatch:" for the whole run.
extern std::vector<std::int32_t> gWatchedPictureNumbers;

// Appends a UTF-8 text converted to the game's code page (characters the code
// page lacks become '?'; the conversion stops at a zero byte).
void AppendDebugLogUtf8(std::string_view text);

// Where a debug text was written, as the log's lines end: " -->[" then
// "MapEv%d/" and "ｺﾓﾝ%d/" for the ids that are not -1, then "%d行]" (UTF-8,
// the catalogue's texts).
std::string DebugLocationSuffix(int mapEventId, int commonEventId, int line);
