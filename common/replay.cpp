#include "common/replay.h"

#include <algorithm>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_random.h"
#include "platform/text/format.h"

ReplayRecorder gLiveReplay;
std::uint8_t gReplayPlaying = 0;
std::uint8_t gReplayStopRequested = 0;

namespace {

// Playback checks seed markers only from this entry on.
constexpr int kFirstCheckedEntry = 10;
// The smallest entry in the save part: a count byte and a one-byte value.
constexpr int kSmallestEntryBytes = 2;

void CloseRun(ReplayRecorder& recorder) {
  recorder.entryCounts.push_back(static_cast<std::uint8_t>(recorder.runLength));
  recorder.entryValues.push_back(recorder.runInput);
}

}  // namespace

ReplayRecorder::ReplayRecorder() { AddSeedMarker(GameRandom(kGameRandomRead)); }

void ReplayRecorder::AddSeedMarker(std::uint32_t seed) {
  if (runLength != 0) CloseRun(*this);
  runLength = 0;
  runInput = 0;
  entryCounts.push_back(kReplaySeedMarker);
  entryValues.push_back(static_cast<std::int32_t>(seed));
}

void RecordReplayFrame(std::uint8_t up, std::uint8_t down, std::uint8_t left, std::uint8_t right,
                       std::uint8_t decide, std::uint8_t cancel, std::uint8_t sub,
                       std::uint8_t button11) {
  ReplayRecorder& recorder = gLiveReplay;
  const auto bit = [](std::uint8_t flag, int shift) { return (flag != 0 ? 1 : 0) << shift; };
  const auto packed =
      static_cast<std::uint8_t>(bit(up, 0) | bit(down, 1) | bit(left, 2) | bit(right, 3) |
                                bit(decide, 4) | bit(cancel, 5) | bit(sub, 6) | bit(button11, 7));
  if (packed == recorder.runInput) {
    recorder.runLength += 1;
    if (recorder.runLength >= kReplayLongestRun) {
      CloseRun(recorder);
      recorder.runLength = 0;
    }
    return;
  }
  if (recorder.runLength != 0) CloseRun(recorder);
  recorder.runInput = packed;
  recorder.runLength = 1;
}

void PlayReplayFrame(std::uint8_t& up, std::uint8_t& down, std::uint8_t& left, std::uint8_t& right,
                     std::uint8_t& decide, std::uint8_t& cancel, std::uint8_t& sub,
                     std::uint8_t& button11) {
  ReplayRecorder& recorder = gLiveReplay;
  up = down = left = right = decide = cancel = sub = button11 = 0;
  const int entries =
      static_cast<int>(std::min(recorder.entryCounts.size(), recorder.entryValues.size()));
  while (recorder.playPosition >= 0 && recorder.playPosition < entries) {
    const auto at = static_cast<std::size_t>(recorder.playPosition);
    const std::uint8_t count = recorder.entryCounts[at];
    const std::int32_t value = recorder.entryValues[at];
    if (count == kReplaySeedCheck && recorder.playPosition >= kFirstCheckedEntry) {
      // Past the marker before reporting: the report polls input while it
      // waits, and a poll during a replay plays the next frame, which must
      // not meet this marker again.
      recorder.playPosition += 1;
      const std::uint32_t state = GameRandom(kGameRandomRead);
      if (state != static_cast<std::uint32_t>(value)) {
        ReportError(FormatText(TranslateTextUtf8(u"乱数シードが違います 保存=%d 現在=%d"),
                               {value, static_cast<std::int32_t>(state)}),
                    "", "");
      }
      continue;
    }
    if (count >= 1 && count < kReplaySeedMarker) {
      up = value & 1;
      down = (value >> 1) & 1;
      left = (value >> 2) & 1;
      right = (value >> 3) & 1;
      decide = (value >> 4) & 1;
      cancel = (value >> 5) & 1;
      sub = (value >> 6) & 1;
      button11 = (value >> 7) & 1;
      recorder.entryCounts[at] = count - 1;
      recorder.framesPlayed += 1;
      return;
    }
    // Markers and used-up runs are passed.
    recorder.playPosition += 1;
  }
  // Stop first, for the same reason: the polls of the report's wait then
  // change nothing.
  gReplayStopRequested = 1;
  recorder.framesPlayed += 1;
  ReportError(TranslateTextUtf8(u"リプレイデータが終了しました"), "", "");
}

bool SaveReplayRecord(const ReplayRecorder& /*recorder*/, SaveBuffer& buffer) {
  buffer.WriteByte(0);
  return true;
}

bool LoadReplayRecord(ReplayRecorder& recorder, SaveBuffer& buffer) {
  std::uint8_t marker = 0;
  if (!buffer.ReadByte(marker)) return false;
  if (marker != 1) return true;
  std::int32_t count = 0;
  if (!buffer.ReadInt32(count)) return false;
  if (count < 0) {
    buffer.Fail();
    return false;
  }
  recorder.entryCounts.clear();
  recorder.entryValues.clear();
  // A damaged count must not size the vectors: reserve only what the bytes
  // left can hold; a count beyond them ends in an overrun below.
  const std::int64_t left = std::int64_t{buffer.Size()} - buffer.Position();
  const auto room =
      static_cast<std::size_t>(std::clamp<std::int64_t>(left / kSmallestEntryBytes, 0, count));
  recorder.entryCounts.reserve(room);
  recorder.entryValues.reserve(room);
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint8_t entry_count = 0;
    if (!buffer.ReadByte(entry_count)) return false;
    std::int32_t value = 0;
    if (entry_count >= kReplaySeedMarker) {
      if (!buffer.ReadInt32(value)) return false;
    } else {
      std::uint8_t small = 0;
      if (!buffer.ReadByte(small)) return false;
      value = small;
    }
    recorder.entryCounts.push_back(entry_count);
    recorder.entryValues.push_back(value);
  }
  return true;
}

void DestroyReplayRecorder(ReplayRecorder& recorder) {
  std::vector<std::uint8_t>().swap(recorder.entryCounts);
  std::vector<std::int32_t>().swap(recorder.entryValues);
}
