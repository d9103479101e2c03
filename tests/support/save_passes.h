// A save part written as the save writer writes it: a measure-only pass, then
// the write pass into a buffer of the measured size.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "save_buffer/save_buffer.h"

namespace zark::test {

struct SavePasses {
  std::int32_t measured = 0;        // the position after the measure-only pass
  std::vector<std::uint8_t> bytes;  // what the write pass wrote, up to its position
};

// Runs `write` over `buffer` in both passes.
SavePasses WriteInBothSavePasses(SaveBuffer& buffer, const std::function<void()>& write);

}  // namespace zark::test
