// Arbitrary bytes as a side loop file ("<name>_loop.txt") in any encoding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "presentation/loop_points.h"
#include "tests/fuzz/fuzz_seeds.h"

// Seeds: CRLF lines with an end point, a UTF-8 byte-order mark with spaces and a length, UTF-16
// little-endian text behind its FF FE mark, and non-ASCII bytes before the keys.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked({"LOOPSTART=1000\r\nLOOPEND=5000",
                                 "\xEF\xBB\xBFLOOPSTART = 10\nLOOPLENGTH = 500",
                                 std::string("\xFF\xFEL\0O\0O\0P\0S\0T\0A\0R\0T\0=\0"
                                             "1\0",
                                             24),
                                 "\x83\x8B\x81\x5B\x83\x76 LOOPSTART=1 LOOPEND=2"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int64_t start = 0;
  std::int64_t end = 0;
  // A result of 0 counts as a parsed file, and then start must lie below end. Start 10 with end
  // 10, for example, traps.
  if (ParseLoopFile(std::string_view(reinterpret_cast<const char*>(data), size), start, end) == 0 &&
      start >= end) {
    __builtin_trap();
  }
  return 0;
}
