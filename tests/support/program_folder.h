// Points ProgramFolder (common/paths.h) at a test's own folder while
// the object lives, through its test hook.
#pragma once

#include <cstdlib>
#include <string>

namespace zark::test {

class ScopedProgramFolder {
 public:
  explicit ScopedProgramFolder(const std::string& folder) {
    setenv("ZARK_PROGRAM_FOLDER", folder.c_str(), 1);
  }
  ~ScopedProgramFolder() { unsetenv("ZARK_PROGRAM_FOLDER"); }
  ScopedProgramFolder(const ScopedProgramFolder&) = delete;
  ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;
};

}  // namespace zark::test
