// Arbitrary bytes to the scan of a sound file's first bytes for loop tags.
#include <cstddef>
#include <cstdint>
#include <string>

#include "presentation/loop_points.h"
#include "tests/fuzz/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked({"OggS....LOOPSTART=44100.LOOPLENGTH=88200", "LOOPSTART=",
                                 std::string(995, 'x') + "LOOPLENGTH=12345678901234"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ScannedLoopTags tags = ScanLoopTags(data, size);
  if (tags.start < 0 || tags.length < 0) __builtin_trap();
  return 0;
}
