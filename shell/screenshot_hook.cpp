/*
 * Saves screenshots of chosen frames when ZARK_SCREENSHOT_DIR names a folder.
 * InstallScreenshotHook reads the folder and frame list once; each of the two Note functions then
 * counts its own frames and writes loading frames every time but game frames only when listed. An
 * empty gDirectory turns both off.
 */
#include "shell/screenshot_hook.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "platform/images/screenshots.h"

namespace {

std::string gDirectory;
std::set<long> gFrames;
// Counters are kept separately, so loading frames never advance the game-frame numbering.
long gLoadingFrames = 0;
long gGameFrames = 0;

void Write(const char* prefix, long number) {
  (void)SaveBackScreenAsPng(gDirectory + "/" + prefix + std::to_string(number) + ".png");
}

}  // namespace

std::set<long> ParseFrameList(const char* list) {
  std::set<long> frames;
  std::string_view rest = list != nullptr ? list : "";
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    long frame = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), frame);
    // Only a whole item that parses as a number above 0 counts: "3,x,0,7," gives {3, 7}.
    if (error == std::errc() && end == item.data() + item.size() && frame > 0) {
      frames.insert(frame);
    }
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return frames;
}

void InstallScreenshotHook() {
  const char* directory = std::getenv("ZARK_SCREENSHOT_DIR");
  if (directory == nullptr || *directory == '\0') return;
  gDirectory = directory;
  // A folder that is not there yet is made, so that no picture goes missing.
  std::error_code ignored;
  std::filesystem::create_directories(gDirectory, ignored);
  gFrames = ParseFrameList(std::getenv("ZARK_SCREENSHOT_FRAMES"));
}

void NoteLoadingFrameShown() {
  if (gDirectory.empty()) return;
  // Pre-increment numbers the first loading frame 1.
  Write("loading-", ++gLoadingFrames);
}

void NoteGameFrameStepped() {
  if (gDirectory.empty()) return;
  ++gGameFrames;
  if (gFrames.contains(gGameFrames)) Write("frame-", gGameFrames);
}
