#include "data/data_file_scrambling.h"

#include <algorithm>

#include "data/damaged_data_file.h"
#include "platform/crt_random.h"

namespace {

constexpr int kPassSteps[] = {1, 2, 5};

}  // namespace

std::uint8_t DataChecksum(std::span<const std::uint8_t> bytes) {
  std::uint8_t sum = 0;
  for (const std::uint8_t byte : bytes) sum = static_cast<std::uint8_t>(sum + byte);
  return sum;
}

bool DescrambleDataFile(std::span<std::uint8_t> buffer, std::int32_t start, std::int32_t end,
                        std::span<const std::uint8_t> keys, int mode, std::uint8_t* checkByte,
                        std::string_view fileName) {
  const std::size_t keyCount = std::min<std::size_t>(keys.size(), std::size(kPassSteps));
  if (keyCount >= 1 &&
      std::all_of(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(keyCount),
                  [](std::uint8_t key) { return key == 0; })) {
    return true;
  }
  const std::size_t first = static_cast<std::size_t>(std::max<std::int32_t>(start, 0));
  const std::size_t last =
      std::min(buffer.size(), static_cast<std::size_t>(std::max<std::int32_t>(end, 0)));
  const std::span<std::uint8_t> range =
      first < last ? buffer.subspan(first, last - first) : std::span<std::uint8_t>();

  if (mode < 0 && checkByte != nullptr) *checkByte = DataChecksum(range);
  for (std::size_t pass = 0; pass < keyCount; ++pass) {
    CrtSrand(keys[pass]);
    const std::size_t step = static_cast<std::size_t>(kPassSteps[pass]);
    for (std::size_t i = 0; i < range.size(); i += step) {
      range[i] = static_cast<std::uint8_t>(range[i] ^ (CrtRand() >> 12));
    }
  }
  if (mode > 0 && checkByte != nullptr && DataChecksum(range) != *checkByte) {
    HandleDamagedDataFile(fileName);
    return false;
  }
  return true;
}
