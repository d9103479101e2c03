/*
 * Opens the five FFmpeg shared libraries by file names carrying the major versions built against,
 * then binds each entry point of ZARK_FFMPEG_ENTRY_POINTS into one global table. LoadFfmpeg runs
 * Bind under std::call_once and keeps its result, so a failure is final and later calls return it
 * without retrying.
 */
#include "platform/movies/ffmpeg_library.h"

#include <mutex>
#include <string>
#include <string_view>

#include "platform/system/shared_library.h"

namespace {

#define ZARK_STRINGIFY_VALUE(x) #x
// Two levels, so the macro's expanded value, not its name, is pasted after ".so.".
#define ZARK_STRINGIFY(x) ZARK_STRINGIFY_VALUE(x)

// The versions the player was built against: another major version has
// other structure layouts.
constexpr const char* kLibraries[] = {
    "libavutil.so." ZARK_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." ZARK_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." ZARK_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." ZARK_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." ZARK_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

FfmpegLibrary gLibrary;
bool gLoaded = false;

void LogMissing(std::string_view what) { LogMissingLibraryPart("Movies", what); }

bool Bind() {
  void* opened[std::size(kLibraries)] = {};
  for (std::size_t i = 0; i < std::size(kLibraries); ++i) {
    opened[i] = OpenSharedLibrary(kLibraries[i]);
    if (opened[i] == nullptr) {
      LogMissing(std::string(kLibraries[i]) + " cannot be loaded");
      return false;
    }
  }
  const std::span<void* const> libraries(opened);
#define ZARK_FFMPEG_BIND(name)                              \
  if (!BindSharedSymbol(libraries, #name, gLibrary.name)) { \
    LogMissing("FFmpeg lacks the entry point " #name);      \
    return false;                                           \
  }
  // Each name is looked up across all opened libraries; the first missing one stops binding and
  // makes LoadFfmpeg false.
  ZARK_FFMPEG_ENTRY_POINTS(ZARK_FFMPEG_BIND)
#undef ZARK_FFMPEG_BIND
  return true;
}

}  // namespace

bool LoadFfmpeg() {
  static std::once_flag once;
  std::call_once(once, [] { gLoaded = Bind(); });
  return gLoaded;
}

const FfmpegLibrary& Ffmpeg() { return gLibrary; }
