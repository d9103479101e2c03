// One HTTP or HTTPS request, carried out on the calling thread (the download
// worker). HTTPS is verified in full against the system's certificate store:
// chain, host name and dates; a failed check fails the request.
//
// Test hook: ZARK_HTTPS_CA_FILE names a PEM file of certificates trusted in
// place of the system store.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

enum class HttpProxyMode {
  kDirect,  // no proxy for any host
  kNamed,   // the proxy in `proxy` ("host:port")
  kSystem,  // the system's configuration (the proxy environment variables)
};

struct HttpRequestOptions {
  std::string url;
  bool post = false;
  // Sent as "Content-Type: " with a POST.
  std::string contentType;
  std::string body;
  HttpProxyMode proxyMode = HttpProxyMode::kSystem;
  std::string proxy;
  std::string userAgent;
  int maxRedirects = 10;
  // A server that sends nothing for this many seconds, while the connection
  // is made or within the response, ends the request (kConnectFailed before
  // a response, kInterrupted within one).
  int stallSeconds = 60;
};

struct HttpCallbacks {
  // Once, with the final response's status and its announced length (-1
  // when none was sent), before its first body bytes. A body longer than its
  // announced length is cut there: what follows belongs to no response.
  // false stops the request.
  std::function<bool(int status, long long contentLength)> onResponse;
  // Each piece of the body; false stops the request.
  std::function<bool(const char* bytes, std::size_t size)> onData;
  // Asked now and then, also while the server is silent; true cancels.
  std::function<bool()> cancelled;
};

enum class HttpResult {
  kOk,             // the whole response arrived
  kBadUrl,         // not an http or https URL, or malformed
  kConnectFailed,  // the host was not found or not reached, or it refused
  kTlsFailed,      // the server's certificate did not pass the checks
  kInterrupted,    // the connection broke or the body was cut short
  kBadReply,       // the reply could not be read as HTTP (a negative length)
  kStopped,        // a callback stopped it, or it was cancelled
  kFailed,         // the library could not be set up
};

// Call once on the main thread before the first request from any thread.
void PrepareHttp();

// Carries out the request. Redirects to http and https are followed up to
// `maxRedirects`; nothing is cached.
HttpResult PerformHttpRequest(const HttpRequestOptions& options, const HttpCallbacks& callbacks);
