// Our own reader of Standard MIDI Files: every track's events merged in time
// order, and the tempo map that turns ticks into milliseconds and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct MidiEvent {
  std::int64_t tick = 0;
  // A channel message: status (0x80..0xEF) and its data bytes. Tempo changes
  // are kept as status 0xFF with the microseconds per quarter note in `tempo`.
  std::uint8_t status = 0;
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
  std::uint32_t tempo = 0;
};

struct MidiTempoPoint {
  std::int64_t tick = 0;
  double milliseconds = 0.0;
  double msPerTick = 0.0;
};

struct MidiSong {
  std::vector<MidiEvent> events;
  std::vector<MidiTempoPoint> tempoMap;
  std::int64_t lengthTicks = 0;
  // Where the song starts over once it ends: the first controller 111 (the
  // loop-start mark game tunes carry) before the end, else 0.
  std::int64_t loopTick = 0;

  double MillisecondsAtTick(double tick) const;
  double TickAtMilliseconds(double milliseconds) const;
};

// Nothing for bytes that are not a MIDI file. Damaged tracks are read up to
// the damage; a file of more than a few million events is refused.
std::optional<MidiSong> ReadMidiFile(std::string_view bytes);
