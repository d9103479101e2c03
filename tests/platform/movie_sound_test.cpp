// A movie's sound: made at test time with a tone, played under a ManualClock
// and rendered from the mixer into a buffer (the audio device is closed, so
// the test alone pulls the mix).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/images/graphs.h"
#include "platform/movies/movie_sound.h"
#include "platform/movies/movies.h"
#include "platform/sound/sound_mixer.h"
#include "platform/system/clock.h"
#include "tests/platform/movie_writer.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::TempDir;
using zark::test::TestMovie;

constexpr int kRate = 48000;
constexpr float kAmplitude = 0.5f;

// One second of picture (25 frames) with 1.2 s of sound: a 1 kHz tone from
// 0 to 200 ms and from 400 ms on, silence between.
const TestMovie kPicture{32, 24, 25, std::vector<std::uint32_t>(25, 0x808080)};
const zark::test::TestMovieSound kTone{[](double t) {
                                         const bool on = t < 0.2 || t >= 0.4;
                                         const double wave =
                                             std::sin(2 * std::numbers::pi * 1000 * t);
                                         return on ? kAmplitude * static_cast<float>(wave) : 0.0f;
                                       },
                                       1200};

// The root mean square of the left channel.
double Loudness(const std::vector<float>& stereo) {
  double sum = 0;
  for (std::size_t i = 0; i < stereo.size(); i += 2) sum += stereo[i] * stereo[i];
  return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(stereo.size() / 2, 1)));
}

constexpr double kToneLevel = kAmplitude / std::numbers::sqrt2;

class MovieSoundTest : public zark::test::PlatformTest,
                       public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    CloseSoundOutput();
    SetPlatformClock(&clock_);
  }
  void TearDown() override {
    (void)DeleteAllGraphs();
    PlatformTest::TearDown();
  }
  int Open() {
    const std::filesystem::path path = dir_.Path() / (std::string("tone") + GetParam());
    if (!zark::test::WriteTestMovie(path, kPicture, &kTone)) return -1;
    return LoadGraphFromFile(path.string());
  }
  // Renders `milliseconds` of output, the clock and the movies moving on in
  // steps of 10 ms, as the audio device and the frame loop would.
  std::vector<float> Play(int milliseconds) {
    std::vector<float> out;
    for (int done = 0; done < milliseconds; done += 10) {
      std::vector<float> block(static_cast<std::size_t>(kRate / 100) * 2);
      RenderSoundMix(block.data(), kRate / 100);
      out.insert(out.end(), block.begin(), block.end());
      clock_.Advance(10000);
      UpdateMovies();
    }
    return out;
  }
  // Output rendered without the clock moving.
  static std::vector<float> Render(int milliseconds) {
    std::vector<float> out(static_cast<std::size_t>(kRate / 1000 * milliseconds) * 2);
    RenderSoundMix(out.data(), kRate / 1000 * milliseconds);
    return out;
  }
  static std::vector<float> Span(const std::vector<float>& v, int fromMs, int toMs) {
    const auto at = [](int ms) { return static_cast<std::ptrdiff_t>(kRate / 1000 * ms) * 2; };
    return {v.begin() + at(fromMs), v.begin() + at(toMs)};
  }

  ManualClock clock_;
  TempDir dir_;
};

TEST(MovieSoundVolume, AttenuationInHundredthsOfADecibel) {
  EXPECT_FLOAT_EQ(GainOfMovieVolume(10000), 1.0f);
  EXPECT_NEAR(GainOfMovieVolume(8000), 0.1f, 1e-6);
  EXPECT_NEAR(GainOfMovieVolume(4000), 0.001f, 1e-7);
  EXPECT_NEAR(GainOfMovieVolume(9398), 0.5f, 1e-3);  // -6.02 dB
  EXPECT_EQ(GainOfMovieVolume(0), 0.0f);
  EXPECT_EQ(GainOfMovieVolume(-5), 0.0f);
}

TEST_P(MovieSoundTest, PlaysInStepWithThePicture) {
  const int movie = Open();
  if (movie == -1 && std::string(GetParam()) == ".ogv") GTEST_SKIP() << "no Vorbis encoder";
  ASSERT_NE(movie, -1);
  // Nothing before it starts.
  EXPECT_LT(Loudness(Render(20)), 0.01);
  ASSERT_EQ(StartMovie(movie), 0);
  const std::vector<float> heard = Play(600);
  EXPECT_NEAR(Loudness(Span(heard, 20, 180)), kToneLevel, 0.05);
  EXPECT_LT(Loudness(Span(heard, 230, 370)), 0.02);
  EXPECT_NEAR(Loudness(Span(heard, 430, 600)), kToneLevel, 0.05);

  // Paused: silent, and on from the same place after.
  ASSERT_EQ(SetMoviePosition(movie, 100), 0);
  ASSERT_EQ(PauseMovie(movie), 0);
  EXPECT_LT(Loudness(Play(50)), 0.01);
  ASSERT_EQ(StartMovie(movie), 0);
  const std::vector<float> resumed = Play(200);
  EXPECT_NEAR(Loudness(Span(resumed, 10, 90)), kToneLevel, 0.05);
  EXPECT_LT(Loudness(Span(resumed, 130, 190)), 0.02);

  // Volume 8000 is -20 dB; 0 is silent.
  ASSERT_EQ(SetMoviePosition(movie, 450), 0);
  ASSERT_EQ(SetMovieSoundVolume(movie, 8000), 0);
  EXPECT_NEAR(Loudness(Span(Play(100), 20, 100)), kToneLevel * 0.1, 0.01);
  ASSERT_EQ(SetMovieSoundVolume(movie, 0), 0);
  EXPECT_LT(Loudness(Play(50)), 1e-6);
  ASSERT_EQ(SetMovieSoundVolume(movie, 10000), 0);

  // Twice as fast: the first 200 ms of tone take 100 ms.
  ASSERT_EQ(SetMoviePosition(movie, 0), 0);
  ASSERT_EQ(SetMoviePlaySpeed(movie, 2.0), 0);
  const std::vector<float> fast = Play(180);
  EXPECT_NEAR(Loudness(Span(fast, 10, 90)), kToneLevel, 0.07);
  EXPECT_LT(Loudness(Span(fast, 115, 180)), 0.02);
  ASSERT_EQ(SetMoviePlaySpeed(movie, 1.0), 0);

  // The end of the picture ends the sound, though the track goes on.
  ASSERT_EQ(SetMoviePosition(movie, 900), 0);
  (void)Play(150);
  EXPECT_EQ(GetMoviePlayState(movie), 0);
  EXPECT_LT(Loudness(Play(100)), 1e-6);
}

TEST_P(MovieSoundTest, DriftPastEightyMillisecondsIsDroppedOrPadded) {
  const int movie = Open();
  if (movie == -1 && std::string(GetParam()) == ".ogv") GTEST_SKIP() << "no Vorbis encoder";
  ASSERT_NE(movie, -1);
  ASSERT_EQ(StartMovie(movie), 0);
  // The mixer stalls while the picture goes on to 300 ms: the sound jumps
  // there (silence) instead of playing the tone from 0 late.
  clock_.Advance(300000);
  UpdateMovies();
  const std::vector<float> late = Play(80);
  EXPECT_LT(Loudness(Span(late, 10, 80)), 0.02);
  // Now the mixer runs 300 ms ahead of a stopped clock (at 380 ms): the
  // sound waits in padded silence instead of running into the tone at 400.
  ASSERT_EQ(SetMoviePosition(movie, 250), 0);
  (void)Render(100);  // heard up to 350, the picture at 250
  UpdateMovies();
  EXPECT_LT(Loudness(Span(Play(130), 10, 130)), 0.02);
  // Within 80 ms nothing is mended: 60 ms ahead stays ahead.
  ASSERT_EQ(SetMoviePosition(movie, 300), 0);
  (void)Render(60);  // heard up to 360, the picture at 300
  UpdateMovies();
  const std::vector<float> ahead = Play(100);
  EXPECT_LT(Loudness(Span(ahead, 0, 35)), 0.02);
  EXPECT_NEAR(Loudness(Span(ahead, 45, 100)), kToneLevel, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Formats, MovieSoundTest, ::testing::Values(".mpg", ".mp4", ".ogv"),
                         [](const auto& info) { return std::string(info.param + 1); });

}  // namespace
