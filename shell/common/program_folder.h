// The program's folder and the game-data list file.
#pragma once

#include <string>

// The program's folder: the current folder when this was first asked, with
// "/" separators and a trailing "/". Start-up asks before it moves the
// current folder, so this is the folder the player was started in. Empty
// when the current folder cannot be found.
std::string ProgramFolder();

// The key text of the game-data list file at `place` (-1 beside the program,
// 0 in the data folder); a valid file also writes its archive extension into
// `extension`. Least form until the list file is built: there is none, so
// the text is empty and `extension` stays.
std::string FindGameDataList(int place, std::string& extension);
