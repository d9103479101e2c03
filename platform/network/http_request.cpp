/*
 * Carries out one HTTP or HTTPS request through libcurl, which is opened and bound by name on
 * first use and then shared by every request. PerformHttpRequest builds an easy handle for each
 * call, sets its options and header list, and runs it to the end on the calling thread. libcurl
 * calls OnBody for each piece of the body and OnProgress now and then; both reach the caller's
 * callbacks through a Transfer on the stack. DeliverResponse reports the status and length once,
 * at the first body piece or at the end of a request with no body, and ResultOf turns the libcurl
 * code into an HttpResult.
 */
#include "platform/network/http_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/system/shared_library.h"

namespace {

// libcurl and the libraries it needs are loaded with the first request, not
// at start-up: few games download anything.
#define ZARK_CURL_ENTRY_POINTS(X) \
  X(curl_easy_cleanup)            \
  X(curl_easy_getinfo)            \
  X(curl_easy_init)               \
  X(curl_easy_perform)            \
  X(curl_easy_setopt)             \
  X(curl_global_init)             \
  X(curl_slist_append)            \
  X(curl_slist_free_all)

// One function pointer for each listed entry point, typed as the libcurl declaration of the same
// name and null until bound.
struct CurlLibrary {
#define ZARK_CURL_MEMBER(name) decltype(&::name) name = nullptr;
  ZARK_CURL_ENTRY_POINTS(ZARK_CURL_MEMBER)
#undef ZARK_CURL_MEMBER
};

CurlLibrary gCurl;
// Whether the library was loaded, bound and set up.
bool gCurlReady = false;

// Opens the library, binds every listed entry point and runs libcurl's global setup. Any failure
// gives false, which leaves gCurlReady false, so every request then returns kFailed.
bool LoadCurl() {
  void* library = OpenSharedLibrary("libcurl.so.4");
  if (library == nullptr) return false;
#define ZARK_CURL_BIND(name) \
  if (!BindSharedSymbol({&library, 1}, #name, gCurl.name)) return false;
  ZARK_CURL_ENTRY_POINTS(ZARK_CURL_BIND)
#undef ZARK_CURL_BIND
  return gCurl.curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

// State of one request, reached by the libcurl callbacks through their context pointer.
// responseSeen keeps the response report to a single call, and stopped marks an end that a
// callback chose.
struct Transfer {
  CURL* curl = nullptr;
  const HttpCallbacks* callbacks = nullptr;
  bool responseSeen = false;
  bool stopped = false;
};

// Reads the final response's status and announced length and passes them to onResponse; when there
// is no onResponse, the request goes on.
bool DeliverResponse(Transfer& transfer) {
  transfer.responseSeen = true;
  long status = 0;
  curl_off_t length = -1;
  gCurl.curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
  gCurl.curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // libcurl gives -1 when no length was sent; any negative value is reported as -1.
  if (length < 0) length = -1;
  if (!transfer.callbacks->onResponse) return true;
  return transfer.callbacks->onResponse(static_cast<int>(status), static_cast<long long>(length));
}

// libcurl's write callback receives size times count bytes. Returning anything other than that
// count makes libcurl end the transfer with a write error.
std::size_t OnBody(char* bytes, std::size_t size, std::size_t count, void* context) {
  Transfer& transfer = *static_cast<Transfer*>(context);
  const std::size_t total = size * count;
  // Bodies of redirects are not delivered, so the first piece belongs to
  // the final response.
  if (!transfer.responseSeen && !DeliverResponse(transfer)) {
    transfer.stopped = true;
    return CURL_WRITEFUNC_ERROR;
  }
  if (transfer.callbacks->onData && !transfer.callbacks->onData(bytes, total)) {
    transfer.stopped = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return total;
}

// libcurl's transfer-info callback, which is called even while no data flows; a nonzero return
// aborts the transfer.
int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer& transfer = *static_cast<Transfer*>(context);
  if (transfer.callbacks->cancelled && transfer.callbacks->cancelled()) {
    transfer.stopped = true;
    return 1;
  }
  return 0;
}

// stopped is checked before the code, so an end chosen by a callback is kStopped whatever libcurl
// reported.
HttpResult ResultOf(CURLcode code, const Transfer& transfer) {
  if (transfer.stopped) return HttpResult::kStopped;
  switch (code) {
    case CURLE_OK:
      return HttpResult::kOk;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_TOO_MANY_REDIRECTS:
      return HttpResult::kBadUrl;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return HttpResult::kConnectFailed;
    case CURLE_OPERATION_TIMEDOUT:
      // A server that fell silent within its response broke it off.
      return transfer.responseSeen ? HttpResult::kInterrupted : HttpResult::kConnectFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return HttpResult::kTlsFailed;
    case CURLE_WEIRD_SERVER_REPLY:
      return HttpResult::kBadReply;
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR:
      return HttpResult::kStopped;
    default:
      return HttpResult::kInterrupted;
  }
}

}  // namespace

// call_once loads the library exactly once, even when several threads race to it; a failed load is
// not retried.
void PrepareHttp() {
  static std::once_flag once;
  std::call_once(once, [] { gCurlReady = LoadCurl(); });
}

HttpResult PerformHttpRequest(const HttpRequestOptions& options, const HttpCallbacks& callbacks) {
  PrepareHttp();
  if (!gCurlReady) return HttpResult::kFailed;
  Transfer transfer;
  transfer.callbacks = &callbacks;
  transfer.curl = gCurl.curl_easy_init();
  if (transfer.curl == nullptr) return HttpResult::kFailed;
  CURL* curl = transfer.curl;

  gCurl.curl_easy_setopt(curl, CURLOPT_URL, options.url.c_str());
  // Only http and https are allowed, for the URL and for every redirect target; any other scheme
  // ends as CURLE_UNSUPPORTED_PROTOCOL, which becomes kBadUrl.
  gCurl.curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  gCurl.curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  gCurl.curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  gCurl.curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
  // Keeps libcurl from using signals for its timeouts, as it needs when it runs off the main
  // thread.
  gCurl.curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A stall of 0 or less becomes 1 second. The same value limits the connect time and, with the 1
  // byte per second speed limit, the time the transfer may go without data; at 60 the request
  // gives up after a minute of silence.
  const long stall = std::max(options.stallSeconds, 1);
  gCurl.curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, stall);
  gCurl.curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  gCurl.curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stall);
  gCurl.curl_easy_setopt(curl, CURLOPT_USERAGENT, options.userAgent.c_str());
  // Full verification is libcurl's default; it is set here so that no
  // later change of defaults can loosen it.
  gCurl.curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  gCurl.curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // When it is set and not empty, the named file replaces the default certificate store.
  if (const char* caFile = std::getenv("ZARK_HTTPS_CA_FILE"); caFile != nullptr && *caFile) {
    gCurl.curl_easy_setopt(curl, CURLOPT_CAINFO, caFile);
  }
  switch (options.proxyMode) {
    case HttpProxyMode::kDirect:
      // An empty proxy turns the proxy off, and a no-proxy list that matches every host keeps the
      // proxy environment variables from applying.
      gCurl.curl_easy_setopt(curl, CURLOPT_PROXY, "");
      gCurl.curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
      break;
    case HttpProxyMode::kNamed:
      gCurl.curl_easy_setopt(curl, CURLOPT_PROXY, options.proxy.c_str());
      break;
    // Nothing is set, so libcurl's own use of the proxy environment variables applies.
    case HttpProxyMode::kSystem:
      break;
  }

  curl_slist* headers = nullptr;
  const std::string contentType = "Content-Type: " + options.contentType;
  if (options.post) {
    headers = gCurl.curl_slist_append(headers, contentType.c_str());
    gCurl.curl_easy_setopt(curl, CURLOPT_POST, 1L);
    gCurl.curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                           static_cast<curl_off_t>(options.body.size()));
    // POSTFIELDS is not copied, so options.body must stay unchanged until perform returns. The
    // explicit size also allows an empty body.
    gCurl.curl_easy_setopt(curl, CURLOPT_POSTFIELDS, options.body.data());
  } else {
    headers = gCurl.curl_slist_append(headers, "Accept: */*");
  }
  // Reload every time, never from a cache on the way.
  headers = gCurl.curl_slist_append(headers, "Cache-Control: no-cache");
  headers = gCurl.curl_slist_append(headers, "Pragma: no-cache");
  gCurl.curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  gCurl.curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  gCurl.curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // Progress calls are off by default; turning them on is what lets OnProgress cancel the
  // transfer.
  gCurl.curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  gCurl.curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  gCurl.curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

  const CURLcode code = gCurl.curl_easy_perform(curl);
  HttpResult result = ResultOf(code, transfer);
  // An empty body never reaches the body callback.
  if (result == HttpResult::kOk && !transfer.responseSeen && !DeliverResponse(transfer)) {
    result = HttpResult::kStopped;
  }
  // The header list is freed only after perform, because perform reads it.
  gCurl.curl_slist_free_all(headers);
  gCurl.curl_easy_cleanup(curl);
  return result;
}
