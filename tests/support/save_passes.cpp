/*
 * Runs the same writer callback twice over one SaveBuffer, measuring first and then writing, and
 * returns both results so tests can compare them.
 */
#include "tests/support/save_passes.h"

namespace zark::test {

SavePasses WriteInBothSavePasses(SaveBuffer& buffer, const std::function<void()>& write) {
  SavePasses passes;
  buffer.BeginMeasure();
  write();
  passes.measured = buffer.Position();
  buffer.BeginWrite(passes.measured);
  write();
  const auto data = buffer.Data();
  passes.bytes.assign(data.begin(), data.begin() + buffer.Position());
  return passes;
}

}  // namespace zark::test
