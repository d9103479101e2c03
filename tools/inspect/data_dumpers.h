// The data files that "zark-inspect dump" can show, one dumper per kind. A
// new kind adds its dumper function here and a row to the table in
// dump_command.cpp.
#pragma once

#include <string>
#include <string_view>

#include "tools/inspect/dump_output.h"

// Reads the file at `path` with the player's own reader and writes every
// field. False, with the reader's error in `error`, when it cannot be read.
using DataFileDumpFunction = bool (*)(std::string_view path, DumpOutput& output,
                                      std::string& error);

struct DataFileDumper {
  std::string_view kind;  // shown as the file's kind
  // Whether a file of this name is of this kind (letter case ignored).
  bool (*accepts)(std::string_view fileName);
  // Where a game folder keeps it; empty for files a folder dump does not look for.
  std::string_view pathInGameFolder;
  DataFileDumpFunction dump;
};

// "Game.dat": the basic game information.
bool DumpGameDat(std::string_view path, DumpOutput& output, std::string& error);
