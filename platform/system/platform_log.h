// The platform's own log, written only while enabled (in test play). It is
// the file "Log.txt" in the current folder at the time logging is enabled,
// which is the game's folder at start-up. The first write of the run
// replaces an older file; after logging was disabled and enabled again it
// appends. Narrow text is UTF-8.
#pragma once

#include <string_view>

void SetApplicationLogEnabled(int flag);
// Narrow text handed to the platform is always UTF-8: 65001 gives 0, any
// other code page -1 and changes nothing.
int SetTextCodePage(int code_page);
// Appends the text as it is (no line end is added). Nothing happens while
// logging is disabled or when the file cannot be written.
void WriteLogText(std::string_view utf8);
void WriteLogTextWide(std::u16string_view text);
