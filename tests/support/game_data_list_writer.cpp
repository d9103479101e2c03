/*
 * Builds a game-data list file: patterned filler, the fields at fixed offsets, and the key spread
 * evenly through its span. The scramble region is then XORed with CrtRand values seeded by `seed`,
 * and the result is cut or padded to `spec.size`.
 */
#include "tests/support/game_data_list_writer.h"

#include <algorithm>

#include "platform/system/crt_random.h"

namespace zark::test {

std::string BuildGameDataList(const GameDataListSpec& spec) {
  // An explicit keyLength may differ from the key's size. Only the key characters below both
  // counts are placed.
  const std::size_t length = spec.keyLength < 0 ? spec.key.size() : std::size_t(spec.keyLength);
  // The buffer is at least kGameDataListSize long so that the fixed offsets stay in range. The cut
  // to a smaller size happens at the end.
  std::string bytes(std::max(spec.size, kGameDataListSize), '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
  bytes[kGameDataListExtensionOffset] = static_cast<char>(spec.extension);
  bytes[kGameDataListSeedOffset] = static_cast<char>(spec.seed);
  bytes[kGameDataListKeyLengthOffset] = static_cast<char>(length);
  if (length > 0) {
    // Key character k lands `step` bytes after the previous one, so `length` characters spread
    // across kGameDataListKeySpan.
    const std::size_t step = kGameDataListKeySpan / length;
    for (std::size_t k = 0; k < length && k < spec.key.size(); ++k) {
      bytes[kGameDataListKeyStart + k * step] = spec.key[k];
    }
  }
  bytes[kGameDataListMarkerOffset] = static_cast<char>(spec.marker);
  CrtSrand(spec.seed);
  for (std::size_t i = kGameDataListScrambleStart; i < kGameDataListScrambleEnd; ++i) {
    // Each byte is XORed with the bits from 12 up of each CrtRand value, truncated to a char.
    bytes[i] = static_cast<char>(bytes[i] ^ static_cast<char>(CrtRand() >> 12));
  }
  bytes.resize(spec.size);
  return bytes;
}

}  // namespace zark::test
