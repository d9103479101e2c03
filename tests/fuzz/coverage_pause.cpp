// Built without coverage of its own: the edge counters' bounds are the
// linker's, and an instrumented file that names them loses its counters.
#include "tests/fuzz/coverage_pause.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The edge counters of the whole program, laid out by the linker (absent,
// both null, without coverage).
extern "C" {
__attribute__((weak)) extern std::uint8_t __start___sancov_cntrs[];
__attribute__((weak)) extern std::uint8_t __stop___sancov_cntrs[];
}

namespace zark::fuzz {
namespace {

// Pauses do not nest; one copy, kept between pauses.
std::vector<std::uint8_t>& Saved() {
  static std::vector<std::uint8_t> saved;
  return saved;
}

}  // namespace

CoveragePause::CoveragePause() {
  if (__start___sancov_cntrs == nullptr) return;
  Saved().assign(__start___sancov_cntrs, __stop___sancov_cntrs);
}

CoveragePause::~CoveragePause() {
  if (__start___sancov_cntrs == nullptr) return;
  std::copy(Saved().begin(), Saved().end(), __start___sancov_cntrs);
}

}  // namespace zark::fuzz
