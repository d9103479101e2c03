/*
 * Checks sound decoding through LoadSoundBytes for files built by test helpers. Each is loaded
 * both decoded (kind 0) and streamed (kind 2), and its rate and length are compared before
 * RenderSoundMix confirms it is audible. Truncated headers and bare signatures must load as -1.
 * Vorbis LOOPSTART and LOOPLENGTH comments set the loop, and ReadVorbisLoopComments' rules are
 * checked row by row against a fixed length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/images/graphs.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sounds.h"
#include "platform/sound/vorbis_loop_comments.h"
#include "tests/platform/sound_test_files.h"
#include "tests/support/wav_writer.h"

namespace {

using zark::test::EncodeSineWithSndfile;
using zark::test::EncodeVorbisWithComments;
using zark::test::LoadSoundBytes;
using zark::test::SoundCodec;

// Squares every float of the interleaved stereo output, averages over both channels and returns
// the square root, the RMS.
double MixLoudness(int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  RenderSoundMix(out.data(), frames);
  double sum = 0;
  for (const float v : out) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(out.size()));
}

// Every codec, written by libsndfile, decodes to its length within the
// codec's padding, decoded whole and streamed, and is heard. ADPCM files
// state their length beside blocks padded past it: a longer sound would
// leave a gap at every loop.
TEST(SoundDecoders, EveryCodecDecodesToItsLength) {
  struct Case {
    const char* name;
    SoundCodec codec;
    int rate;
    std::int64_t padding;
  };
  // Padding is the slack allowed past the true end: 960 frames for Opus and two 1152-frame blocks
  // for MP3.
  const Case cases[] = {
      {"wav", SoundCodec::kWav, 44100, 0},          {"vorbis", SoundCodec::kVorbis, 44100, 0},
      {"opus", SoundCodec::kOpus, 48000, 960},      {"mp3", SoundCodec::kMp3, 44100, 2 * 1152},
      {"ms adpcm", SoundCodec::kMsAdpcm, 22050, 0}, {"ima adpcm", SoundCodec::kImaAdpcm, 22050, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This is one second of sine, so the expected sample count equals the rate.
    const std::string bytes = EncodeSineWithSndfile(c.codec, c.rate, c.rate);
    ASSERT_FALSE(bytes.empty());
    for (const int kind : {0, 2}) {
      SCOPED_TRACE(kind);
      const int sound = LoadSoundBytes(bytes, kind);
      ASSERT_GT(sound, 0);
      EXPECT_EQ(GetSoundFrequency(sound), c.rate);
      EXPECT_NEAR(static_cast<double>(GetSoundTotalSamples(sound)), c.rate,
                  static_cast<double>(c.padding));
      ASSERT_EQ(StartSoundPlayback(sound, 1, 1), 0);
      // A 0.5 sine has an RMS near 0.35.
      EXPECT_GT(MixLoudness(24000), 0.2);
      (void)ReleaseLibraryHandle(sound);
    }
  }
  // Blocks written by our own writer, stating 700 of their 1000 frames.
  for (const int kind : {0, 2}) {
    const int sound = LoadSoundBytes(zark::test::EncodeMsAdpcmWav(11025, 2, 700), kind);
    ASSERT_GT(sound, 0);
    // The stated 700 frames win over the padded blocks, for both kinds.
    EXPECT_EQ(GetSoundTotalSamples(sound), 700);
    (void)ReleaseLibraryHandle(sound);
  }
}

TEST(SoundDecoders, DamagedBytesAreRefused) {
  const std::string wav = EncodeSineWithSndfile(SoundCodec::kWav, 44100, 1000);
  const std::string vorbis = EncodeSineWithSndfile(SoundCodec::kVorbis, 44100, 1000);
  // These are cut-short headers and bare signatures, and each must be refused by both loaders.
  for (const std::string& bytes :
       {wav.substr(0, 30), vorbis.substr(0, 60), std::string("OggS\x00\x02", 6),
        std::string("\xFF\xFB\x90\x00", 4), std::string("ID3")}) {
    EXPECT_EQ(LoadSoundBytes(bytes, 0), -1);
    EXPECT_EQ(LoadSoundBytes(bytes, 2), -1);
  }
}

TEST(SoundDecoders, VorbisCommentsSetTheLoop) {
  // The loop starts at 44100 and runs 88200 frames, so it ends at 44100 + 88200 = 132300. The
  // TITLE entry plays no part.
  const std::string bytes =
      EncodeVorbisWithComments(44100, 200000, {"TITLE=x", "LOOPSTART=44100", "LOOPLENGTH=88200"});
  ASSERT_FALSE(bytes.empty());
  const int sound = LoadSoundBytes(bytes, 2);
  ASSERT_GT(sound, 0);
  std::int64_t start = 0;
  std::int64_t end = 0;
  ASSERT_TRUE(GetSoundLoopSamples(sound, start, end));
  EXPECT_EQ(start, 44100);
  EXPECT_EQ(end, 132300);
  (void)ReleaseLibraryHandle(sound);
}

TEST(SoundDecoders, VorbisLoopCommentRules) {
  struct Case {
    std::vector<std::string> comments;
    std::int64_t start;
    std::int64_t end;
  };
  // The rows show these rules. No start and a zero length mean no loop (-1). A start alone, or
  // with length 0, ends at the total of 1000, and a length alone starts at 0. The last repeated
  // key wins, digits are read up to the first other character with an empty value as 0, and keys
  // are case sensitive. An oversized number yields 999999999999999999.
  const Case cases[] = {
      {{}, -1, -1},
      {{"ARTIST=a"}, -1, -1},
      {{"LOOPLENGTH=0"}, -1, -1},
      {{"LOOPSTART=0"}, 0, 1000},
      {{"LOOPSTART=300"}, 300, 1000},
      {{"LOOPSTART=300", "LOOPLENGTH=0"}, 300, 1000},
      {{"LOOPLENGTH=400"}, 0, 400},
      {{"LOOPSTART=100", "LOOPLENGTH=400"}, 100, 500},
      {{"LOOPSTART=100", "LOOPSTART=200", "LOOPLENGTH=50"}, 200, 250},
      {{"LOOPSTART=", "LOOPLENGTH=7x"}, 0, 7},
      {{"loopstart=5"}, -1, -1},
      {{"LOOPSTART=99999999999999999999999"}, 999999999999999999, 1000},
  };
  for (const Case& c : cases) {
    // Each row is read against a 1000-frame sound, the end used when no length is given.
    const LoopTagPoints points = ReadVorbisLoopComments(c.comments, 1000);
    EXPECT_EQ(points.start, c.start) << testing::PrintToString(c.comments);
    EXPECT_EQ(points.end, c.end) << testing::PrintToString(c.comments);
  }
}

}  // namespace
