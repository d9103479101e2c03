/*
 * Drives the mixer with no audio device. SetUp requires output to be closed, so only the test's
 * RenderSoundMix calls advance playback, and TearDown deletes every sound. Ramp sounds make any
 * output sample name the frame it came from, so loops, restarts, halts and fades are checked frame
 * by frame. Other cases cover playback length under a changed frequency, the volume curve and its
 * gain ramp, clipping of summed sounds, and refusal of released handles and junk bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/images/graphs.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_voice.h"
#include "platform/sound/sounds.h"
#include "platform/system/platform.h"
#include "tests/platform/sound_test_files.h"
#include "tests/support/wav_writer.h"

namespace {

using zark::test::EncodeRampWav;
using zark::test::EncodeWavFloat;
using zark::test::LoadSoundBytes;

// Two floats per frame are returned, left then right.
std::vector<float> RenderMix(int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  RenderSoundMix(out.data(), frames);
  return out;
}

// Dividing by 65536 keeps the value exact in float for these frame counts, which lets the tests
// compare with ASSERT_EQ.
float Ramp(std::int64_t frame) { return static_cast<float>(frame) / 65536.0f; }

class SoundMixerTest : public ::testing::Test {
 protected:
  // Output must be closed, so no device pulls frames between the test's own renders.
  void SetUp() override { ASSERT_FALSE(IsSoundOutputOpen()); }
  void TearDown() override { (void)DeleteAllSounds(0); }
};

// A ramp whose frame n holds n: after the loop end the output continues with
// the loop start's frame, for decoded and for streamed sounds alike.
TEST_F(SoundMixerTest, LoopsContinueAtTheLoopStartSampleExactly) {
  struct Case {
    const char* name;
    int kind;
    bool inMilliseconds;
    std::int64_t start;
    std::int64_t end;
  };
  // 20 ms at 48 kHz is frame 960. The long stream loop crosses its windows.
  const Case cases[] = {
      {"samples, decoded", 0, false, 1000, 3000},   {"samples, streamed", 2, false, 1000, 3000},
      {"ms, decoded", 0, true, 960, 2000},          {"ms, streamed", 2, true, 960, 2000},
      {"long loop, streamed", 2, false, 300, 9000},
  };
  const std::string ramp = EncodeRampWav(48000, 12000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int sound = LoadSoundBytes(ramp, c.kind);
    ASSERT_GT(sound, 0);
    if (c.inMilliseconds) {
      ASSERT_EQ(SetSoundLoopPositionMs(20, sound), 0);
    } else {
      ASSERT_EQ(SetSoundLoopPositionSamples(c.start, sound), 0);
    }
    ASSERT_EQ(SetSoundLoopEndSamples(c.end, sound), 0);
    ASSERT_EQ(StartSoundPlayback(sound, 3, 1), 0);
    // Renders past the loop end plus two full periods and 10 frames. For the 1000..3000 case that
    // is 3000 + 4000 + 10 = 7010 frames.
    const int length = static_cast<int>(c.end + 2 * (c.end - c.start) + 10);
    const std::vector<float> out = RenderMix(length);
    const std::int64_t period = c.end - c.start;
    for (int k = 0; k < length; ++k) {
      // Before the end, frame k is heard. Afterwards start..end-1 repeats; for example, with
      // 1000..3000, output frame 3500 expects 1000 + 500 % 2000 = 1500.
      const std::int64_t expected = k < c.end ? k : c.start + (k - c.end) % period;
      ASSERT_EQ(out[2 * k], Ramp(expected)) << "frame " << k;
      ASSERT_EQ(out[2 * k + 1], Ramp(expected)) << "frame " << k;
    }
    // Play type 3 keeps the sound going past its loop, as this check confirms.
    EXPECT_EQ(IsSoundPlaying(sound), 1);
    (void)ReleaseLibraryHandle(sound);
  }
}

// Frames of output until a once-played sound ends, at 1 s of 44.1 kHz.
TEST_F(SoundMixerTest, RateAndSpeedGiveTheExpectedLength) {
  const std::string tone = EncodeWavFloat(1, 44100, 44100, [](int, int) { return 0.25f; });
  struct Case {
    int frequency;
    int expectedFrames;
  };
  // Under -1, the 44100 frames fill 48000 output frames, so the mix runs at 48 kHz. 66150 Hz is
  // 1.5 times the sound's rate, giving 48000 / 1.5 = 32000.
  for (const Case c : {Case{-1, 48000}, Case{44100 * 150 / 100, 32000}}) {
    const int sound = LoadSoundBytes(tone, 0);
    ASSERT_EQ(GetSoundFrequency(sound), 44100);
    ASSERT_EQ(SetSoundFrequency(c.frequency, sound), 0);
    ASSERT_EQ(StartSoundPlayback(sound, 1, 1), 0);
    const std::vector<float> out = RenderMix(60000);
    int heard = 0;
    while (heard < 60000 && out[2 * heard] != 0.0f) ++heard;
    EXPECT_NEAR(heard, c.expectedFrames, 1) << c.frequency;
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    (void)ReleaseLibraryHandle(sound);
  }
}

// The curve (v / 255)², capped at 510, and a change ramping over 256 frames.
TEST_F(SoundMixerTest, VolumeCurveAndRampLandExactly) {
  const std::string level = EncodeWavFloat(1, 48000, 48000, [](int, int) { return 0.2f; });
  struct Case {
    int volume;
    float gain;
    int olderCurve = 0;  // a game of an old data version chooses it
  };
  // Gains follow (v/255)² and are capped at 4 from 510 up. With the older curve, volume counts 2.5
  // times: 100 acts as 250, 40 as 100, and 255 reaches the cap.
  const Case cases[] = {{255, 1.0f},
                        {128, (128.0f / 255) * (128.0f / 255)},
                        {0, 0.0f},
                        {-5, 0.0f},
                        {510, 4.0f},
                        {900, 4.0f},
                        {100, (250.0f / 255) * (250.0f / 255), 1},
                        {40, (100.0f / 255) * (100.0f / 255), 1},
                        {255, 4.0f, 1},
                        {0, 0.0f, 1}};
  for (const Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.volume << " older curve " << c.olderCurve);
    SetOldVolumeCurve(c.olderCurve);
    const int sound = LoadSoundBytes(level, 0);
    ASSERT_EQ(StartSoundPlayback(sound, 3, 1), 0);
    (void)RenderMix(10);
    ASSERT_EQ(SetSoundVolume(c.volume, sound), 0);
    EXPECT_EQ(GetSoundVolume(sound), c.volume);
    const std::vector<float> out = RenderMix(300);
    // Output frame k of the ramp carries k steps of it.
    EXPECT_NEAR(out[2 * 127], 0.2f * (1.0f + (c.gain - 1.0f) * 127 / 256), 1e-5);
    // By frame 299 the ramp is over and the full gain holds.
    EXPECT_FLOAT_EQ(out[2 * 299], 0.2f * c.gain);
    (void)ReleaseLibraryHandle(sound);
  }
  SetOldVolumeCurve(0);
  // A fresh start takes its volume at once, with no ramp.
  const int sound = LoadSoundBytes(level, 0);
  ASSERT_EQ(SetSoundVolume(128, sound), 0);
  ASSERT_EQ(StartSoundPlayback(sound, 1, 1), 0);
  EXPECT_FLOAT_EQ(RenderMix(1)[0], 0.2f * (128.0f / 255) * (128.0f / 255));
}

TEST_F(SoundMixerTest, MixIsClippedOnceAtFullScale) {
  const std::string level =
      EncodeWavFloat(2, 48000, 4800, [](int, int c) { return c == 0 ? 0.6f : -0.6f; });
  const int a = LoadSoundBytes(level, 0);
  // The duplicate is a second handle on the same data, so both can play at once.
  const int b = DuplicateSound(a);
  ASSERT_GT(b, 0);
  ASSERT_EQ(StartSoundPlayback(a, 1, 1), 0);
  ASSERT_EQ(StartSoundPlayback(b, 1, 1), 0);
  const std::vector<float> out = RenderMix(4);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], -1.0f);
}

TEST_F(SoundMixerTest, OncePlayedSoundEndsAndCanStartAgain) {
  const int sound = LoadSoundBytes(EncodeRampWav(48000, 500), 0);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  ASSERT_EQ(StartSoundPlayback(sound, 1, 1), 0);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  (void)RenderMix(499);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  (void)RenderMix(2);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  EXPECT_EQ(RenderMix(10)[0], 0.0f);
  ASSERT_EQ(StartSoundPlayback(sound, 1, 1), 0);
  // A restart begins at frame 0, whose ramp value is 0, and then frame 1 follows.
  EXPECT_EQ(RenderMix(1)[0], 0.0f);
  EXPECT_EQ(RenderMix(1)[0], Ramp(1));
}

// A halted sound does not stop dead: the frames it would play next fade to
// silence over the ramp's frames, from whatever gain it had, and a later
// start without a position goes on from where it was halted.
TEST_F(SoundMixerTest, AHaltFadesOutAndKeepsThePosition) {
  struct Case {
    const char* name;
    int kind;
    int volume;
  };
  const Case cases[] = {{"decoded", 0, 255}, {"streamed", 2, 255}, {"decoded, quieter", 0, 128}};
  const std::string ramp = EncodeRampWav(48000, 48000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int sound = LoadSoundBytes(ramp, c.kind);
    ASSERT_EQ(SetSoundVolume(c.volume, sound), 0);
    ASSERT_EQ(SetSoundPositionMs(500, sound), 0);
    // A last argument of 0 starts from the set position, frame 24000 at 500 ms. The halt therefore
    // comes at frame 24100.
    ASSERT_EQ(StartSoundPlayback(sound, 1, 0), 0);
    (void)RenderMix(100);
    ASSERT_EQ(HaltSound(sound), 0);
    const float gain = GainOfVolume(c.volume);
    const std::vector<float> out = RenderMix(kGainRampFrames + 10);
    for (int k = 0; k < kGainRampFrames + 10; ++k) {
      // This is the gain left after k steps. With 256 ramp frames, k = 64 leaves 192/256 = 0.75,
      // and past the ramp it is 0.
      const float left = static_cast<float>(std::max(kGainRampFrames - k, 0)) / kGainRampFrames;
      ASSERT_NEAR(out[2 * k], gain * left * Ramp(24100 + k), 1e-6) << "frame " << k;
    }
    ASSERT_EQ(StartSoundPlayback(sound, 1, 0), 0);
    // The fade played frames 24100 on, yet the restart hears 24100 again. The fade therefore does
    // not move the kept position.
    EXPECT_FLOAT_EQ(RenderMix(1)[0], gain * Ramp(24100));
    (void)ReleaseLibraryHandle(sound);
  }
  // A sound halted twice, or at volume 0, leaves nothing more behind.
  const int sound = LoadSoundBytes(ramp, 0);
  ASSERT_EQ(SetSoundPositionMs(500, sound), 0);
  ASSERT_EQ(StartSoundPlayback(sound, 1, 0), 0);
  ASSERT_EQ(HaltSound(sound), 0);
  // The first frame of the fade still carries gain.
  EXPECT_GT(RenderMix(kGainRampFrames)[0], 0.0f);
  ASSERT_EQ(HaltSound(sound), 0);
  ASSERT_EQ(SetSoundVolume(0, sound), 0);
  ASSERT_EQ(StartSoundPlayback(sound, 1, 0), 0);
  ASSERT_EQ(HaltSound(sound), 0);
  // Neither the repeated halt nor a halt at volume 0 leaves any fade to hear.
  EXPECT_EQ(RenderMix(1)[0], 0.0f);
}

TEST_F(SoundMixerTest, PositionStartsHaltsAndBadHandlesAreRefused) {
  const int sound = LoadSoundBytes(EncodeRampWav(48000, 48000), 2);
  ASSERT_EQ(SetSoundPositionMs(500, sound), 0);
  ASSERT_EQ(StartSoundPlayback(sound, 1, 0), 0);
  EXPECT_EQ(RenderMix(1)[0], Ramp(24000));
  ASSERT_EQ(HaltSound(sound), 0);
  // The sound reports not playing at once, though its fade is still to be rendered.
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  (void)RenderMix(kGainRampFrames);
  EXPECT_EQ(RenderMix(1)[0], 0.0f) << "silent after the fade-out";
  EXPECT_EQ(GetSoundTotalSamples(sound), 48000);
  // Earlier tests' TearDown removed their sounds, so this one is the only handle.
  EXPECT_EQ(CountSoundHandles(), 1);
  EXPECT_EQ(ReleaseLibraryHandle(sound), 0);
  // After the release, every call on the handle returns -1.
  EXPECT_EQ(IsSoundPlaying(sound), -1);
  EXPECT_EQ(SetSoundVolume(100, sound), -1);
  EXPECT_EQ(StartSoundPlayback(sound, 1, 1), -1);
  EXPECT_EQ(DuplicateSound(sound), -1);
  const std::string junk = "not a sound at all, only text";
  EXPECT_EQ(LoadSoundFromImageInMemory(junk.data(), static_cast<std::int64_t>(junk.size())), -1);
  // A null pointer is refused even with a nonzero size.
  EXPECT_EQ(LoadSoundFromImageInMemory(nullptr, 10), -1);
}

}  // namespace
