// What a reader of a whole data file tells its loader and the tools.
#pragma once

#include <string>

struct DataFileReadResult {
  bool ok = false;
  bool opened = false;  // the file was found and read into memory
  std::string failure;  // why it failed, for developers and tools; empty when ok
  // The header marks the file's texts as UTF-8 (else they are in the game's
  // code page); what a reader keeps as stored is in the same encoding.
  bool utf8 = false;
};
