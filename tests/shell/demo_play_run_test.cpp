// The demo game played headless by the input script: New game on the title,
// the name entry kept as it starts ("Mira"), then the opening greets, asks
// whether to look round (the script takes the second answer), lets a gull
// glide over the harbour under the evening tone and answers with the message
// of that choice, while the harbour's music plays its opening once and then
// loops its last two bars; the sound is heard through the audio capture.
// And the lighthouse keeper paces his route, the harbour's notice board
// stands where it can be read, and Down held over the pier does not bring
// the player back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/images/graphs.h"
#include "tests/shell/demo_screen_checks.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test::demo::play_run {

// The harbour's map number in the demo.
constexpr int kHarbourMapId = 0;

// The script: Enter takes New game, closes the name prompt and keeps the
// name; Down moves the choice cursor (the choices show with the greeting),
// Enter takes the second answer.
constexpr int kNewGame = 60;
constexpr int kClosePrompt = 120;
constexpr int kKeepName = 140;
constexpr int kDown = 200;
constexpr int kEnter = 210;
constexpr int kFrames = 420;
// Screenshots: the map before the greeting, the choice with the cursor on
// the second answer, the gull just after it showed, and the gull arrived
// under the full tone with the answer's message.
constexpr int kBefore = 130;
constexpr int kChoosing = 205;
constexpr int kGullShown = 216;
constexpr int kArrived = 350;

struct PlayRun {
  zark::test::PlayerRunResult player;
  std::map<int, int> frames;  // frame number, graph of its screenshot
  std::string capture;        // the float stereo WAV the device played
  ~PlayRun() {
    for (const auto& [frame, graph] : frames) (void)ReleaseLibraryHandle(graph);
  }
};

const PlayRun& Played() {
  static const PlayRun* run = [] {
    auto* played = new PlayRun;
    TempDir game;
    TempDir shots;
    CopyDemoData(game);
    std::string script;
    for (const auto& [frame, key] : {std::pair{kNewGame, 28},
                                     {kClosePrompt, 28},
                                     {kKeepName, 28},
                                     {kDown, 208},
                                     {kEnter, 28}}) {
      script += std::to_string(frame) + " " + std::to_string(key) + " down\n" +
                std::to_string(frame + 2) + " " + std::to_string(key) + " up\n";
    }
    shots.Write("input.txt", script);
    const std::string list = FrameList({kBefore, kChoosing, kGullShown, kArrived});
    played->player = zark::test::RunPlayerProcess(
        game.Path(), {"Test_Of_Main"},
        {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(kFrames),
         "ZARK_SCREENSHOT_FRAMES=" + list, "ZARK_SCREENSHOT_DIR=" + shots.Text(),
         "ZARK_INPUT_SCRIPT=" + (shots.Path() / "input.txt").string(),
         "ZARK_AUDIO_CAPTURE=" + (shots.Path() / "capture.wav").string()});
    for (const int frame : {kBefore, kChoosing, kGullShown, kArrived}) {
      const auto file = shots.Path() / ("frame-" + std::to_string(frame) + ".png");
      if (std::filesystem::exists(file)) played->frames[frame] = LoadGraphFromFile(file.string());
    }
    played->capture = shots.Read("capture.wav");
    return played;
  }();
  return *run;
}

TEST(DemoPlayRunTest, TheOpeningAsksShowsTheGullUnderTheToneAndAnswers) {
  const PlayRun& run = Played();
  ASSERT_EQ(run.player.exitCode, 0) << run.player.errors;
  EXPECT_EQ(run.player.errors.find('['), std::string::npos) << run.player.errors;
  ASSERT_EQ(run.frames.size(), 4u);
  for (const auto& [frame, graph] : run.frames) ASSERT_NE(graph, -1) << frame;
  const int before = run.frames.at(kBefore);
  const int choosing = run.frames.at(kChoosing);
  const int shown = run.frames.at(kGullShown);
  const int arrived = run.frames.at(kArrived);

  // The choice window stands in the middle while the player chooses.
  EXPECT_LT(Share(before, kOpeningChoice, WindowBlue), 5);
  EXPECT_GT(Share(choosing, kOpeningChoice, WindowBlue), 50);

  // The gull shows at its start and glides to its target.
  EXPECT_LT(Share(before, kGullStart, Whitish), 10);
  EXPECT_GT(Share(shown, kGullStart, Whitish), 80);
  EXPECT_LT(Share(shown, kGullTarget, Whitish), 10);
  EXPECT_GT(Share(arrived, kGullTarget, Whitish), 80);
  EXPECT_LT(Share(arrived, kGullStart, Whitish), 10);

  // The evening tone: the grass has lost red and green and gained blue.
  for (int y = kGrass.y0; y < kGrass.y1; y += 8) {
    for (int x = kGrass.x0; x < kGrass.x1; x += 8) {
      const std::uint32_t day = PixelColour(before, x, y);
      const std::uint32_t evening = PixelColour(arrived, x, y);
      EXPECT_LE(Red(evening), Red(day)) << x << "," << y;
      EXPECT_LT(Green(evening), Green(day)) << x << "," << y;
      EXPECT_GT(Blue(evening), Blue(day)) << x << "," << y;
    }
  }

  // The second answer's message has one line; the greeting before it, like
  // the first answer's message, has two.
  const Rect secondLine = {0, 330, 640, 356};
  EXPECT_GT(RightmostInk(choosing, secondLine), 250);
  EXPECT_GT(RightmostInk(arrived, kMessageLine), 20);
  EXPECT_LT(RightmostInk(arrived, secondLine), 0);
}

// The amplitude of the tone of `hertz` in `count` samples from `at`.
double ToneStrength(const std::vector<float>& samples, std::size_t at, std::size_t count,
                    double hertz, std::size_t rate) {
  const double k = 2.0 * std::cos(2.0 * 3.14159265358979 * hertz / static_cast<double>(rate));
  double s1 = 0;
  double s2 = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const double v = samples[i] + k * s1 - s2;
    s2 = s1;
    s1 = v;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / static_cast<double>(count);
}

// The captured sound's left channel, and its rate.
constexpr std::size_t kCaptureRate = 48000;
std::vector<float> LeftChannel(const std::string& wav) {
  const std::size_t frames = wav.size() > 44 ? (wav.size() - 44) / 8 : 0;
  std::vector<float> left(frames);
  for (std::size_t i = 0; i < frames; ++i) std::memcpy(&left[i], wav.data() + 44 + i * 8, 4);
  return left;
}

// The seconds into the capture at which the decide chime (4500 Hz) starts
// ringing: New game, then the opening's answer.
std::vector<double> DecideChimes(const std::vector<float>& left, std::size_t rate) {
  constexpr std::size_t kWindow = 480;
  std::vector<double> onsets;
  bool ringing = false;
  for (std::size_t at = 0; at + kWindow < left.size(); at += kWindow / 2) {
    const bool now = ToneStrength(left, at, kWindow, 4500.0, rate) > 0.02;
    if (now && !ringing) onsets.push_back(static_cast<double>(at) / static_cast<double>(rate));
    ringing = now;
  }
  return onsets;
}

TEST(DemoPlayRunTest, TheHarbourMusicIsHeardAndLoopsWithoutAClick) {
  const PlayRun& run = Played();
  ASSERT_EQ(run.player.exitCode, 0) << run.player.errors;
  const std::string& wav = run.capture;
  ASSERT_GT(wav.size(), 44u);
  const std::size_t frames = (wav.size() - 44) / 8;
  std::vector<float> left(frames);
  for (std::size_t i = 0; i < frames; ++i) std::memcpy(&left[i], wav.data() + 44 + i * 8, 4);
  constexpr std::size_t kRate = 48000;
  ASSERT_GT(frames, kRate * 6);

  // The harbour's music starts with New game, as its decide chime rings;
  // from there every tenth of a second is heard up to the end of the
  // capture.
  const std::vector<double> chimes = DecideChimes(left, kRate);
  ASSERT_EQ(chimes.size(), 2u);
  const auto start = static_cast<std::size_t>(chimes[0] * kRate);
  // The game's frames drive the captured mix: New game rings at its frame.
  EXPECT_NEAR(chimes[0], kNewGame / 60.0, 0.03);
  std::size_t quiet = 0;
  for (std::size_t at = start + kRate / 10; at + 2 * kRate / 10 < frames; at += kRate / 10) {
    double energy = 0;
    for (std::size_t i = at; i < at + kRate / 10; ++i) energy += left[i] * left[i];
    if (std::sqrt(energy / (kRate / 10)) < 0.01) ++quiet;
  }
  EXPECT_EQ(quiet, 0u);
  // The music's opening bar and one pass of its loop last 4.5 seconds.
  const std::size_t loopPoint = start + kRate * 9 / 2;
  ASSERT_GT(frames, loopPoint + kRate / 2) << "the loop point is in the capture";

  // No click from after the last chime to the end, the loop point included:
  // neighbouring samples stay close, as the tune's own steepest slope keeps
  // them (up to where the player's end cuts the sound).
  const auto from = static_cast<std::size_t>((chimes[1] + 0.3) * kRate);
  ASSERT_LT(from, loopPoint);
  float steepest = 0;
  std::size_t steepestAt = from;
  for (std::size_t i = from + 1; i + kRate / 5 < frames; ++i) {
    if (std::fabs(left[i] - left[i - 1]) > steepest) {
      steepest = std::fabs(left[i] - left[i - 1]);
      steepestAt = i;
    }
  }
  EXPECT_LT(steepest, 0.08f) << "at " << static_cast<double>(steepestAt - start) / kRate
                             << " s of music";
}

// The harbour tune, from New game to the end of the capture, note by note
// (three eighths of a second each): its opening bar once, then only the two
// bars of its loop, again and again; the opening never comes back.
TEST(DemoPlayRunTest, TheHarbourTunePlaysItsOpeningOnceThenOnlyItsLoop) {
  const PlayRun& run = Played();
  ASSERT_EQ(run.player.exitCode, 0) << run.player.errors;
  const std::vector<float> left = LeftChannel(run.capture);
  const std::vector<double> chimes = DecideChimes(left, kCaptureRate);
  ASSERT_FALSE(chimes.empty());
  const auto start = static_cast<std::size_t>(chimes[0] * kCaptureRate);
  // Semitones above A4.
  constexpr int kOpeningBar[] = {0, 3, 7, 5};
  constexpr int kLoopBars[] = {7, 10, 12, 10, 7, 5, 3, 0};
  constexpr std::size_t kNote = kCaptureRate * 3 / 8;
  std::vector<int> heard;
  std::vector<int> tune;
  for (std::size_t n = 0; start + (n + 1) * kNote + kCaptureRate / 5 < left.size(); ++n) {
    // The strongest of the tune's pitches in the middle half of the note.
    int loudest = -1;
    double strongest = 0;
    for (const int semitones : {0, 3, 5, 7, 10, 12}) {
      const double hertz = 440.0 * std::pow(2.0, semitones / 12.0);
      const double strength =
          ToneStrength(left, start + n * kNote + kNote / 4, kNote / 2, hertz, kCaptureRate);
      if (strength > strongest) {
        strongest = strength;
        loudest = semitones;
      }
    }
    heard.push_back(loudest);
    tune.push_back(n < 4 ? kOpeningBar[n] : kLoopBars[(n - 4) % 8]);
  }
  // Into the second pass of the loop, where a tune that went back to its
  // start would play the opening again.
  ASSERT_GE(heard.size(), 4u + 8u + 2u);
  EXPECT_EQ(heard, tune);
}

// The game's opening replaced by a transfer to the lighthouse's pier (the
// event then ends, so the map moves on its own): the keeper walks his
// route, to and fro along his room's row.
TEST(DemoPlayRunTest, TheLighthouseKeeperPacesHisRoute) {
  constexpr int kKeeperFrames = 400;
  TempDir game;
  TempDir states;
  CopyDemoData(game);
  zark::test::WriteAutoRunCommonEvent(game,
                                      {zark::test::MakeCommand(130, {-1, 14, 1, 2}),
                                       zark::test::MakeCommand(121, {2000000, 1, 0, 0})},
                                      "to the lighthouse");
  std::vector<int> frames;
  for (int frame = 10; frame <= kKeeperFrames; frame += 10) frames.push_back(frame);
  const std::string list = FrameList(frames);
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(kKeeperFrames),
       "ZARK_STATE_FRAMES=" + list, "ZARK_STATE_DIR=" + states.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // The keeper is event 2; positions in half tiles, from tile (4, 5).
  int least = 1000;
  int most = -1;
  int last = -1;
  for (int frame = 10; frame <= kKeeperFrames; frame += 10) {
    const std::string state = states.Read("state-" + std::to_string(frame) + ".json");
    ASSERT_EQ(state.rfind("{\"mapId\":2,", 0), 0u) << state;
    const std::string key = "{\"id\":2,\"x\":";
    const std::size_t at = state.find(key);
    ASSERT_NE(at, std::string::npos) << state;
    const int x = std::atoi(state.c_str() + at + key.size());
    EXPECT_NE(state.find(",\"y\":10,", at), std::string::npos) << state.substr(at, 40);
    last = x;
    least = std::min(least, x);
    most = std::max(most, x);
  }
  // Four tiles to the right, and back to where he started.
  EXPECT_EQ(least, 8);
  EXPECT_EQ(most, 16);
  EXPECT_LT(last, most);
}

// The board the lighthouse's message sends the player to is drawn on its
// tile, and the decide key in front of it reads it.
TEST(DemoPlayRunTest, TheNoticeBoardStandsWhereItCanBeRead) {
  constexpr int kLooked = 40;
  constexpr int kRead = 90;
  TempDir game;
  TempDir shots;
  CopyDemoData(game);
  // Below the board, facing it.
  ReplaceDemoCommonEvents(game,
                          {zark::test::MakeCommand(130, {-1, 11, 5, kHarbourMapId}),
                           zark::test::MakeCommand(121, {2000000, 1, 0, 0})},
                          "to the board");
  shots.Write("input.txt", "20 200 down\n22 200 up\n60 28 down\n62 28 up\n");
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_NO_PACING=1", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(kRead),
       "ZARK_SCREENSHOT_FRAMES=" + FrameList({kLooked, kRead}),
       "ZARK_SCREENSHOT_DIR=" + shots.Text(),
       "ZARK_INPUT_SCRIPT=" + (shots.Path() / "input.txt").string()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Shot looked(shots.Read("frame-" + std::to_string(kLooked) + ".png"));
  const Shot read(shots.Read("frame-" + std::to_string(kRead) + ".png"));
  ASSERT_NE(looked.graph, -1);
  ASSERT_NE(read.graph, -1);
  // Tile (11, 4) on the unscrolled harbour: wood and paper, not only grass
  // and the head of the player below it.
  const Rect board = {352, 128, 384, 160};
  const auto wood = [](std::uint32_t c) { return Red(c) > Green(c) + 20; };
  const auto paper = [](std::uint32_t c) { return Red(c) > 200 && Green(c) > 200; };
  EXPECT_GT(Count(looked.graph, board, wood), 300);
  EXPECT_GT(Count(looked.graph, board, paper), 50);
  // Its message is up, and the board still shows above the window.
  EXPECT_LT(Share(looked.graph, kBehindMessage, MessageWindowBlue), 5);
  EXPECT_GT(Share(read.graph, kBehindMessage, MessageWindowBlue), 50);
  EXPECT_GT(RightmostInk(read.graph, kMessageLine), 200);
}

// Runs the demo with the player put at harbour tile (x, y) and `key` held
// from frame 10 to `frames`, the state written after each of `stateFrames`.
zark::test::PlayerRunResult RunHoldingFromTheHarbour(const TempDir& game, const TempDir& states,
                                                     int x, int y, int key, int frames,
                                                     const std::vector<int>& stateFrames) {
  CopyDemoData(game);
  ReplaceDemoCommonEvents(game,
                          {zark::test::MakeCommand(130, {-1, x, y, kHarbourMapId}),
                           zark::test::MakeCommand(121, {2000000, 1, 0, 0})},
                          "to the start");
  states.Write("input.txt", "10 " + std::to_string(key) + " down\n" + std::to_string(frames) + " " +
                                std::to_string(key) + " up\n");
  return zark::test::RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_NO_PACING=1", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(frames),
       "ZARK_STATE_FRAMES=" + FrameList(stateFrames), "ZARK_STATE_DIR=" + states.Text(),
       "ZARK_INPUT_SCRIPT=" + (states.Path() / "input.txt").string()});
}

// Down held from the harbour's road over either plank of its pier: the
// player comes to the lighthouse and walks on down its pier to the end,
// not back to the harbour.
TEST(DemoPlayRunTest, DownHeldOverThePierEndsAtTheLighthouse) {
  constexpr int kLighthouseMapId = 2;
  constexpr int kHeldFrames = 400;
  for (const int plank : {9, 10}) {
    SCOPED_TRACE(plank);
    TempDir game;
    TempDir states;
    std::vector<int> frames;
    for (int frame = 20; frame <= kHeldFrames; frame += 10) frames.push_back(frame);
    const zark::test::PlayerRunResult run =
        RunHoldingFromTheHarbour(game, states, plank, 8, keys::kDown, kHeldFrames, frames);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    int arrived = 0;
    for (const int frame : frames) {
      const std::string state = states.Read("state-" + std::to_string(frame) + ".json");
      const int map = zark::test::StateMapId(state);
      if (map == kLighthouseMapId && arrived == 0) arrived = frame;
      if (arrived != 0) {
        EXPECT_EQ(map, kLighthouseMapId) << frame;
      }
    }
    ASSERT_GT(arrived, 0);
    // The pier's end: the plank's column of the lighthouse's pier, row 10
    // (half tiles in the state).
    const std::string last = states.Read("state-" + std::to_string(kHeldFrames) + ".json");
    const std::string end = "\"player\":{\"x\":" + std::to_string(2 * (plank + 4)) + ",\"y\":20,";
    EXPECT_NE(last.find(end), std::string::npos) << last.substr(0, 200);
  }
}

// Up held along either half of the harbour's two-tile road: the player
// comes to the pine forest, whichever half it walks.
TEST(DemoPlayRunTest, UpHeldOnEitherHalfOfTheRoadEndsInTheForest) {
  constexpr int kForestMapId = 1;
  constexpr int kHeldFrames = 200;
  for (const int column : {9, 10}) {
    SCOPED_TRACE(column);
    TempDir game;
    TempDir states;
    const zark::test::PlayerRunResult run =
        RunHoldingFromTheHarbour(game, states, column, 4, keys::kUp, kHeldFrames, {kHeldFrames});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string last = states.Read("state-" + std::to_string(kHeldFrames) + ".json");
    EXPECT_EQ(zark::test::StateMapId(last), kForestMapId) << last.substr(0, 200);
  }
}

}  // namespace zark::test::demo::play_run
