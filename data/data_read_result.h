// What a reader of a whole data file tells its loader and the tools.
#pragma once

#include <string>

struct DataFileReadResult {
  bool ok = false;
  bool opened = false;  // the file was found and read into memory
  std::string failure;  // why it failed, for developers and tools; empty when ok
};
