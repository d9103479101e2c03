// The debug log text that the test-play debug window shows: every error
// report and the game's debug texts. Unlike the rest of the program's narrow
// text it is held in the code page of the game's character set, lines
// separated by "\r\n", as the window and "DebugLog.txt" take it. It grows for
// the whole run; only the debug window and the game's events empty it.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

extern std::string gDebugLogText;

// Appends a UTF-8 text converted to the game's code page (characters the code
// page lacks become '?'; the conversion stops at a zero byte).
void AppendDebugLogUtf8(std::string_view text);
