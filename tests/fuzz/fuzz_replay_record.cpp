// Arbitrary bytes as the input recording's save part, then whatever was read
// played back as a replay would, so that damaged counts and values reach the
// playback too. No error report is installed, so the reports of playback
// (seed checks, the end) do nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/game_random.h"
#include "common/replay.h"
#include "common/text_encoding.h"
#include "save_buffer/save_buffer.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/replay_writer.h"

namespace {

// Frames played back at most per input, so that long runs stay quick.
constexpr int kMostFramesPlayed = 4000;

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A live recording: changing frames, a long held input (runs of 240 and an
// open rest), a second seed marker, and seed checks past the tenth entry.
ReplayRecorder Recorded() {
  GameRandom(kGameRandomSet, 12345);
  gLiveReplay = ReplayRecorder{};
  const auto record = [](std::uint8_t packed) {
    const auto bit = [packed](int n) { return static_cast<std::uint8_t>((packed >> n) & 1); };
    RecordReplayFrame(bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7));
  };
  for (int i = 0; i < 40; ++i) record(static_cast<std::uint8_t>(i * 37));
  for (int i = 0; i < 500; ++i) record(0x11);
  gLiveReplay.AddSeedMarker(GameRandom(kGameRandomAdvance));
  for (int i = 0; i < 12; ++i) record(static_cast<std::uint8_t>(1 << (i % 8)));
  gLiveReplay.entryCounts.push_back(kReplaySeedCheck);
  gLiveReplay.entryValues.push_back(static_cast<std::int32_t>(GameRandom(kGameRandomRead)));
  record(0xFF);
  record(0x00);
  return gLiveReplay;
}

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  // What the program's own writer stores: no recording.
  SaveBuffer none;
  (void)SaveReplayRecord(ReplayRecorder{}, none);
  seeds.emplace_back(none.Data().begin(), none.Data().end());

  const ReplayRecorder recorded = Recorded();
  const std::string whole = AsText(zark::test::WriteReplaySavePart(recorded));
  seeds.push_back(whole);
  seeds.push_back(AsText(zark::test::WriteReplaySavePart(ReplayRecorder{})));
  // Damaged: cut inside an entry, a count beyond the bytes, a negative count,
  // and the marker of a recording with nothing after it.
  seeds.push_back(whole.substr(0, whole.size() - 3));
  seeds.push_back(AsText(zark::test::WriteReplaySavePart(recorded, 0x7FFFFFFF)));
  seeds.push_back(AsText(zark::test::WriteReplaySavePart(recorded, -1)));
  seeds.push_back(std::string(1, '\x01'));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCommonServices();
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SaveBuffer buffer;
  buffer.BeginRead(std::vector<std::uint8_t>(data, data + size), true, 0);
  GameRandom(kGameRandomSet, 777);
  ReplayRecorder recorder;
  const bool read = LoadReplayRecord(recorder, buffer);
  if (read == buffer.Overrun()) __builtin_trap();
  if (recorder.entryCounts.size() != recorder.entryValues.size()) __builtin_trap();

  gLiveReplay = recorder;
  gReplayPlaying = 1;
  gReplayStopRequested = 0;
  for (int frame = 0; frame < kMostFramesPlayed && gReplayStopRequested == 0; ++frame) {
    std::uint8_t keys[8];
    PlayReplayFrame(keys[0], keys[1], keys[2], keys[3], keys[4], keys[5], keys[6], keys[7]);
    for (const std::uint8_t key : keys) {
      if (key > 1) __builtin_trap();
    }
  }
  gReplayPlaying = 0;
  gReplayStopRequested = 0;
  return 0;
}
