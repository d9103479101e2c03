#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/images/graphs.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_stream.h"
#include "platform/sound/sounds.h"
#include "tests/platform/sound_test_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

namespace sound_stream_test {
namespace {

using namespace std::chrono_literals;

// What the streams' decoders do in a test: let `freeReads` reads through,
// then hold every read while the gate is shut (ten seconds at most), and
// sleep before every read.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  int freeReads = 0;
  bool open = true;
  int held = 0;
  std::chrono::milliseconds sleep{0};
};

Gate& TheGate() {
  static Gate gate;
  return gate;
}

class GatedDecoder : public SoundDecoder {
 public:
  explicit GatedDecoder(std::unique_ptr<SoundDecoder> inner) : inner_(std::move(inner)) {
    channels_ = inner_->Channels();
    rate_ = inner_->Rate();
    totalFrames_ = inner_->TotalFrames();
  }
  std::int64_t Read(float* out, std::int64_t frames) override {
    Gate& gate = TheGate();
    std::chrono::milliseconds sleep{0};
    {
      std::unique_lock lock(gate.mutex);
      if (gate.freeReads > 0) {
        --gate.freeReads;
      } else if (!gate.open) {
        ++gate.held;
        gate.opened.wait_for(lock, 10s, [&] { return gate.open; });
        --gate.held;
      }
      sleep = gate.sleep;
    }
    std::this_thread::sleep_for(sleep);
    return inner_->Read(out, frames);
  }
  bool Seek(std::int64_t frame) override { return inner_->Seek(frame); }

 private:
  std::unique_ptr<SoundDecoder> inner_;
};

std::unique_ptr<SoundDecoder> Gated(std::unique_ptr<SoundDecoder> decoder) {
  return std::make_unique<GatedDecoder>(std::move(decoder));
}

void SetGate(bool open, int freeReads, std::chrono::milliseconds sleep) {
  Gate& gate = TheGate();
  {
    const std::lock_guard lock(gate.mutex);
    gate.open = open;
    gate.freeReads = freeReads;
    gate.sleep = sleep;
  }
  gate.opened.notify_all();
}

// Waits (at most ten seconds) for the device to have played so far.
template <typename Done>
void WaitFor(Done done) {
  for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(10ms);
}

std::string ConstantWav(int frames, float level) {
  return zark::test::EncodeWavFloat(1, 48000, frames, [=](int, int) { return level; });
}

// The real-time device with a capture, and the gated decoders, for one test.
class SoundStreamingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (dir_.Path() / "capture.wav").string();
    setenv("ZARK_AUDIO_CAPTURE", path_.c_str(), 1);
    ASSERT_TRUE(OpenSoundOutput());
    unsetenv("ZARK_AUDIO_CAPTURE");
    ASSERT_TRUE(IsSoundDecodingThreaded());
    SetSoundDecoderWrapper(Gated);
  }
  void TearDown() override {
    SetGate(true, 0, 0ms);
    CloseSoundOutput();
    SetSoundDecoderWrapper(nullptr);
    (void)DeleteAllSounds(0);
  }
  // The left channel of what the device played.
  std::vector<float> Captured() const {
    std::ifstream in(path_, std::ios::binary);
    const std::string wav(std::istreambuf_iterator<char>(in), {});
    std::vector<float> left;
    for (std::size_t at = 44; at + 8 <= wav.size(); at += 8) {
      float value = 0.0f;
      std::memcpy(&value, wav.data() + at, sizeof value);
      left.push_back(value);
    }
    return left;
  }

  zark::test::TempDir dir_;
  std::string path_;
};

// A stream whose decoder is stuck: the device goes on mixing the other
// voices, the stream plays silence (counted), and the main thread's calls
// return while the decoder is still held.
TEST_F(SoundStreamingTest, AHeldDecoderHoldsUpNeitherTheDeviceNorTheMainThread) {
  SetGate(false, 1, 0ms);
  const int music = zark::test::LoadSoundBytes(ConstantWav(96000, 0.25f), 2);
  const int effect = zark::test::LoadSoundBytes(ConstantWav(4800, 0.5f), 0);
  ASSERT_GT(music, 0);
  ASSERT_GT(effect, 0);
  const std::int64_t starved = CountStarvedSoundBlocks();
  ASSERT_EQ(StartSoundPlayback(music, 3, 1), 0);
  WaitFor([&] { return CountStarvedSoundBlocks() >= starved + 3; });
  EXPECT_GE(CountStarvedSoundBlocks(), starved + 3);

  EXPECT_EQ(SetSoundVolume(255, music), 0);
  EXPECT_EQ(IsSoundPlaying(music), 1);
  EXPECT_EQ(SetSoundLoopEndSamples(48000, music), 0);
  ASSERT_EQ(StartSoundPlayback(effect, 1, 1), 0);
  WaitFor([&] { return IsSoundPlaying(effect) == 0; });
  EXPECT_EQ(IsSoundPlaying(effect), 0);
  {
    Gate& gate = TheGate();
    const std::lock_guard lock(gate.mutex);
    EXPECT_EQ(gate.held, 1) << "a call waited for the held decoder";
  }

  SetGate(true, 0, 0ms);
  const std::int64_t from = GetSoundPositionSamples(music);
  WaitFor([&] { return GetSoundPositionSamples(music) >= from + 9600; });
  CloseSoundOutput();

  const std::vector<float> left = Captured();
  std::size_t lastEffect = left.size();
  std::size_t musicAfter = left.size();
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i] == 0.5f) lastEffect = i;
  }
  ASSERT_LT(lastEffect, left.size()) << "the effect was not heard on its own";
  for (std::size_t i = lastEffect; i < left.size() && musicAfter == left.size(); ++i) {
    if (left[i] == 0.25f) musicAfter = i;
  }
  EXPECT_LT(musicAfter, left.size()) << "the music did not come back";
}

// A decoder that sleeps in every read: the music may run dry, but never for
// longer than the span its ring keeps ahead.
TEST_F(SoundStreamingTest, ASlowDecoderLeavesNoGapLongerThanTheRing) {
  SetGate(true, 0, 15ms);
  const int music = zark::test::LoadSoundBytes(ConstantWav(24000, 0.25f), 2);
  ASSERT_GT(music, 0);
  ASSERT_EQ(StartSoundPlayback(music, 3, 1), 0);
  std::this_thread::sleep_for(1200ms);
  CloseSoundOutput();

  const std::vector<float> left = Captured();
  const SoundStream probe(nullptr, nullptr, 48000, std::uint64_t{1} << 32);
  std::size_t first = left.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i] != 0.25f) continue;
    first = std::min(first, i);
    last = i;
  }
  ASSERT_LT(first, left.size());
  EXPECT_GT(last - first, 24000u) << "the music did not loop";
  std::size_t gap = 0;
  std::size_t longest = 0;
  for (std::size_t i = first; i <= last; ++i) {
    gap = left[i] == 0.25f ? 0 : gap + 1;
    longest = std::max(longest, gap);
  }
  EXPECT_LT(static_cast<std::int64_t>(longest), probe.Capacity());
}

float RampValue(std::int64_t frame) { return static_cast<float>(frame) / 65536.0f; }

// Without a decoding thread the mix decodes on the spot: a stream whose loop
// or position changes while it plays goes on sample-exactly from where it is,
// and the same loop set again changes nothing.
TEST(SoundStreamChanges, AStreamFollowsChangesWhilePlaying) {
  ASSERT_FALSE(IsSoundDecodingThreaded());
  struct Case {
    const char* name;
    void (*change)(int sound);
    std::int64_t resumeAt;  // the frame heard after the change
    std::int64_t loopEnd;
  };
  const Case cases[] = {
      {"the same loop again",
       [](int s) {
         (void)SetSoundLoopPositionSamples(1000, s);
         (void)SetSoundLoopEndSamples(3000, s);
       },
       500, 3000},
      {"a nearer loop end", [](int s) { (void)SetSoundLoopEndSamples(2000, s); }, 500, 2000},
      {"a position past the loop end", [](int s) { (void)SetSoundPositionMs(100, s); }, 2800, 3000},
  };
  const std::string ramp = zark::test::EncodeRampWav(48000, 12000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int sound = zark::test::LoadSoundBytes(ramp, 2);
    ASSERT_GT(sound, 0);
    ASSERT_EQ(SetSoundLoopPositionSamples(1000, sound), 0);
    ASSERT_EQ(SetSoundLoopEndSamples(3000, sound), 0);
    ASSERT_EQ(StartSoundPlayback(sound, 3, 1), 0);
    std::vector<float> out(2 * 500);
    RenderSoundMix(out.data(), 500);
    ASSERT_EQ(out[2 * 499], RampValue(499));
    c.change(sound);
    out.assign(2 * 5000, 0.0f);
    RenderSoundMix(out.data(), 5000);
    const std::int64_t period = c.loopEnd - 1000;
    for (std::int64_t k = 0; k < 5000; ++k) {
      std::int64_t frame = c.resumeAt + k;
      if (frame >= c.loopEnd) frame = 1000 + (frame - c.loopEnd) % period;
      ASSERT_EQ(out[static_cast<std::size_t>(2 * k)], RampValue(frame)) << "frame " << k;
    }
    (void)ReleaseLibraryHandle(sound);
  }
}

// Without a decoding thread a streamed sound plays what the same sound
// decoded at load plays, sample for sample: across the ring's wrap, loops
// shorter and longer than the ring, speeds that read faster than the ring's
// span and the end of a sound played once. The ring is not cleared when a
// stream starts; a frame read before it is written would show here.
TEST(SoundStreamChanges, AStreamPlaysWhatTheDecodedSoundPlays) {
  ASSERT_FALSE(IsSoundDecodingThreaded());
  struct Case {
    const char* name;
    int channels;
    int rate;
    int frames;
    int frequency;  // -1: the file's own
    int playType;
    std::int64_t loopStart;
    std::int64_t loopEnd;  // -1: the file's end
  };
  const Case cases[] = {
      {"mono once", 1, 48000, 30000, -1, 1, 0, -1},
      {"stereo once, slower", 2, 22050, 9000, 11025, 1, 0, -1},
      {"stereo looping past the ring", 2, 44100, 20000, -1, 3, 1500, -1},
      {"mono with a short loop", 1, 48000, 5000, -1, 3, 700, 730},
      {"mono fast, with a loop end", 1, 96000, 60000, 288000, 2, 10, 50000},
      {"stereo at the fastest step", 2, 48000, 40000, 4000000, 3, 0, -1},
  };
  constexpr int kBlock = 4096;
  constexpr int kBlocks = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string wav = zark::test::EncodeWavFloat(
        c.channels, c.rate, c.frames,
        [](int f, int ch) { return static_cast<float>(std::sin(0.01 * f + ch) * 0.5); });
    std::vector<float> played[2];
    for (const int kind : {0, 2}) {
      const int sound = zark::test::LoadSoundBytes(wav, kind);
      ASSERT_GT(sound, 0);
      ASSERT_EQ(SetSoundFrequency(c.frequency, sound), 0);
      ASSERT_EQ(SetSoundLoopPositionSamples(c.loopStart, sound), 0);
      if (c.loopEnd >= 0) {
        ASSERT_EQ(SetSoundLoopEndSamples(c.loopEnd, sound), 0);
      }
      ASSERT_EQ(StartSoundPlayback(sound, c.playType, 1), 0);
      std::vector<float>& out = played[kind == 2];
      out.assign(static_cast<std::size_t>(2 * kBlock * kBlocks), 0.0f);
      for (int b = 0; b < kBlocks; ++b) RenderSoundMix(out.data() + 2 * kBlock * b, kBlock);
      (void)ReleaseLibraryHandle(sound);
    }
    ASSERT_NE(played[0], std::vector<float>(played[0].size(), 0.0f));
    for (std::size_t i = 0; i < played[0].size(); ++i) {
      ASSERT_EQ(played[1][i], played[0][i]) << "sample " << i;
    }
  }
}

}  // namespace
}  // namespace sound_stream_test
