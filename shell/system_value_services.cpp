/*
 * Bundles callbacks into the shell's frame skip, graphics reload, maximised-window flag and
 * download state, and hands them to SetSystemValueServices.
 */
#include "shell/system_value_services.h"

#include <cstddef>

#include "interpreter/system_values.h"
#include "save/net_download.h"
#include "shell/debug_window.h"
#include "shell/frame_loop.h"
#include "shell/graphic_cache.h"

void InstallSystemValueServices() {
  SystemValueServices services;
  services.setFrameSkipLevel = [](int level) { SetFrameSkipLevel(level); };
  services.reloadAllGraphics = [] { ReloadAllGraphics(); };
  services.windowMaximized = [] { return gWindowMaximized; };
  services.downloadShown = [](int index) {
    // A negative index becomes huge after the cast, so it also fails the size check and reads 0.
    const auto at = static_cast<std::size_t>(index);
    return at < gNetDownload.Shown.size() ? gNetDownload.Shown[at] : 0;
  };
  services.abortDownload = [] { AbortDownload(); };
  SetSystemValueServices(services);
}
