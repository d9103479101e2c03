// The demo game's sounds, synthesised here: a short harbour tune over a soft
// drone, written as a 16-bit WAV (a one-bar opening that plays once, then its
// last two bars loop: the music list's start value points behind the
// opening), two short chimes for the choice cursor and a decision, and the
// title's MIDI tune.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/wav_writer.h"
#include "tools/make_demo_game/demo_game.h"

namespace zark::demo {

namespace {

constexpr int kRate = 24000;
// Calm notes of three eighths of a second, four to a bar.
constexpr int kNoteFrames = kRate * 3 / 8;
constexpr double kA4 = 440.0;

// Semitones above A4 of each note: the opening bar, then the two bars that
// repeat.
constexpr int kOpening[] = {0, 3, 7, 5};
constexpr int kRepeating[] = {7, 10, 12, 10, 7, 5, 3, 0};
constexpr int kOpeningFrames = kNoteFrames * static_cast<int>(std::size(kOpening));
constexpr int kLoopFrames = kNoteFrames * static_cast<int>(std::size(kRepeating));
// The loop starts where the opening ends, to the sample.
static_assert(kOpeningFrames * 1000 == kHarbourLoopStartMs * kRate);

// The drone's tones are whole hertz, so that they run whole cycles over the
// three seconds of the loop and meet themselves at the loop point.
static_assert(kLoopFrames % kRate == 0);
constexpr double kDroneLow = 110.0;
constexpr double kDroneFifth = 165.0;

double Sample(int frame) {
  const double t = static_cast<double>(frame) / kRate;
  const double tau = 2.0 * std::numbers::pi;
  double value = 0.12 * std::sin(tau * kDroneLow * t) + 0.06 * std::sin(tau * kDroneFifth * t);
  const int note = frame / kNoteFrames;
  const int semitones = note < static_cast<int>(std::size(kOpening))
                            ? kOpening[note]
                            : kRepeating[(note - static_cast<int>(std::size(kOpening))) %
                                         static_cast<int>(std::size(kRepeating))];
  const double pitch = kA4 * std::pow(2.0, semitones / 12.0);
  // Each note swells from silence and dies back to it, so that neither a note
  // change nor the loop point clicks.
  const double within = static_cast<double>(frame % kNoteFrames) / kNoteFrames;
  const double envelope = std::sin(std::numbers::pi * within);
  const double noteTime = static_cast<double>(frame % kNoteFrames) / kRate;
  value += 0.25 * envelope * envelope *
           (std::sin(tau * pitch * noteTime) + 0.3 * std::sin(tau * 2.0 * pitch * noteTime));
  return value;
}

// A chime: a sine at `hertz` that strikes at once and dies away over
// `seconds`.
std::string Chime(int hertz, double seconds) {
  const int frames = static_cast<int>(kRate * seconds);
  return test::EncodeWav16(1, kRate, frames, [hertz, frames](int frame, int) {
    const double t = static_cast<double>(frame) / kRate;
    const double left = 1.0 - static_cast<double>(frame) / frames;
    const double value = 0.5 * left * left * std::sin(2.0 * std::numbers::pi * hertz * t);
    return static_cast<std::int16_t>(std::lround(value * 32767.0));
  });
}

}  // namespace

std::vector<DemoFile> DemoSounds() {
  const std::string music(kHarbourMusic);
  const std::string wav =
      test::EncodeWav16(1, kRate, kOpeningFrames + kLoopFrames, [](int frame, int) {
        return static_cast<std::int16_t>(std::lround(Sample(frame) * 32767.0));
      });
  return {{"Data/" + music, wav},
          {"Data/" + std::string(kCursorSound), Chime(kCursorSoundHertz, 0.08)},
          {"Data/" + std::string(kDecideSound), Chime(kDecideSoundHertz, 0.2)},
          {"Data/" + std::string(kTitleMusic), DemoTitleMidi()}};
}

}  // namespace zark::demo
