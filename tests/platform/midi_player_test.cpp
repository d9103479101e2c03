#include "platform/sound/midi_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sound/midi_file.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_voice.h"
#include "tests/support/midi_writer.h"

namespace {

using zark::test::EncodeMidiFile;
using zark::test::MidiNote;
using zark::test::WrapInRiffMidi;

// 480 ticks per quarter at 500000 µs: 1 ms per 0.96 tick; four notes a beat apart.
std::string Song() {
  return EncodeMidiFile(480, 500000,
                        {MidiNote{0, 0, 60, 110, 480}, MidiNote{480, 0, 64, 110, 480},
                         MidiNote{960, 0, 67, 110, 480}, MidiNote{1440, 9, 36, 110, 240}});
}

TEST(MidiFile, TheTempoMapTurnsTicksIntoMilliseconds) {
  const std::string bytes =
      EncodeMidiFile(480, 500000, {MidiNote{0, 0, 60, 100, 1920}}, 960, 250000);
  const auto song = ReadMidiFile(bytes);
  ASSERT_TRUE(song.has_value());
  EXPECT_EQ(song->lengthTicks, 1920);
  struct Case {
    double tick;
    double ms;
  };
  for (const Case c :
       {Case{0, 0}, Case{480, 500}, Case{960, 1000}, Case{1440, 1250}, Case{1920, 1500}}) {
    EXPECT_DOUBLE_EQ(song->MillisecondsAtTick(c.tick), c.ms);
    EXPECT_DOUBLE_EQ(song->TickAtMilliseconds(c.ms), c.tick);
  }
  // Program changes on 0 and 9, a note on and a note off.
  EXPECT_EQ(song->events.size(), 2u + 2u + 2u);
}

TEST(MidiFile, DamagedFilesAreReadToTheDamageOrRefused) {
  const std::string good = Song();
  EXPECT_FALSE(ReadMidiFile("").has_value());
  EXPECT_FALSE(ReadMidiFile("RIFF0000000000").has_value());
  EXPECT_FALSE(ReadMidiFile(good.substr(0, 13)).has_value());
  std::string zeroDivision = good;
  zeroDivision[12] = zeroDivision[13] = 0;
  EXPECT_FALSE(ReadMidiFile(zeroDivision).has_value());
  for (std::size_t cut = 14; cut < good.size(); cut += 7) {
    const auto song = ReadMidiFile(good.substr(0, cut));
    ASSERT_TRUE(song.has_value()) << cut;
    EXPECT_LE(song->events.size(), 12u);
  }
}

// Windows tools save MIDI wrapped in a RIFF file; other chunks may come
// before the one that holds the song.
TEST(MidiFile, ASongWrappedInARiffFileIsRead) {
  const std::string song = Song();
  const auto plain = ReadMidiFile(song);
  ASSERT_TRUE(plain.has_value());
  const std::string info = std::string("LIST") + std::string("\x05\0\0\0", 4) + "INFOx" + '\0';
  const std::string unpadded = info.substr(0, info.size() - 1);
  for (const std::string& before : {std::string(), info, unpadded}) {
    const auto wrapped = ReadMidiFile(WrapInRiffMidi(song, before));
    ASSERT_TRUE(wrapped.has_value());
    EXPECT_EQ(wrapped->events.size(), plain->events.size());
    EXPECT_EQ(wrapped->lengthTicks, plain->lengthTicks);
  }
  // No data chunk, a data chunk that is not a song, a chunk size past the end.
  EXPECT_FALSE(ReadMidiFile(WrapInRiffMidi("", info).substr(0, 24)).has_value());
  EXPECT_FALSE(ReadMidiFile(WrapInRiffMidi("RIFF....RMIDdata", "")).has_value());
  std::string lying = WrapInRiffMidi(song, "");
  lying[16] = '\xff';
  lying[17] = lying[18] = lying[19] = '\x7f';
  EXPECT_TRUE(ReadMidiFile(lying).has_value());
}

class MidiPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(IsSoundOutputOpen());
    UnloadMidiPlayer();
  }
  void TearDown() override {
    UnloadMidiPlayer();
    unsetenv("ZARK_MIDI_SOUNDFONT");
  }

  static double Loudness(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    RenderSoundMix(out.data(), frames);
    double sum = 0;
    for (const float v : out) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(out.size()));
  }
  static int Tick() {
    MidiPlayerStatus status;
    MidiGetPlayerStatus(GetMidiPlayer(), &status);
    return status.fields[2];
  }
};

TEST_F(MidiPlayerTest, PlaysPausesAndFollowsTheTempo) {
  ASSERT_EQ(LoadMidiDll(), 0);
  MidiPlayer& player = GetMidiPlayer();
  const std::string song = Song();
  ASSERT_EQ(MidiAddListFromMemory(player, song.data(), static_cast<std::int64_t>(song.size()), 3),
            0);
  EXPECT_EQ(MidiAddListFromMemory(player, "junk", 4, 4), 1);
  EXPECT_EQ(MidiPlay(player, 4, 0, 0), 1) << "not in the list";
  ASSERT_EQ(MidiPlay(player, 3, 0, 0), 0);
  EXPECT_GT(Loudness(24000), 0.001);
  EXPECT_EQ(Tick(), 480) << "half a second at 0.96 ticks per ms";
  MidiSmfInformation info;
  ASSERT_EQ(MidiGetSmfInformation(player, &info, 3), 0);
  EXPECT_EQ(info.fields[1], 500);
  MidiPause(player);
  (void)Loudness(kGainRampFrames);
  EXPECT_EQ(Loudness(4800), 0.0) << "silent after the pause's fade-out";
  EXPECT_EQ(Tick(), 480) << "a pause keeps the position";
  MidiRestart(player);
  MidiSetMasterTempo(player, 2.0f);
  (void)Loudness(12000);
  EXPECT_EQ(Tick(), 480 + 480);
  MidiSetMasterVolume(player, -127);
  (void)Loudness(kGainRampFrames);
  EXPECT_EQ(Loudness(4800), 0.0) << "-127 silences after the volume's ramp";
  MidiStop(player);
  EXPECT_EQ(Loudness(480), 0.0);
  // A start position is reached by the tempo map.
  MidiSetMasterTempo(player, 1.0f);
  ASSERT_EQ(MidiPlay(player, 3, 1000, 2), 0);
  EXPECT_EQ(Tick(), 960);
  MidiClearList(player);
  EXPECT_EQ(MidiGetSmfInformation(player, &info, 3), 1);
}

// At its end a song starts over from its loop mark (controller 111), or
// from its start when it has none or the mark stands at its end.
TEST_F(MidiPlayerTest, ASongStartsOverFromItsLoopMark) {
  ASSERT_EQ(LoadMidiDll(), 0);
  MidiPlayer& player = GetMidiPlayer();
  struct Case {
    int mark;
    int tickAfter;  // 2.5 s of a 2 s song (1920 ticks at 0.96 a millisecond)
  };
  for (const Case c : {Case{-1, 480}, Case{960, 960 + 480}, Case{1920, 480}}) {
    const std::string song = EncodeMidiFile(
        480, 500000, {MidiNote{0, 0, 60, 110, 960}, MidiNote{960, 0, 64, 110, 960}}, 0, 0, c.mark);
    const auto read = ReadMidiFile(song);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->loopTick, c.mark == 960 ? 960 : 0);
    ASSERT_EQ(MidiAddListFromMemory(player, song.data(), static_cast<std::int64_t>(song.size()), 1),
              0);
    ASSERT_EQ(MidiPlay(player, 1, 0, 0), 0);
    (void)Loudness(kMixRate * 5 / 2);
    EXPECT_NEAR(Tick(), c.tickAfter, 2) << c.mark;
    MidiStop(player);
  }
}

// The larger step of the two channels of interleaved stereo `out` from
// frame - 1 to frame.
float StepAt(const std::vector<float>& out, std::size_t frame) {
  return std::max(std::fabs(out[2 * frame] - out[2 * frame - 2]),
                  std::fabs(out[2 * frame + 1] - out[2 * frame - 1]));
}

// Adds list item 1: a chord of three keys at full velocity, held from the
// start for `ticks` (480 to a half-second beat).
bool AddHeldChord(MidiPlayer& player, int low, int middle, int high, int ticks) {
  const std::string song =
      EncodeMidiFile(480, 500000,
                     {MidiNote{0, 0, low, 127, ticks}, MidiNote{0, 0, middle, 127, ticks},
                      MidiNote{0, 0, high, 127, ticks}});
  return MidiAddListFromMemory(player, song.data(), static_cast<std::int64_t>(song.size()), 1) == 0;
}

// Frames of one game frame at 60 per second.
constexpr int kFrameSamples = kMixRate / 60;

// A tune started as the music channel starts it: silenced before it plays,
// then a fade of no frames, which sets the volume to nearly nothing for one
// game frame and to full (100 %) on the next. The step from one frame's
// block to the next stays within the tune's own steps: here those of a held
// low chord, whose wave moves slowly.
TEST_F(MidiPlayerTest, ATuneStartsWithoutAStepBetweenBlocks) {
  if (LoadMidiDll() != 0) GTEST_SKIP() << "no FluidSynth or sound font";
  MidiPlayer& player = GetMidiPlayer();
  ASSERT_TRUE(AddHeldChord(player, 24, 31, 36, 1920));
  MidiSetMasterVolume(player, -127);
  ASSERT_EQ(MidiPlay(player, 1, 0, 0), 0);
  const int volumes[] = {-125, -12, -12, -12, -12, -12, -12, -12, -12, -12, -12, -12};
  std::vector<float> out;
  for (const int volume : volumes) {
    MidiSetMasterVolume(player, volume);
    std::vector<float> block(2 * kFrameSamples);
    RenderSoundMix(block.data(), kFrameSamples);
    out.insert(out.end(), block.begin(), block.end());
  }
  const auto step = [&](std::size_t frame) { return StepAt(out, frame); };
  // The tune's own steps: those within the blocks at full volume.
  float own = 0.0f;
  for (std::size_t f = 3 * kFrameSamples; f < out.size() / 2; ++f) {
    if (f % kFrameSamples != 0) own = std::max(own, step(f));
  }
  ASSERT_GT(own, 0.0f);
  for (std::size_t f = kFrameSamples; f < out.size() / 2; f += kFrameSamples) {
    EXPECT_LE(step(f), own) << "at block " << f / kFrameSamples;
  }
}

// A tune stopped or paused while a held chord sounds: the chord dies away
// within the mixer's ramp, without a step larger than the tune's own, and
// all is silent after it.
TEST_F(MidiPlayerTest, AStopOrPauseFadesOutWithoutAStep) {
  if (LoadMidiDll() != 0) GTEST_SKIP() << "no FluidSynth or sound font";
  MidiPlayer& player = GetMidiPlayer();
  ASSERT_TRUE(AddHeldChord(player, 60, 64, 67, 7680));
  for (void (*end)(MidiPlayer&) : {MidiStop, MidiPause}) {
    ASSERT_EQ(MidiPlay(player, 1, 0, 0), 0);
    std::vector<float> out(2 * 4 * kFrameSamples);
    RenderSoundMix(out.data(), 2 * kFrameSamples);
    end(player);
    RenderSoundMix(out.data() + 2 * 2 * kFrameSamples, 2 * kFrameSamples);
    const auto step = [&](std::size_t frame) { return StepAt(out, frame); };
    float own = 0.0f;
    for (std::size_t f = kFrameSamples; f < 2 * kFrameSamples; ++f) own = std::max(own, step(f));
    ASSERT_GT(own, 0.0f);
    const std::size_t stop = 2 * kFrameSamples;
    for (std::size_t f = stop; f < stop + kGainRampFrames + 2; ++f) {
      EXPECT_LE(step(f), own) << "at frame " << f - stop << " after the end";
    }
    for (std::size_t f = stop + kGainRampFrames; f < out.size() / 2; ++f) {
      ASSERT_EQ(out[2 * f], 0.0f) << "at frame " << f - stop << " after the end";
    }
  }
}

// A loud General MIDI ensemble of eight parts, all starting at once: melody,
// counter-melody, two chords, bass and drums with a crash, over four bars.
std::string Ensemble() {
  std::vector<MidiNote> notes;
  for (int bar = 0; bar < 4; ++bar) {
    const int root = bar % 2 == 0 ? 60 : 57;
    const int start = bar * 1920;
    for (int beat = 0; beat < 4; ++beat) {
      const int t = start + beat * 480;
      notes.push_back({t, 0, root + 12 + (beat * 2) % 7, 110, 420});
      notes.push_back({t, 3, root + 4 + (beat * 3) % 5, 100, 420});
      notes.push_back({t, 2, root - 24, 110, 440});
      notes.push_back({t, 9, beat % 2 == 0 ? 36 : 38, 110, 120});
      notes.push_back({t, 9, 42, 90, 120});
      notes.push_back({t + 240, 9, 42, 80, 120});
    }
    notes.push_back({start, 9, 49, 100, 240});
    for (const int k : {0, 4, 7, 12}) notes.push_back({start, 1, root + k, 100, 1900});
    for (const int k : {-12, -5, 4}) notes.push_back({start, 4, root + k, 100, 1900});
  }
  return EncodeMidiFile(480, 500000, notes);
}

// At full volume (100 %, -12) the ensemble plays at the level of mastered
// music, as a sampled tune at the same volume does (a WAV of RMS 0.15 plays
// at 0.14), without reaching full scale.
TEST_F(MidiPlayerTest, AnEnsembleAtFullVolumePlaysAtAMusicLevel) {
  if (LoadMidiDll() != 0) GTEST_SKIP() << "no FluidSynth or sound font";
  MidiPlayer& player = GetMidiPlayer();
  const std::string song = Ensemble();
  ASSERT_EQ(MidiAddListFromMemory(player, song.data(), static_cast<std::int64_t>(song.size()), 1),
            0);
  MidiSetMasterVolume(player, -12);
  ASSERT_EQ(MidiPlay(player, 1, 0, 0), 0);
  std::vector<float> out(2 * 4 * kMixRate);
  RenderSoundMix(out.data(), 4 * kMixRate);
  double sum = 0;
  float peak = 0;
  for (const float v : out) {
    sum += static_cast<double>(v) * v;
    peak = std::max(peak, std::fabs(v));
  }
  const double rms = std::sqrt(sum / static_cast<double>(out.size()));
  EXPECT_GE(rms, 0.06);
  EXPECT_LE(rms, 0.2);
  EXPECT_LT(peak, 1.0f);
}

TEST_F(MidiPlayerTest, AMissingSoundFontLeavesThePlayerUnloaded) {
  setenv("ZARK_MIDI_SOUNDFONT", "/nonexistent/none.sf2", 1);
  EXPECT_EQ(LoadMidiDll(), 1);
  EXPECT_FALSE(IsMidiPlayerLoaded());
  MidiPlayer& player = GetMidiPlayer();
  EXPECT_EQ(MidiPlay(player, 1, 0, 0), kMidiMissing);
  EXPECT_EQ(MidiAddListFromMemory(player, "MThd", 4, 1), kMidiMissing);
  MidiStop(player);
  EXPECT_EQ(Loudness(480), 0.0);
}

}  // namespace
