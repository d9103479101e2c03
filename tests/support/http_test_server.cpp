/*
 * Starts the Python test server as a child process linked by two pipes. The child's stdin and
 * stdout are the pipes. The parent reads the child's first line as the port and keeps the write
 * end of the child's stdin. The destructor closes that end so the server stops, waits for it about
 * two seconds, and kills it if it is still running. Any failure to start leaves the port at 0.
 */
#include "tests/support/http_test_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace zark::test {

HttpTestServer::HttpTestServer(const std::string& root, const std::string& certificate,
                               const std::string& key)
    : https_(!certificate.empty()) {
  int toServer[2];
  int fromServer[2];
  // On a pipe failure the object keeps pid -1 and port 0, and the destructor does nothing.
  if (pipe(toServer) != 0) return;
  if (pipe(fromServer) != 0) {
    close(toServer[0]);
    close(toServer[1]);
    return;
  }
  // The system's interpreter when there is one: a version manager's shim in
  // front of it on the path takes seconds to start, per server.
  const char* const python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  std::vector<std::string> args = {python, ZARK_SOURCE_DIR "/tests/support/http_test_server.py",
                                   "--root", root};
  if (https_) args.insert(args.end(), {"--cert", certificate, "--key", key});
  // If fork fails, pid_ is -1. The parent closes its write end of the output pipe, the read then
  // sees end-of-file, and the port stays 0.
  pid_ = fork();
  if (pid_ == 0) {
    // The child's stdin becomes the parent's pipe and its stdout the pipe the parent reads the
    // port from.
    dup2(toServer[0], 0);
    dup2(fromServer[1], 1);
    close(toServer[1]);
    close(fromServer[0]);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp(python, argv.data());
    // If exec fails the child exits with 127. Its write end then closes, the parent reads
    // end-of-file, and the port is 0.
    _exit(127);
  }
  // Closing the parent's copies of the child's ends lets the read below see end-of-file once the
  // child ends, and lets the server see its input close when input_ closes.
  close(toServer[0]);
  close(fromServer[1]);
  input_ = toServer[1];
  std::string line;
  char c = 0;
  while (read(fromServer[0], &c, 1) == 1 && c != '\n') line += c;
  close(fromServer[0]);
  // An empty or non-numeric line gives 0 from atoi.
  port_ = std::atoi(line.c_str());
}

HttpTestServer::~HttpTestServer() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) {
    int status = 0;
    // The server ends when its input closes; a stuck one is stopped.
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) return;
      usleep(20000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
}

std::string HttpTestServer::Url(std::string_view path) const {
  return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
         std::string(path);
}

bool MakeTestCertificate(const std::string& certificatePath, const std::string& keyPath,
                         const std::string& altName) {
  // Writes an unencrypted key (-nodes) and a certificate valid for two days. Both paths are
  // wrapped in single quotes for the shell, and all output is discarded.
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=zark-test -addext "
      "subjectAltName=" +
      altName + " -keyout '" + keyPath + "' -out '" + certificatePath + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace zark::test
