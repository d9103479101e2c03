// Small movies for tests, fuzz seeds and benchmarks, encoded at run time with
// the system's FFmpeg encoders: MPEG-1 in ".mpg", MPEG-4 part 2 in ".avi",
// H.264 (MPEG-4 part 2 when that encoder is missing) in ".mp4", Theora in
// ".ogv". Frame i is filled with colour i (0xRRGGBB).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zark::test {

struct TestMovie {
  int width = 32;
  int height = 24;
  int framesPerSecond = 25;
  std::vector<std::uint32_t> colours;
};

// false when the container's encoder is not available or writing fails.
bool WriteTestMovie(const std::filesystem::path& path, const TestMovie& movie);

// The same movie's bytes (empty when it cannot be made); `extension` as
// ".mpg" chooses the format.
std::string EncodeTestMovie(const std::string& extension, const TestMovie& movie);

}  // namespace zark::test
