// The download worker: the request, the body into the temporary file or
// memory, then the file put in place or the archive unpacked. It writes only
// its own record and files; the main thread takes over once `Finished` is set.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/settings_file.h"
#include "common/text_encoding.h"
#include "platform/files/file_replace.h"
#include "platform/files/files.h"
#include "platform/network/http_request.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "save/net_download.h"
#include "save/zip_unpack.h"

namespace {

constexpr const char* kUserAgent = "ZARKPLAYERAGENT";
constexpr int kTemporaryNameTries = 100;
constexpr std::size_t kCopyChunk = 1 << 16;

std::string FailedLine(const NetDownload& download) {
  return FormatText(TranslateTextUtf8(u"ファイル %s のダウンロードに失敗しました"),
                    {download.FileName});
}

std::string InterruptedLine(const NetDownload& download) {
  return FormatText(TranslateTextUtf8(u"ファイル %s のダウンロードが途中中断されてしまいました"),
                    {download.FileName});
}

void Fail(NetDownload& download, std::string line1 = {}, std::string line2 = {},
          std::string line3 = {}) {
  download.ErrorLines = {std::move(line1), std::move(line2), std::move(line3)};
  download.Status = -1;
}

HttpRequestOptions RequestFor(const NetDownload& download) {
  HttpRequestOptions options;
  options.url = download.Url;
  options.userAgent = kUserAgent;
  if (download.Proxy == "NO") {
    options.proxyMode = HttpProxyMode::kDirect;
  } else if (!download.Proxy.empty()) {
    options.proxyMode = HttpProxyMode::kNamed;
    options.proxy = download.Proxy + ":" + download.ProxyPort;
  }
  options.stallSeconds = gDownloadStallSeconds;
  if (download.PostRequest != 0) {
    options.post = true;
    options.contentType = "application/x-www-form-urlencoded";
    options.body = download.PostText;
    const std::size_t open = download.PostText.find("<<CONTENT>>");
    const std::size_t close = open == std::string::npos
                                  ? std::string::npos
                                  : download.PostText.find("<<CONTENT_END>>", open);
    if (close != std::string::npos) {
      const std::size_t typeStart = open + std::string_view("<<CONTENT>>").size();
      options.contentType = download.PostText.substr(typeStart, close - typeStart);
      options.body = download.PostText.substr(close + std::string_view("<<CONTENT_END>>").size());
    }
  }
  return options;
}

// Creates the temporary file, trying numbered names after the first. Only a
// new file is taken: a name already in the game folder (a link leading
// elsewhere, or a file that may share its contents with one) is passed over.
// A file left at the first name by an earlier download that never ended is
// removed first (a name removed takes nothing from a file it shares
// contents with); a link there stays, as it may not be ours, and so does a
// file another player started in the same folder holds while it downloads,
// or has just made. The new file is held the same way until it is deleted.
constexpr int kLeftoverAgeSeconds = 10;

int CreateTemporaryFile(NetDownload& download) {
  const std::string base = download.TempPath;
  (void)RemoveLeftoverFile(base, kLeftoverAgeSeconds);
  for (int attempt = 0; attempt <= kTemporaryNameTries; ++attempt) {
    const std::string path = attempt == 0 ? base : base + std::to_string(attempt);
    const int fd = CreateNewFileNoFollow(path);
    if (fd >= 0) {
      download.TempPath = path;
      download.TempHold = HoldWrittenFile(fd);
      return fd;
    }
  }
  return -1;
}

// The temporary file copied to the target, which appears only when whole.
bool PutInPlace(const std::string& from, const std::string& target) {
  StdioFile in = OpenStdioFile(from, "rb");
  if (!in) return false;
  StagedFile out;
  if (!out.Begin(target)) return false;
  std::vector<char> buffer(kCopyChunk);
  for (;;) {
    const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), in.get());
    if (read > 0 && !out.Write(buffer.data(), read)) return false;
    if (read < buffer.size()) break;
  }
  if (std::ferror(in.get()) != 0) return false;
  return out.Commit(true);
}

void RunDownload(NetDownload& download) {
  const bool keepFile = download.StringOnly == 0;
  int fd = -1;
  if (keepFile) {
    fd = CreateTemporaryFile(download);
    if (fd < 0) {
      const std::string tried = download.TempPath;
      download.TempPath.clear();
      Fail(download, TranslateTextUtf8(u"ネット接続エラー：一時ファイルが作成できませんでした"),
           TranslateTextUtf8(u"アクセス制限などの設定をご確認ください"), tried);
      return;
    }
  }

  std::string text;
  bool tooLong = false;
  bool writeFailed = false;
  std::int64_t limit = download.UnannouncedLimit;
  HttpCallbacks callbacks;
  callbacks.onResponse = [&](int status, long long length) {
    download.LastHttpStatus = status;
    if (status != 200) return false;
    // Nothing is sized from the announced length; it only bounds the body.
    download.TotalBytes = length < 0 ? kUnknownLength : length;
    if (length >= 0) limit = length;
    return true;
  };
  callbacks.onData = [&](const char* bytes, std::size_t size) {
    if (download.Cancel) return false;
    const std::int64_t received = download.ReceivedBytes + static_cast<std::int64_t>(size);
    if (received > limit) {
      tooLong = true;
      return false;
    }
    if (fd >= 0 && !WriteToFile(fd, bytes, size)) {
      writeFailed = true;
      return false;
    }
    if (download.ResultTarget > 0) text.append(bytes, size);
    download.ReceivedBytes = received;
    const int elapsed = MillisecondsBetween(download.StartClock, GetMillisecondClock()) / 1000;
    download.ElapsedSeconds = elapsed;
    const std::int64_t rate = received / std::max(elapsed, 1);
    download.BytesPerSecond = static_cast<int>(std::min<std::int64_t>(rate, INT32_MAX));
    const std::int64_t total = download.TotalBytes;
    if (total != kUnknownLength) {
      const std::int64_t remaining = (total - received) / std::max<std::int64_t>(rate, 1);
      download.RemainingSeconds = static_cast<int>(std::min<std::int64_t>(remaining, INT32_MAX));
    }
    return true;
  };
  callbacks.cancelled = [&] { return download.Cancel.load(); };

  download.LastHttpStatus = -1;
  const HttpResult result = PerformHttpRequest(RequestFor(download), callbacks);
  const bool closed = fd < 0 || CloseFileDescriptor(fd);
  if (download.Cancel) {
    Fail(download);
    return;
  }
  switch (result) {
    case HttpResult::kOk:
      break;
    case HttpResult::kFailed:
    case HttpResult::kTlsFailed:
      Fail(download, FailedLine(download), download.Url);
      return;
    case HttpResult::kInterrupted:
      Fail(download, InterruptedLine(download));
      return;
    case HttpResult::kStopped:
      if (tooLong || writeFailed) {
        Fail(download, InterruptedLine(download));
      } else {
        Fail(download);
      }
      return;
    case HttpResult::kBadUrl:
    case HttpResult::kConnectFailed:
    case HttpResult::kBadReply:
      Fail(download);
      return;
  }
  if (!closed) {
    Fail(download, InterruptedLine(download));
    return;
  }

  if (download.ResultTarget > 0) {
    text.resize(std::min(text.size(), text.find('\0')));
    download.ResultText =
        download.ConvertText != 0 ? CodePageToUtf8(text, download.Locale) : std::move(text);
  }
  if (!keepFile) {
    download.Status = 1;
    return;
  }

  const std::string& destination = download.DestinationPath;
  const bool toFolder =
      !destination.empty() && (destination.back() == '/' || destination.back() == '\\');
  const std::string target = toFolder ? destination + download.FileName : destination;

  if (download.ResultTarget == -5 || download.ResultTarget == -2) {
    (void)CreateFolder(destination);
    const ZipUnpackResult unpacked = ExtractZipToFolder(
        download.TempPath, toFolder ? destination : destination + "/", download.Locale);
    download.WrittenFiles = unpacked.writtenFiles;
    DropTemporaryFile(download);
    if (!unpacked.Complete()) {
      Fail(download, FailedLine(download),
           unpacked.opened ? unpacked.badEntry + " : " + unpacked.reason
                           : download.FileName + " : not a readable zip archive",
           download.Url);
      return;
    }
    download.Status = 1;
    return;
  }

  const bool placed = PutInPlace(download.TempPath, target);
  if (placed) download.WrittenFiles.push_back(target);
  DropTemporaryFile(download);
  if (!placed) {
    Fail(download,
         TranslateTextUtf8(u"[ダウンロード] ファイルがダウンロードできませんでした。"
                           u"以下のファイルが読み取り専用になっていないかご確認下さい。"),
         target);
    return;
  }
  download.Status = 1;
}

}  // namespace

void DownloadWorker(NetDownload& download) {
  RunDownload(download);
  download.Finished.store(true, std::memory_order_release);
}
