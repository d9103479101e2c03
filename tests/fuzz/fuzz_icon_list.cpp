// Arbitrary bytes as the icon list file of a game's data folder, naming icon
// files that exist, that do not, and that are no images; then the icons are
// loaded and their sizes checked against the list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/game_setup.h"
#include "platform/system/platform.h"
#include "platform/window/display.h"
#include "presentation/font_cache.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/png_writer.h"

namespace {

// A per-process folder holding Data/BasicData, made in LLVMFuzzerInitialize and removed when the
// process exits.
std::filesystem::path gFolder;

// Lines split by CRLF or LF, naming icons that are written, a missing one, the non-image file,
// blank lines, a path climbing out of the folder, and bytes including a zero.
std::vector<std::string> Seeds() {
  return {
      "icon0001.png\r\nicon0002.png\nicon0003.png",
      "icon0001.png\nbroken0004.txt\n\n\nabc\nicon-005.png\nicon9999.png\n../../etc/passwd",
      std::string("icon\x00\x01\xFF\x80.png\n", 14) + "x/y/z0000000000.png",
  };
}

// Parent folders are made first, and the file is truncated, so each input wholly replaces the list
// left by the one before.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Dummy SDL drivers let the platform start with no display or sound device.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  gLanguage = kLanguageEnglish;
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  (void)SetScreenModeSize(320, 240, 32, 60);
  // Without a started platform no input can be tested, so start-up stops here.
  if (InitializePlatform() != 0) std::abort();
  // The process id keeps parallel fuzzing jobs out of each other's folders.
  gFolder = std::filesystem::temp_directory_path() /
            ("zark-fuzz-icons-" + std::to_string(static_cast<long long>(getpid())));
  const std::filesystem::path basic = gFolder / "Data" / "BasicData";
  // Opaque RGBA PNG of w by h, each pixel's low bits taken from x * 40 + y.
  const auto png = [](int w, int h) {
    return zark::test::EncodeRgbaPng(w, h, [](int x, int y) { return 0xFF000000u | (x * 40 + y); });
  };
  // Two real images of different sizes and one file that is no image.
  WriteFile(basic / "icon0001.png", png(24, 24));
  WriteFile(basic / "icon0002.png", png(16, 8));
  WriteFile(basic / "broken0004.txt", "not an image");
  // libFuzzer ends a timed run through exit(): the folder goes with it.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
  });
  gGameDataPath = gFolder.string() + "/Data/";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFile(gFolder / "Data" / "BasicData" / "EncodedIconList.xxxxx",
            std::string(reinterpret_cast<const char*>(data), size));
  LoadIconList();
  const FontHandleCache& cache = gFontHandleCache;
  // Width and height tables must hold exactly kIconSlotCount entries and the handle table at most
  // that many. Any handle above zero must come with a positive width.
  if (cache.iconWidths.size() != kIconSlotCount || cache.iconHeights.size() != kIconSlotCount) {
    __builtin_trap();
  }
  if (cache.iconHandles.size() > kIconSlotCount) __builtin_trap();
  for (std::size_t n = 0; n < cache.iconHandles.size(); ++n) {
    if (cache.iconHandles[n] > 0 && cache.iconWidths[n] <= 0) __builtin_trap();
  }
  return 0;
}
