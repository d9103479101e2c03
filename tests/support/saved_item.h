// One item of a save part as the tests write it by hand.
#pragma once

#include <cstdint>
#include <vector>

namespace zark::test {

// One item of a part: its bytes in the current form and the versions whose
// files hold it ([since, below)). `read` is false for an item that a reader
// skips.
struct SavedItem {
  std::int16_t since = 0;
  std::int16_t below = INT16_MAX;
  bool read = true;
  std::vector<std::uint8_t> bytes;

  bool In(std::int16_t version) const { return version >= since && version < below; }
};

}  // namespace zark::test
