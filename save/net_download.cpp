#include "save/net_download.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/int_range.h"
#include "common/paths.h"
#include "common/settings_file.h"
#include "common/string_utils.h"
#include "common/text_encoding.h"
#include "interpreter/shell_services.h"
#include "platform/files/file_replace.h"
#include "platform/files/files.h"
#include "platform/files/symbolic_links.h"
#include "platform/network/http_request.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "presentation/text_compiler.h"

NetDownload gNetDownload;
int gDownloadStallSeconds = 60;

namespace {

// The file-name field holds 2559 bytes with its terminating zero.
constexpr std::size_t kMaxFileNameBytes = 2558;

DownloadTextStore gTextStore = nullptr;

// The name joins the game folder for the temporary file and, for a folder
// destination, for the target: it must stay one plain component. Dots inside
// a name ("v1..2.zip") are part of it; only "." and ".." name a folder.
bool IsUsableFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= kMaxFileNameBytes &&
         name.find_first_of("\\:") == std::string::npos;
}

// The part after the URL's last "/" (one at position 0 does not count);
// "index.htm" for a URL that ends with "/". Empty when there is none.
std::string FileNameOfUrl(const std::string& url) {
  const std::string address = url.substr(0, url.find('?'));
  const std::size_t slash = address.rfind('/');
  if (slash == std::string::npos || slash == 0) return {};
  if (slash + 1 == address.size()) return "index.htm";
  return address.substr(slash + 1);
}

void CreateDestinationFolders(const std::string& destination) {
  const std::string slashed = ReplaceAll(destination, "\\", "/");
  std::string path = gGameFolder;
  std::size_t start = 0;
  for (std::size_t slash = slashed.find('/'); slash != std::string::npos;
       slash = slashed.find('/', start)) {
    path += slashed.substr(start, slash - start) + "/";
    start = slash + 1;
    while (path.find("//") != std::string::npos) path = ReplaceAll(path, "//", "/");
    (void)CreateFolder(path);
  }
}

void ClearWaiter(NetDownload& download) {
  if (download.WaitFlag != nullptr) *download.WaitFlag = 0;
  download.WaitFlag = nullptr;
}

}  // namespace

NetDownload::~NetDownload() {
  if (Worker.joinable()) {
    Cancel = true;
    Worker.join();
  }
}

namespace {

// Downloaded files may replace images the game shows or keeps: pictures
// load them again, as after a screenshot over a file.
void ReleaseReplacedImages(std::vector<std::string>& written) {
  for (const std::string& path : written) {
    if (path.starts_with(gGameFolder)) ReleaseWrittenGameFile(path.substr(gGameFolder.size()));
  }
  written.clear();
}

}  // namespace

bool StartDownload(const std::string& url, const std::string& destination, bool stringOnly,
                   int resultTarget, int* waitFlag, bool postRequest, const std::string& postText,
                   bool convertText) {
  NetDownload& download = gNetDownload;
  if (download.Busy != 0) return false;
  download.Busy = 1;
  if (waitFlag != nullptr) {
    download.WaitFlag = waitFlag;
    *waitFlag = 1;
  }
  download.StringOnly = stringOnly ? 1 : 0;
  download.Url = url;
  download.PostRequest = postRequest ? 1 : 0;
  download.PostText = postText;
  download.ConvertText = convertText ? 1 : 0;
  download.TempPath.clear();

  if (destination.find(':') != std::string::npos || destination.find("..") != std::string::npos ||
      !LinksStayInGameFolder(destination)) {
    if (gTestPlay == 1) {
      ReportError(
          TranslateTextUtf8(
              u"[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"),
          TranslateTextUtf8(
              u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
          ProcessingLocationText());
    }
    FinishDownload("", "", "");
    return true;
  }

  download.FileName = FileNameOfUrl(url);
  // The URL went out in the game's code page (unless the game asked for
  // UTF-8); the file is named in UTF-8, as every path here is.
  if (!IsValidUtf8(download.FileName.c_str())) {
    download.FileName = CodePageToUtf8(download.FileName, GameLocale());
  }
  if (!IsUsableFileName(download.FileName)) {
    FinishDownload(TranslateTextUtf8(u"URLにファイル名が指定されていません"),
                   FormatText("URL : %s", {url}), "");
    return false;
  }

  CreateDestinationFolders(destination);
  std::string path = gGameFolder + destination;
  while (path.find("//") != std::string::npos) path = ReplaceAll(path, "//", "/");
  download.DestinationPath = path;
  download.GameFolder = gGameFolder;
  download.Locale = std::string(GameLocale());
  download.Proxy = gProxy;
  download.ProxyPort = gProxyPort;
  download.ResultTarget = resultTarget;
  download.StartClock = GetMillisecondClock();
  download.ReceivedBytes = 0;
  download.TotalBytes = 0;
  download.BytesPerSecond = 0;
  download.ElapsedSeconds = 0;
  download.RemainingSeconds = 0;
  download.ResultText.clear();

  download.TempPath = download.GameFolder + download.FileName + "_tmp";
  download.WrittenFiles.clear();
  download.Status = 0;
  download.ErrorLines = {};
  download.Finished = false;
  download.Cancel = false;
  PrepareHttp();
  download.Worker = std::thread(DownloadWorker, std::ref(download));
  return true;
}

void PollDownload() {
  NetDownload& download = gNetDownload;
  const std::int64_t total = download.TotalBytes;
  // The system values are int32; a body past 2 GiB shows as the largest.
  download.Shown = {
      ClampToInt32(download.ReceivedBytes), total == kUnknownLength ? -1 : ClampToInt32(total),
      download.BytesPerSecond.load(),       download.ElapsedSeconds.load(),
      download.RemainingSeconds.load(),     download.Status.load()};
  if (download.Busy == 0) return;
  gAppState.downloadValue = download.LastHttpStatus;
  // Nothing the worker writes is read before it says it has finished.
  if (!download.Worker.joinable() || !download.Finished.load(std::memory_order_acquire)) return;
  download.Worker.join();
  gAppState.downloadValue = download.LastHttpStatus;
  ReleaseReplacedImages(download.WrittenFiles);
  if (download.Status == -1) {
    const std::array<std::string, 3> lines = download.ErrorLines;
    FinishDownload(lines[0], lines[1], lines[2]);
    return;
  }
  if (download.ResultTarget > 0 && gTextStore != nullptr) {
    gTextStore(download.ResultTarget,
               CompileDownloadText(download.ResultText, download.CallerContext),
               download.CallerContext);
  }
  download.ResultText.clear();
  download.Busy = 0;
  ClearWaiter(download);
}

void FinishDownload(const std::string& line1, const std::string& line2, const std::string& line3) {
  NetDownload& download = gNetDownload;
  if (!line1.empty() || !line2.empty() || !line3.empty()) ReportError(line1, line2, line3, true);
  download.ResultText.clear();
  DropTemporaryFile(download);
  download.TotalBytes = -1;
  download.ReceivedBytes = -1;
  download.Status = -1;
  download.Busy = 0;
  ClearWaiter(download);
}

void DropTemporaryFile(NetDownload& download) {
  if (download.StringOnly == 0 && !download.TempPath.empty()) {
    (void)DeleteFile(download.TempPath);
  }
  download.TempPath.clear();
  // Let go only once the file is gone: another player's download could
  // otherwise take the name in between and lose its file to the delete.
  if (download.TempHold >= 0) (void)CloseFileDescriptor(download.TempHold);
  download.TempHold = -1;
}

void AbortDownload() {
  NetDownload& download = gNetDownload;
  if (!download.Worker.joinable()) return;
  // The worker stops at its next read or progress call; nothing it uses is
  // released before it has ended.
  download.Cancel = true;
  download.Worker.join();
  FinishDownload("", "", "");
  download.Shown[5] = -1;
}

void RemoveNetDownloadFolder() {
  const std::string staging = gGameDataPath + "_NetDownloadData/";
  // Downloads only ever make a real folder here; a link would have the move
  // take (and delete) files wherever it leads.
  if (!FileOrFolderExists(staging) || IsSymbolicLink(staging)) return;
  (void)MoveFolder(staging.c_str(), gGameDataPath.c_str());
  (void)RemoveFolder(gGameDataPath + "_NetDownloadData");
}

void DropDownloadWaiter(const int* waitFlag) {
  if (waitFlag != nullptr && gNetDownload.WaitFlag == waitFlag) gNetDownload.WaitFlag = nullptr;
}

void MoveDownloadWaiter(const int* from, int* to) {
  if (from != nullptr && gNetDownload.WaitFlag == from) gNetDownload.WaitFlag = to;
}

std::string CompileDownloadText(const std::string& text, const DownloadCaller& caller) {
  // Only the value references of the response are replaced, as in file names.
  return CompileMessageText(caller[0], caller[1], caller[2], 1, 0, nullptr, nullptr, 0, text);
}

void SetDownloadTextStore(DownloadTextStore store) { gTextStore = store; }
