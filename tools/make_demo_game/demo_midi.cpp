// The title's tune: a calm phrase in the low middle of a piano, written as a
// Standard MIDI File by the project's own writer. It stays below the sound
// effects' pitches, so that they ring out over it.
#include <string>
#include <vector>

#include "tests/support/midi_writer.h"
#include "tools/make_demo_game/demo_game.h"

namespace zark::demo {

namespace {

constexpr int kDivision = 480;
// 80 beats a minute.
constexpr int kTempo = 750000;

struct Step {
  int key;
  int beats;
};

// The melody over C major and A minor: the first phrase climbs, the second
// comes home.
constexpr Step kMelody[] = {{60, 1}, {64, 1}, {67, 2}, {65, 1}, {64, 1}, {62, 2}, {60, 1}, {62, 1},
                            {64, 1}, {69, 1}, {67, 2}, {64, 2}, {65, 1}, {64, 1}, {62, 2}, {60, 4}};
// One low note for each bar of four beats.
constexpr int kBass[] = {48, 43, 45, 43, 41, 48};

}  // namespace

std::string DemoTitleMidi() {
  std::vector<test::MidiNote> notes;
  int tick = 0;
  for (const Step& step : kMelody) {
    notes.push_back({tick, 0, step.key, 110, step.beats * kDivision - kDivision / 8});
    tick += step.beats * kDivision;
  }
  for (int bar = 0; bar < static_cast<int>(std::size(kBass)); ++bar) {
    notes.push_back({bar * 4 * kDivision, 0, kBass[bar], 90, 4 * kDivision - kDivision / 4});
  }
  return test::EncodeMidiFile(kDivision, kTempo, notes);
}

}  // namespace zark::demo
