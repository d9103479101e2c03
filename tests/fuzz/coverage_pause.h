// Keeps a stretch of harness code out of what the fuzzer counts as the
// input's coverage: the edge counters as they stand when the pause begins
// are put back when it ends, so edges reached in between count for nothing.
#pragma once

namespace zark::fuzz {

class CoveragePause {
 public:
  CoveragePause();
  ~CoveragePause();
  CoveragePause(const CoveragePause&) = delete;
  CoveragePause& operator=(const CoveragePause&) = delete;
};

}  // namespace zark::fuzz
