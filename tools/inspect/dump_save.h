// "dump" of a save file: its header and every part, read by the player's own
// readers the way a save is read into the save cache, and judged as the
// loader judges it (markers, header, parts, trailing bytes, check byte).
//
// The dump only reads: unlike the loader it never renames, rewrites or
// moves a save, damaged or from another game, and it shows nothing of the
// running game's (the variable database's names and later fields come from
// the game's ".project" file, so the dump shows the types the save holds).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/inspect/dump_output.h"

// A file named "*.sav", or one the player set aside: "*.sav.broken" or
// "*.sav.anotherGame", each perhaps followed by "x"s (letter case ignored).
bool IsSaveFileName(std::string_view fileName);

// Reads the file at `path` and dumps it (DumpSaveBytes).
bool DumpSaveFile(std::string_view path, DumpOutput& output, std::string& error);

// Dumps the bytes of a save file as read from `path`. False, with what is
// wrong in `error` and nothing written, when the loader would refuse the
// save: damaged ("the save is damaged: ..."), or made by a newer player.
// The checks run in the loader's order (save/save_file.h). The title is
// judged against that of the game read into gBasicInfo, if one was: another
// game's save, which the loader sets aside, is judged on as its own game's
// loader would judge it, and dumped with "anotherGame" in its header (or
// refused with that said first).
bool DumpSaveBytes(std::vector<std::uint8_t> bytes, std::string_view path, DumpOutput& output,
                   std::string& error);
