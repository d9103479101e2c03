#include "platform/system/open_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's path, searched in PATH much as execvp does; empty when there
// is none.
// Looked up here, before forking, since the forked child may only make
// async-signal-safe calls.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  const char* env = std::getenv("PATH");
  const std::string_view path = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string_view::npos) end = path.size();
    // An empty entry would mean the current folder, which is the game's
    // folder: a game must not be able to supply the opener, so it is skipped.
    if (end > start) {
      std::string candidate(path.substr(start, end - start));
      candidate.append("/").append(name);
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

void ReportErrorAndExit(int fd, int code) {
  const int error = errno;
  [[maybe_unused]] const ssize_t written = write(fd, &error, sizeof error);
  _exit(code);
}

}  // namespace

bool OpenWithAssociatedProgram(std::string_view target) {
  if (target.empty() || target.find('\0') != std::string_view::npos) return false;
  const char* hook = std::getenv("ZARK_OPEN_PROGRAM");
  const std::string name = hook != nullptr && hook[0] != '\0' ? hook : "xdg-open";
  const std::string program = FindProgram(name);
  if (program.empty()) return false;
  std::string argument(target);
  if (argument.front() == '-') argument.insert(0, "./");
  char* argv[] = {const_cast<char*>(name.c_str()), argument.data(), nullptr};

  // The opener is started by a short-lived middle child, so it is reparented
  // to init and never left as a zombie of ours, and we need not wait for it.
  // A close-on-exec pipe tells whether the exec happened: it reaches its end
  // with no bytes when it did, and carries errno when a step failed.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t middle = fork();
  if (middle < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (middle == 0) {
    close(fds[0]);
    setsid();  // out of our process group: a Ctrl+C to the game spares the opener
    const pid_t opener = fork();
    if (opener < 0) ReportErrorAndExit(fds[1], 1);
    if (opener > 0) _exit(0);
    execve(program.c_str(), argv, environ);
    ReportErrorAndExit(fds[1], 127);
  }
  close(fds[1]);
  while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got = 0;
  do {
    got = read(fds[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(fds[0]);
  return got == 0;
}
