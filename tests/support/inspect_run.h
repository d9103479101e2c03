// Runs the built zark-inspect with the given words (already quoted for the
// shell), capturing what it prints into files of `dir`.
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

namespace zark::test {

struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

ToolRun RunInspect(const TempDir& dir, const std::string& words);

// U+FFFD in UTF-8: what a dump shows for bytes that are no character.
inline const std::string kReplacement = "\xEF\xBF\xBD";

}  // namespace zark::test
