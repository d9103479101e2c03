// Images and sounds within the size limits that are still more than the
// memory left: each load is refused (-1, which its caller reports as it
// reports a damaged file) instead of ending the game.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/images/graphs.h"
#include "platform/sound/sounds.h"
#include "tests/support/png_writer.h"
#include "tests/support/wav_writer.h"

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define ZARK_CHECKING_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZARK_CHECKING_ALLOCATOR 1
#endif

// The address space the process holds now, in bytes.
long long AddressSpace() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) return std::atoll(line.c_str() + 7) * 1024;
  }
  return 0;
}

// 3000 x 3000 pixels decode to 36 MB and 4 M sound frames to 32 MB, with
// 24 MB left to the process.
[[noreturn]] void LoadUnderALowLimit() {
  const std::string png =
      zark::test::EncodeRgbaPng(3000, 3000, [](int, int) { return 0xFF336699u; });
  const std::string wav = zark::test::EncodeWav16(
      1, 44100, 4 << 20, [](int f, int) { return static_cast<std::int16_t>(f % 200 * 100); });
  const rlimit low{static_cast<rlim_t>(AddressSpace() + (24 << 20)), RLIM_INFINITY};
  if (AddressSpace() == 0 || setrlimit(RLIMIT_AS, &low) != 0) std::_Exit(2);
  const int graph = CreateGraphFromImageInMemory(png.data(), png.size());
  SetSoundDataKind(0);
  const int sound = LoadSoundFromImageInMemory(wav.data(), static_cast<std::int64_t>(wav.size()));
  std::fprintf(stderr, "graph %d sound %d\n", graph, sound);
  std::fflush(stderr);
  std::_Exit(0);
}

}  // namespace

// In a process of its own, started afresh, so that the limit binds nothing
// else.
TEST(MemoryLimitDeathTest, ImagesAndSoundsLargerThanTheMemoryLeftAreRefused) {
#if defined(ZARK_CHECKING_ALLOCATOR)
  GTEST_SKIP() << "a checking allocator reserves more address space than the limit leaves";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LoadUnderALowLimit(), testing::ExitedWithCode(0), "graph -1 sound -1");
}
