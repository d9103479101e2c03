// The download's links to the interpreter below it.
#include "interpreter/shell_services.h"
#include "interpreter_record/event_interpreter_record.h"
#include "save/net_download.h"

namespace {

// The caller is set before the start, which compiles nothing with it; a
// start refused while another download runs leaves that one's caller. Only
// that refusal is the command's to report: a URL that names no file was
// reported as the download's end, and nothing runs.
bool StartRequestedDownload(const DownloadRequest& request) {
  const auto running = gNetDownload.CallerContext;
  const bool busy = gNetDownload.Busy != 0;
  gNetDownload.CallerContext = request.caller;
  if (StartDownload(request.url, request.destination, request.stringOnly, request.resultTarget,
                    request.waitFlag, request.postRequest, request.postText, request.convertText)) {
    return true;
  }
  gNetDownload.CallerContext = running;
  return !busy;
}

}  // namespace

void InstallDownloadWiring() {
  InterpreterShellServices services;
  services.startDownload = StartRequestedDownload;
  SetInterpreterShellServices(services);
  SetDownloadTextStore(StoreDownloadText);
  gInterpreterRecordHooks.dropWaitLink = [](const std::int32_t* flag) { DropDownloadWaiter(flag); };
  gInterpreterRecordHooks.moveWaitLink = [](const std::int32_t* from, std::int32_t* to) {
    MoveDownloadWaiter(from, to);
  };
}
