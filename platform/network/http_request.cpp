#include "platform/network/http_request.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

namespace {

struct Transfer {
  CURL* curl = nullptr;
  const HttpCallbacks* callbacks = nullptr;
  bool responseSeen = false;
  bool stopped = false;
};

bool DeliverResponse(Transfer& transfer) {
  transfer.responseSeen = true;
  long status = 0;
  curl_off_t length = -1;
  curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (length < 0) length = -1;
  if (!transfer.callbacks->onResponse) return true;
  return transfer.callbacks->onResponse(static_cast<int>(status), static_cast<long long>(length));
}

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

int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer& transfer = *static_cast<Transfer*>(context);
  if (transfer.callbacks->cancelled && transfer.callbacks->cancelled()) {
    transfer.stopped = true;
    return 1;
  }
  return 0;
}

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
    case CURLE_OPERATION_TIMEDOUT:
      return HttpResult::kConnectFailed;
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

void PrepareHttp() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResult PerformHttpRequest(const HttpRequestOptions& options, const HttpCallbacks& callbacks) {
  PrepareHttp();
  Transfer transfer;
  transfer.callbacks = &callbacks;
  transfer.curl = curl_easy_init();
  if (transfer.curl == nullptr) return HttpResult::kFailed;
  CURL* curl = transfer.curl;

  curl_easy_setopt(curl, CURLOPT_URL, options.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, options.userAgent.c_str());
  // Full verification is libcurl's default; it is set here so that no
  // later change of defaults can loosen it.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* caFile = std::getenv("ZARK_HTTPS_CA_FILE"); caFile != nullptr && *caFile) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile);
  }
  switch (options.proxyMode) {
    case HttpProxyMode::kDirect:
      curl_easy_setopt(curl, CURLOPT_PROXY, "");
      curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
      break;
    case HttpProxyMode::kNamed:
      curl_easy_setopt(curl, CURLOPT_PROXY, options.proxy.c_str());
      break;
    case HttpProxyMode::kSystem:
      break;
  }

  curl_slist* headers = nullptr;
  const std::string contentType = "Content-Type: " + options.contentType;
  if (options.post) {
    headers = curl_slist_append(headers, contentType.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(options.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, options.body.data());
  } else {
    headers = curl_slist_append(headers, "Accept: */*");
  }
  // Reload every time, never from a cache on the way.
  headers = curl_slist_append(headers, "Cache-Control: no-cache");
  headers = curl_slist_append(headers, "Pragma: no-cache");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

  const CURLcode code = curl_easy_perform(curl);
  HttpResult result = ResultOf(code, transfer);
  // An empty body never reaches the body callback.
  if (result == HttpResult::kOk && !transfer.responseSeen && !DeliverResponse(transfer)) {
    result = HttpResult::kStopped;
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return result;
}
