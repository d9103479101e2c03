// Arbitrary bytes to our MIDI file walker and its tempo map.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sound/midi_file.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/midi_writer.h"

// Writes two plain files, the second given a further tempo through its extra arguments, and a
// third file wrapped in RIFF.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using zark::test::MidiNote;
  zark::fuzz::WriteSeedsIfAsked(
      {zark::test::EncodeMidiFile(480, 500000,
                                  {MidiNote{0, 0, 60, 100, 480}, MidiNote{480, 9, 36, 90, 120}}),
       zark::test::EncodeMidiFile(96, 400000, {MidiNote{10, 3, 70, 80, 50}}, 48, 250000),
       zark::test::WrapInRiffMidi(zark::test::EncodeMidiFile(96, 500000, {MidiNote{}}))});
  return 0;
}

// Stops when the file is rejected. The events of an accepted song must never go back in tick; the
// song's length is then turned into milliseconds, and half of that back into a tick.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto song = ReadMidiFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!song) return 0;
  for (std::size_t i = 1; i < song->events.size(); ++i) {
    if (song->events[i].tick < song->events[i - 1].tick) __builtin_trap();
  }
  const double end = song->MillisecondsAtTick(static_cast<double>(song->lengthTicks));
  (void)song->TickAtMilliseconds(end / 2);
  return 0;
}
