// "dump" of a database: "<base>.dat" with its ".project" file beside it.
#pragma once

#include <string>
#include <string_view>

#include "tools/inspect/dump_output.h"

// Whether the name is one of the databases' files (".dat" or ".project" of
// "DataBase", "CDataBase" or "SysDataBase", letter case ignored).
bool IsDatabaseFileName(std::string_view fileName);

// Reads the database whose ".dat" or ".project" file `path` names and writes
// its types: names, field names, codes and defaults, data names and every
// cell. False, with the reader's error, when either file cannot be read.
bool DumpDatabase(std::string_view path, DumpOutput& output, std::string& error);
