/*
 * Writes a ReplayRecorder as the recording save part through the program's SaveBuffer.
 */
#include "tests/support/replay_writer.h"

#include <algorithm>

#include "save_buffer/save_buffer.h"

namespace zark::test {

std::vector<std::uint8_t> WriteReplaySavePart(const ReplayRecorder& recorder,
                                              std::optional<std::int32_t> count) {
  // Only entries that have both a count and a value are written; 5 counts and 3 values give 3
  // entries.
  const std::size_t entries = std::min(recorder.entryCounts.size(), recorder.entryValues.size());
  SaveBuffer buffer;
  buffer.WriteByte(1);
  buffer.WriteInt32(count.value_or(static_cast<std::int32_t>(entries)));
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t entryCount = recorder.entryCounts[i];
    buffer.WriteByte(entryCount);
    // A count byte at or above kReplaySeedMarker carries a full int32 value; below it, the value
    // is cut down to its low byte.
    if (entryCount >= kReplaySeedMarker) {
      buffer.WriteInt32(recorder.entryValues[i]);
    } else {
      buffer.WriteByte(static_cast<std::uint8_t>(recorder.entryValues[i]));
    }
  }
  return {buffer.Data().begin(), buffer.Data().end()};
}

}  // namespace zark::test
