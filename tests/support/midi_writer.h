// Standard MIDI Files for tests, fuzz seeds and the demo game.
#pragma once

#include <string>
#include <vector>

namespace zark::test {

struct MidiNote {
  int tick = 0;
  int channel = 0;
  int key = 60;
  int velocity = 100;
  int length = 480;
};

// A format-1 file: a tempo track (microseconds per quarter note, and a
// second tempo from `secondTempoTick` when that is above 0) and a track that
// sets program 0 on channels 0 and 9 and plays the notes; with
// `loopStartTick` 0 or more, a controller 111 on channel 0 at that tick.
std::string EncodeMidiFile(int division, int tempo, const std::vector<MidiNote>& notes,
                           int secondTempoTick = 0, int secondTempo = 0, int loopStartTick = -1);

// A song wrapped in a RIFF "RMID" file, as Windows tools save MIDI, with
// `before` (whole chunks) ahead of its "data" chunk.
std::string WrapInRiffMidi(const std::string& song, const std::string& before = {});

}  // namespace zark::test
