// Writes the input recording's save part with the recording in it (marker
// 1). The program's own writer stores no recording, so tests and fuzz seeds
// that need one to read or to play back make it here.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/replay.h"

namespace zark::test {

// Marker 1, the entry count, then per entry its count byte and its value (4
// bytes for a marker, else 1), as the reader takes them. `count` replaces
// the true entry count to make a damaged part.
std::vector<std::uint8_t> WriteReplaySavePart(const ReplayRecorder& recorder,
                                              std::optional<std::int32_t> count = std::nullopt);

}  // namespace zark::test
