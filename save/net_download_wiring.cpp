// The download's links to the interpreter below it.
#include "interpreter/shell_services.h"
#include "interpreter_record/event_interpreter_record.h"
#include "save/net_download.h"

namespace {

bool StartRequestedDownload(const DownloadRequest& request) {
  gNetDownload.CallerContext = request.caller;
  return StartDownload(request.url, request.destination, request.stringOnly, request.resultTarget,
                       request.waitFlag, request.postRequest, request.postText,
                       request.convertText);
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
