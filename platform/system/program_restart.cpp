/*
 * Replaces the process with a fresh run of the program. KeepProgramArguments must run first, from
 * main, to store argv. RestartProgram later execs /proc/self/exe, or the hook's program, with
 * those strings, after marking inherited descriptors close-on-exec.
 */
#include "platform/system/program_restart.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& KeptArguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

// Marks every descriptor above standard error close-on-exec, so that the new
// run inherits none of our files, sockets or the audio device.
void CloseDescriptorsOnExec() {
  // The fast path marks every descriptor from 3 up in one call. Where close_range fails, each
  // descriptor below the open-files limit (65536 when it is unlimited or unknown) is marked one by
  // one.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  rlimit limit{};
  const rlim_t last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                          ? limit.rlim_cur
                          : 65536;
  for (rlim_t fd = 3; fd < last; ++fd) {
    const int flags = fcntl(static_cast<int>(fd), F_GETFD);
    if (flags >= 0) (void)fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
  }
}

}  // namespace

void KeepProgramArguments(int argc, const char* const* argv) {
  std::vector<std::string>& kept = KeptArguments();
  kept.clear();
  for (int i = 0; i < argc; ++i) kept.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

void RestartProgram() {
  const char* hook = std::getenv("ZARK_RESTART_PROGRAM");
  const std::string program = hook != nullptr && hook[0] != '\0' ? hook : "/proc/self/exe";
  std::vector<std::string> arguments = KeptArguments();
  // With no kept arguments, the program path itself serves as argv[0].
  if (arguments.empty()) arguments.push_back(program);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  CloseDescriptorsOnExec();
  execv(program.c_str(), argv.data());
}
