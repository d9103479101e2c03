// The error log "Game_ErrorLog.txt" and the text-file writer with its
// write-error box. The log lies in the current folder, which start-up keeps
// at the game folder; it holds the reports of the current run only, as
// start-up deletes it. Files are written in Windows text mode: every LF byte
// goes to disk as CR LF, so each "\r\n" line end becomes CR CR LF.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kErrorLogFileName = "Game_ErrorLog.txt";

// Removes the error log; a missing file is no error.
void DeleteErrorLog();

// Appends the text (UTF-8, no byte-order mark) and "\r\n" to the error log.
// A log that cannot be opened for appending is deleted and created anew; when
// even that fails the line is dropped, silently.
void AppendErrorLog(std::string_view text);

// Writes the text, up to its first zero byte, to the file at `path`, emptying
// it first. When the file cannot be opened or written, shows the write-error
// box naming the path and returns false.
[[nodiscard]] bool ShowWriteError(std::string_view text, const std::string& path);
