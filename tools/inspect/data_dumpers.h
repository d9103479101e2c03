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
// "CommonEvent.dat": every common event with its commands.
bool DumpCommonEvents(std::string_view path, DumpOutput& output, std::string& error);
// A ".common" file: its common events, as an insert at index 0 reads them.
bool IsCommonFileName(std::string_view fileName);
bool DumpCommonFile(std::string_view path, DumpOutput& output, std::string& error);
// A map file: header, layer sizes, events with their pages and commands.
// Map files have no fixed name (the system database names them); the dump
// takes a file whose name ends in ".mps" or holds "map" for one, letter case
// ignored.
bool IsMapFileName(std::string_view fileName);
bool DumpMapFile(std::string_view path, DumpOutput& output, std::string& error);
// "TileSetData.dat": every tileset.
bool DumpTileSets(std::string_view path, DumpOutput& output, std::string& error);
