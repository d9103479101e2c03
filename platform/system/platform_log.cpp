#include "platform/system/platform_log.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/text/utf.h"

namespace {

constexpr int kUtf8CodePage = 65001;

bool gLogEnabled = false;
std::filesystem::path gLogPath;
std::FILE* gLogFile = nullptr;
bool gLogOpenFailed = false;
// The first file of the run replaces an older log; a reopened one goes on.
bool gLogStarted = false;

}  // namespace

void SetApplicationLogEnabled(int flag) {
  gLogEnabled = flag != 0;
  if (!gLogEnabled) {
    if (gLogFile != nullptr) std::fclose(gLogFile);
    gLogFile = nullptr;
    gLogPath.clear();
    gLogOpenFailed = false;
    return;
  }
  if (gLogPath.empty()) {
    // Fixed now: start-up moves the current folder around while it searches.
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    gLogPath = (error ? std::filesystem::path(".") : here) / "Log.txt";
  }
}

int SetTextCodePage(int code_page) { return code_page == kUtf8CodePage ? 0 : -1; }

void WriteLogText(std::string_view utf8) {
  if (!gLogEnabled || utf8.empty()) return;
  if (gLogFile == nullptr) {
    if (gLogOpenFailed) return;
    gLogFile = std::fopen(gLogPath.c_str(), gLogStarted ? "ab" : "wb");
    if (gLogFile == nullptr) {
      gLogOpenFailed = true;
      return;
    }
    gLogStarted = true;
  }
  std::fwrite(utf8.data(), 1, utf8.size(), gLogFile);
  // A crash must not lose what was logged before it.
  std::fflush(gLogFile);
}

void WriteLogTextWide(std::u16string_view text) { WriteLogText(Utf16ToUtf8(text)); }
