// What happens to a data or save file whose checksum does not match: it is
// set aside under a new name, the player is told, and the program ends.
#pragma once

#include <string>
#include <string_view>

// Renames, reports and ends, in that order:
//   1. RenameDamagedFile(fileName);
//   2. the catalogue text of the damaged-file message, with `fileName` (as
//      it was before the rename), through the shell's error report as its
//      only line, pending save files written first;
//   3. the shell's program end with exit code 1.
// Returns only when the shell installed no program end (tools, tests, fuzz
// targets); the caller then fails.
void HandleDamagedDataFile(std::string_view fileName);

// Whether RenameDamagedFile renames at all (true unless turned off). A tool
// that only reads (the inspector) turns it off: a damaged file is reported
// and keeps its name.
void SetDamagedFilesRenamed(bool renamed);

// How many names RenameDamagedFile tries before it gives up.
inline constexpr int kDamagedFileRenameAttempts = 100;

// Renames the file to its name followed by the suffix (".broken" unless
// another is given), or, while that name is taken, followed by the suffix
// and one more "x" per try. The rename never
// replaces an existing file, so an older ".broken" file is kept. Gives the
// new name, or the empty text when nothing was renamed: an empty name (bytes
// that came from no file), a file that is not on disk (one served from an
// archive), renaming turned off, or kDamagedFileRenameAttempts refusals.
std::string RenameDamagedFile(std::string_view fileName, std::string_view suffix = ".broken");
