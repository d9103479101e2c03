// Runs tests/support/http_test_server.py for the download tests: a local
// server on 127.0.0.1 only, at a port the system picks. The server ends when
// the object goes away.
#pragma once

#include <sys/types.h>
#include <string>
#include <string_view>

namespace zark::test {

class HttpTestServer {
 public:
  // Serves plain HTTP, or HTTPS with the given PEM certificate and key.
  // `root` is the folder that "/file/..." paths read from.
  explicit HttpTestServer(const std::string& root = ".", const std::string& certificate = "",
                          const std::string& key = "");
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // 0 when the server did not start.
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" (or https) followed by `path`.
  std::string Url(std::string_view path) const;

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int port_ = 0;
  bool https_ = false;
};

// Writes a self-signed certificate, usable as its own authority, for the
// subject alternative name `altName` ("IP:127.0.0.1", "DNS:example.invalid")
// with the openssl tool. false when it fails.
bool MakeTestCertificate(const std::string& certificatePath, const std::string& keyPath,
                         const std::string& altName);

}  // namespace zark::test
