// The input recording: every frame of live play packs the four directions
// and the four buttons of the input poll into one byte (bit 0 up, 1 down,
// 2 left, 3 right, 4 decide, 5 cancel, 6 sub, 7 button 11), stored with run
// lengths after a marker holding the random state at which the recording
// began. A recording loaded from save data plays back from the title build,
// feeding the poll the recorded bytes instead of the devices.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "save_buffer/save_buffer.h"

// Entry counts: 1..240 a closed run; these two mark a random state.
inline constexpr std::uint8_t kReplaySeedMarker = 250;
inline constexpr std::uint8_t kReplaySeedCheck = 251;
inline constexpr int kReplayLongestRun = 240;

struct ReplayRecorder {
  // Begins with a seed marker holding the current random state.
  ReplayRecorder();

  // The packed input of the open run, and its frames so far (0..239). The
  // open run is not an entry until it is closed.
  std::uint8_t runInput = 0;
  int runLength = 0;
  // Per entry: the run length, or a marker; during playback a run's count
  // goes down as it is played, 0 meaning used up.
  std::vector<std::uint8_t> entryCounts;
  // Per entry: a run's packed input, or a marker's random state.
  std::vector<std::int32_t> entryValues;
  // The entry playback is at, and the frames played so far.
  int playPosition = 0;
  int framesPlayed = 0;

  // Closes the open run, then appends a seed marker.
  void AddSeedMarker(std::uint32_t seed);
};

// The recorder of live play, and the save data's copy of it while a replay
// runs.
extern ReplayRecorder gLiveReplay;
// A replay is running; the running replay is to end.
extern std::uint8_t gReplayPlaying;
extern std::uint8_t gReplayStopRequested;

// Appends one frame (eight bytes 0 or 1) to gLiveReplay: equal frames extend
// the open run, a run of 240 is closed, a different frame closes the run and
// opens a new one.
void RecordReplayFrame(std::uint8_t up, std::uint8_t down, std::uint8_t left, std::uint8_t right,
                       std::uint8_t decide, std::uint8_t cancel, std::uint8_t sub,
                       std::uint8_t button11);

// Writes the next recorded frame of gLiveReplay into the eight bytes and
// uses it up. A seed check from the tenth entry on whose state differs from
// the generator's is reported and passed. With nothing left: all eight are
// 0, the end is reported and gReplayStopRequested is set.
void PlayReplayFrame(std::uint8_t& up, std::uint8_t& down, std::uint8_t& left, std::uint8_t& right,
                     std::uint8_t& decide, std::uint8_t& cancel, std::uint8_t& sub,
                     std::uint8_t& button11);

// The save part: a marker byte, 1 when a recording follows, then the entry
// count and per entry its count byte and its value (4 bytes for a marker,
// else 1). The writer stores no recording: the single byte 0. True.
bool SaveReplayRecord(const ReplayRecorder& recorder, SaveBuffer& buffer);
// Reads a save part written as above into `recorder` (a marker other than 1
// leaves it as it is). False after an overrun of the buffer, keeping the
// entries read so far; the entry count is checked against the bytes left
// before anything is allocated.
bool LoadReplayRecord(ReplayRecorder& recorder, SaveBuffer& buffer);

// Releases the entries.
void DestroyReplayRecorder(ReplayRecorder& recorder);
