/*
 * Runs zark-inspect through the shell with stdout and stderr sent to "out.txt" and "err.txt" in
 * `dir`, then reads both back. The exit code is -1 when the tool did not exit normally.
 */
#include "tests/support/inspect_run.h"

#include <sys/wait.h>

#include <cstdlib>

namespace zark::test {

ToolRun RunInspect(const TempDir& dir, const std::string& words) {
  const std::string command = std::string("'") + ZARK_BINARY_DIR "/tools/zark-inspect' " + words +
                              " >'" + dir.Text() + "out.txt' 2>'" + dir.Text() + "err.txt'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.Read("out.txt"), dir.Read("err.txt")};
}

}  // namespace zark::test
