// The whole player looping music and background sound, heard through the
// audio capture: where a pass ends and where the next one starts, as the
// entry's start value, the loop tags in the file's first bytes, the channel
// and the way the sound was asked for decide.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/sound_list_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

namespace zark::test::music_loop_run {

// Full volume on the platform's curve, (250 / 255)².
constexpr float kFullGain = (250.f / 255.f) * (250.f / 255.f);
constexpr float kRampStep = 1.f / 200000.f;

// A mono ramp whose frame n holds n / 200000: a captured value names the
// frame of the file that plays.
std::string Ramp(int rate, int frames) {
  return EncodeWavFloat(1, rate, frames,
                        [](int frame, int) { return static_cast<float>(frame) * kRampStep; });
}

// The WAV with a chunk of its own ahead of "fmt ", holding `text`.
std::string WithTextChunk(std::string wav, const std::string& text) {
  std::string chunk = "note";
  PutLittle(chunk, static_cast<std::uint32_t>(text.size()), 4);
  chunk += text;
  if (text.size() % 2 != 0) chunk.push_back('\0');
  wav.insert(12, chunk);
  std::string size;
  PutLittle(size, static_cast<std::uint32_t>(wav.size() - 8), 4);
  wav.replace(4, 4, size);
  return wav;
}

struct Jump {
  int from = -1;  // the file's last frame heard before the jump
  int to = -1;    // its first frame heard after it
};

// The first two jumps back of the ramp in the left channel. A resampled
// pass may blend its last frame with the loop start, so a jump is read over
// the few frames around it.
std::vector<Jump> JumpsBack(const std::vector<std::pair<float, float>>& captured) {
  const auto frameOf = [&](std::size_t i) {
    return static_cast<int>(captured[i].first / kFullGain / kRampStep + 0.5f);
  };
  std::vector<Jump> jumps;
  for (std::size_t i = 1; i + 3 < captured.size() && jumps.size() < 2; ++i) {
    if (captured[i].first >= captured[i - 1].first - 10 * kRampStep) continue;
    Jump jump{frameOf(i - 1), frameOf(i)};
    for (std::size_t k = i; k < i + 3; ++k) {
      jump.from = std::max(jump.from, frameOf(k - 1));
      jump.to = std::min(jump.to, frameOf(k));
    }
    jumps.push_back(jump);
    i += 3;
  }
  return jumps;
}

TEST(MusicLoopRunTest, EachPassAfterTheFirstStartsWhereTheEntryOrTheFileSays) {
  constexpr const char* kTags = "LOOPSTART=24000 LOOPLENGTH=24000 ";
  struct Case {
    const char* name;
    int channel;  // 0 music, 1 background sound
    bool byName;
    int rate;
    std::int32_t speed;
    std::int32_t start;  // the entry's start value in milliseconds
    const char* tags;
    Jump expected;  // in frames of the file; its last frame is 2 s in
    int tolerance;
  };
  const Case cases[] = {
      {"music, start value", 0, false, 48000, 0, 500, "", {95999, 24000}, 0},
      {"music, tags", 0, false, 48000, 0, 0, kTags, {47999, 24000}, 0},
      {"music, a length only", 0, false, 48000, 0, 0, "LOOPLENGTH=48000 ", {47999, 0}, 0},
      {"music, start value over tags",
       0,
       false,
       48000,
       0,
       500,
       "LOOPSTART=12000 ",
       {95999, 24000},
       0},
      {"music by name, tags", 0, true, 48000, 0, 0, kTags, {47999, 24000}, 0},
      {"music, resampled and faster", 0, false, 22050, 150, 500, "", {44099, 11025}, 2},
      {"background sound, tags without their end", 1, false, 48000, 0, 0, kTags, {95999, 24000}, 0},
      {"background sound by name, no tags", 1, true, 48000, 0, 0, kTags, {95999, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir game;
    WriteLeastGame(game);
    game.Write("Game.ini",
               "[DEFAULT]\r\r\nStart=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=3\r\n"
               "FrameSkip=0\r\n");
    const std::string file = c.channel == 0 ? "BGM/loop.wav" : "BGS/loop.wav";
    DatabaseContents system = LeastSystemDatabase(24);
    system.types[static_cast<std::size_t>(c.channel) + 1] =
        MakeSoundListType({{file, 0, c.speed, c.start}});
    WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);
    game.Write("Data/" + file, WithTextChunk(Ramp(c.rate, c.rate * 2), c.tags));
    const std::int32_t channelBits = c.channel << 4;
    const EventCommand play =
        c.byName
            ? MakeCommand(140, {0x02000000 | channelBits, 0, 0, 0, 0, c.speed, c.start}, {file})
            : MakeCommand(140, {channelBits, 0, 0});
    WriteAutoRunCommonEvent(game, {play, MakeCommand(180, {100000})}, "run");
    const std::string capture = game.Text() + "capture.wav";
    const PlayerRunResult run = RunPlayerProcess(
        game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=330", "ZARK_AUDIO_CAPTURE=" + capture});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<Jump> jumps = JumpsBack(CapturedFrames(game.Read("capture.wav")));
    ASSERT_EQ(jumps.size(), 2u) << "two passes end";
    for (const Jump& jump : jumps) {
      EXPECT_NEAR(jump.from, c.expected.from, c.tolerance);
      EXPECT_NEAR(jump.to, c.expected.to, c.tolerance);
    }
  }
}

}  // namespace zark::test::music_loop_run
