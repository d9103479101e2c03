// The demo game played through headless by the input script, in two
// processes: the first goes from the title to a new game, types the hero's
// name, answers the opening's choice, watches the gull under the evening
// tone, walks up the path into the forest and saves with the cancel key; the
// second starts afresh and loads that save from the title. Plain and
// archived data, and a second plain play, show the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/images/graphs.h"
#include "tests/shell/demo_screen_checks.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test::demo::playthrough_run {

using namespace keys;

// The first process's frames: the cursor moves down and back on the title
// and New game is taken; the name prompt is closed, "Mira" erased and "Ren
// Takeda" typed; the second answer is taken; the last message is closed; Up
// is held until the path's end leads into the forest; the cancel key saves.
constexpr int kCursorDown = 40;
constexpr int kCursorUp = 50;
constexpr int kNewGame = 60;
constexpr int kClosePrompt = 120;
constexpr int kTypeName = 155;
constexpr int kConfirmName = 170;
constexpr int kAnswerDown = 200;
constexpr int kAnswer = 210;
constexpr int kCloseMessage = 360;
constexpr int kWalkFrom = 380;
constexpr int kWalkTo = 505;
constexpr int kSaveKey = 540;
constexpr int kFirstFrames = 600;
// Checkpoints of the first process.
constexpr int kTitle = 30;
constexpr int kNameTyped = 160;
constexpr int kGreeting = 206;
constexpr int kGullShown = 216;
constexpr int kGullArrived = 350;
constexpr int kForest = 530;
constexpr int kSaved = 560;
// The save runs in this window of frames (the cancel key's frame and a few
// after it); the state of each is kept.
constexpr int kSaveFirst = 540;
constexpr int kSaveLast = 546;

// The second process: Load on the title, then a look at the loaded game.
// The states of the frames from the decision on are kept: the load lands in
// one of them.
constexpr int kLoadDown = 40;
constexpr int kLoad = 50;
constexpr int kLoadLast = 54;
constexpr int kLoaded = 60;
constexpr int kSecondFrames = 120;

// The name-entry box's line, over the sea.
constexpr Rect kNameBox = {100, 395, 400, 425};
// The left house's roof on the harbour map.
constexpr Rect kRoof = {70, 70, 186, 90};

std::string Script(const std::vector<std::pair<int, int>>& presses, int holdFrom, int holdTo) {
  std::string script;
  for (const auto& [frame, key] : presses) {
    script += std::to_string(frame) + " " + std::to_string(key) + " down\n" +
              std::to_string(frame + 1) + " " + std::to_string(key) + " up\n";
  }
  if (holdFrom > 0) {
    script += std::to_string(holdFrom) + " " + std::to_string(kUp) + " down\n" +
              std::to_string(holdTo) + " " + std::to_string(kUp) + " up\n";
  }
  return script;
}

std::string FirstScript() {
  std::vector<std::pair<int, int>> presses = {
      {kCursorDown, kDown},   {kCursorUp, kUp},     {kNewGame, kEnter}, {kClosePrompt, kEnter},
      {kConfirmName, kEnter}, {kAnswerDown, kDown}, {kAnswer, kEnter},  {kCloseMessage, kEnter},
      {kSaveKey, kCancel},    {580, kEnter}};
  // Four Backspaces erase "Mira", which the box starts with.
  for (int k = 0; k < 4; ++k) presses.emplace_back(140 + 3 * k, kBackspace);
  return Script(presses, kWalkFrom, kWalkTo) + std::to_string(kTypeName) + " text Ren Takeda\n";
}

struct Play {
  zark::test::PlayerRunResult first;
  zark::test::PlayerRunResult second;
  std::map<int, std::string> shots;        // first process: frame, PNG bytes
  std::map<int, std::string> loadedShots;  // second process
  std::map<int, std::string> states;       // first process: frame, state dump
  std::string loadedState;                 // the first state after the load
  std::string capture;                     // the first process's sound
  std::string loadedCapture;               // the second's
  bool saved = false;
};

const std::vector<int> kFirstShots = {kTitle,       kNameTyped, kGreeting, kGullShown,
                                      kGullArrived, kForest,    kSaved};

// Plays both processes in a fresh copy of the build's game in `folder`.
Play PlayThrough(const char* folder, bool capture) {
  Play play;
  TempDir game;
  TempDir out;
  CopyDemoData(game, folder);
  out.Write("first.txt", FirstScript());
  out.Write("second.txt", Script({{kLoadDown, kDown}, {kLoad, kEnter}}, 0, 0));
  std::vector<int> stateFrames = {kForest};
  for (int frame = kSaveFirst; frame <= kSaveLast; ++frame) stateFrames.push_back(frame);
  std::vector<std::string> env = {"LANG=C",
                                  "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(kFirstFrames),
                                  "ZARK_SCREENSHOT_FRAMES=" + FrameList(kFirstShots),
                                  "ZARK_SCREENSHOT_DIR=" + (out.Path() / "first").string(),
                                  "ZARK_STATE_FRAMES=" + FrameList(stateFrames),
                                  "ZARK_STATE_DIR=" + (out.Path() / "first").string(),
                                  "ZARK_INPUT_SCRIPT=" + (out.Path() / "first.txt").string()};
  // A run that captures sound has its frames drive the mix, so it hears the
  // same at any speed.
  if (capture) env.push_back("ZARK_AUDIO_CAPTURE=" + (out.Path() / "capture.wav").string());
  std::filesystem::create_directories(out.Path() / "first");
  std::filesystem::create_directories(out.Path() / "second");
  play.first = zark::test::RunPlayerProcess(game.Path(), {"Test_Of_Main"}, env);
  play.saved = std::filesystem::exists(game.Path() / "Save" / "SaveData01.sav");
  std::vector<std::string> secondEnv = {
      "LANG=C",
      "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(kSecondFrames),
      "ZARK_SCREENSHOT_FRAMES=" + std::to_string(kLoaded),
      "ZARK_SCREENSHOT_DIR=" + (out.Path() / "second").string(),
      "ZARK_STATE_FRAMES=" + FrameList({kLoad, kLoad + 1, kLoad + 2, kLoad + 3, kLoadLast}),
      "ZARK_STATE_DIR=" + (out.Path() / "second").string(),
      "ZARK_INPUT_SCRIPT=" + (out.Path() / "second.txt").string()};
  if (capture) secondEnv.push_back("ZARK_AUDIO_CAPTURE=" + (out.Path() / "loaded.wav").string());
  play.second = zark::test::RunPlayerProcess(game.Path(), {"Test_Of_Main"}, secondEnv);
  for (const int frame : kFirstShots) {
    play.shots[frame] = out.Read("first/frame-" + std::to_string(frame) + ".png");
  }
  for (const int frame : stateFrames) {
    play.states[frame] = out.Read("first/state-" + std::to_string(frame) + ".json");
  }
  play.loadedShots[kLoaded] = out.Read("second/frame-" + std::to_string(kLoaded) + ".png");
  for (int frame = kLoad; frame <= kLoadLast && play.loadedState.empty(); ++frame) {
    const std::string state = out.Read("second/state-" + std::to_string(frame) + ".json");
    if (state.rfind("{\"mapId\":1,", 0) == 0) play.loadedState = state;
  }
  if (capture) {
    play.capture = out.Read("capture.wav");
    play.loadedCapture = out.Read("loaded.wav");
  }
  return play;
}

struct Plays {
  Play plain;
  Play again;
  Play archived;
};

// The three plays run side by side: each counts game frames, so the pace of
// one does not change what another shows.
const Plays& Played() {
  static const Plays* plays = [] {
    auto again = std::async(std::launch::async, [] { return PlayThrough("demo-game", false); });
    auto archived =
        std::async(std::launch::async, [] { return PlayThrough("demo-game-archived", false); });
    auto* result = new Plays;
    result->plain = PlayThrough("demo-game", false);
    result->again = again.get();
    result->archived = archived.get();
    return result;
  }();
  return *plays;
}

// The plain play once more, with its sound captured.
const Play& Heard() {
  static const Play* play = new Play(PlayThrough("demo-game", true));
  return *play;
}

bool RoofRed(std::uint32_t c) { return Red(c) > 150 && Green(c) < 110 && Blue(c) < 110; }
// The choice cursor's pale gold border.
bool CursorGold(std::uint32_t c) { return Red(c) > 180 && Green(c) > 160 && Red(c) > Blue(c) + 40; }

// The spread of light down the choice cursor's box, in the two columns
// inside its left border, left of the text: one even fill has none. -1 when
// the box is not found in the title's choice window.
int CursorFillSpread(int graph) {
  const auto find = [graph](int x, int y, int dx, int dy) {
    for (int n = 0; n < 40; ++n, x += dx, y += dy) {
      if (CursorGold(PixelColour(graph, x, y))) return dx != 0 ? x : y;
    }
    return -1;
  };
  const int left = find(kTitleChoice.x0 - 10, 196, 1, 0);
  if (left < 0) return -1;
  const int top = find(left + 10, 170, 0, 1);
  const int bottom = find(left + 10, 220, 0, -1);
  if (top < 0 || bottom < top + 10) return -1;
  int least = 255;
  int most = 0;
  for (int y = top + 2; y <= bottom - 2; ++y) {
    for (const int x : {left + 2, left + 3}) {
      const std::uint32_t c = PixelColour(graph, x, y);
      const int light = (Red(c) + Green(c) + Blue(c)) / 3;
      least = std::min(least, light);
      most = std::max(most, light);
    }
  }
  return most - least;
}

// A state dump without its interpreter part: the save is taken while the
// saving event runs, and a load clears the interpreter.
std::string WithoutInterpreter(const std::string& state) {
  const std::size_t at = state.find(",\"interpreter\":{");
  if (at == std::string::npos) return state;
  const std::size_t end = state.find('}', at);
  return state.substr(0, at) + state.substr(end + 1);
}

TEST(DemoPlaythroughRunTest, BothProcessesEndCleanlyAndTheSaveIsWritten) {
  for (const Play* play : {&Played().plain, &Played().again, &Played().archived}) {
    for (const auto* run : {&play->first, &play->second}) {
      EXPECT_EQ(run->exitCode, 0) << run->errors;
      // No message box, no run-time error.
      EXPECT_EQ(run->errors.find('['), std::string::npos) << run->errors;
    }
    EXPECT_TRUE(play->saved);
    for (const auto& [frame, png] : play->shots) EXPECT_FALSE(png.empty()) << frame;
  }
}

TEST(DemoPlaythroughRunTest, TheCheckpointsShowWhatThePlayerDid) {
  const Play& play = Played().plain;
  const Shot title(play.shots.at(kTitle));
  const Shot name(play.shots.at(kNameTyped));
  const Shot greeting(play.shots.at(kGreeting));
  const Shot shown(play.shots.at(kGullShown));
  const Shot arrived(play.shots.at(kGullArrived));
  const Shot forest(play.shots.at(kForest));
  const Shot saved(play.shots.at(kSaved));
  const int picture = LoadGraphFromFile(ZARK_BINARY_DIR "/demo-game/Data/Picture/Title.png");
  ASSERT_NE(picture, -1);
  for (const Shot* shot : {&title, &name, &greeting, &shown, &arrived, &forest, &saved}) {
    ASSERT_NE(shot->graph, -1);
  }

  // The title: the title picture with the choice window in the middle.
  EXPECT_GT(Share(title.graph, kTitleChoice, WindowBlue), 50);
  // The cursor's box is one even fill round "New game": its corner pieces
  // fit the line's height, so no band of them overlapping crosses the text.
  const int spread = CursorFillSpread(title.graph);
  EXPECT_GE(spread, 0);
  EXPECT_LT(spread, 10);
  for (const auto& [x, y] : {std::pair{40, 20}, {470, 200}, {600, 400}, {30, 470}}) {
    EXPECT_EQ(PixelColour(title.graph, x, y), PixelColour(picture, x, y)) << x << "," << y;
  }
  // The name typed over the start text: "Ren Takeda" runs well past where
  // "Mira" ended (about x 182), and past where the box would end empty.
  const int nameEnd = RightmostInk(name.graph, kNameBox);
  EXPECT_GT(nameEnd, 210);
  EXPECT_LT(nameEnd, 280);
  // The greeting by the typed name ("..., Ren Takeda!" ends about 50 pixels
  // further right than "..., Mira!") and the opening's choice; the title
  // picture is gone.
  EXPECT_NE(PixelColour(greeting.graph, 470, 200), PixelColour(picture, 470, 200));
  EXPECT_GT(Share(greeting.graph, kOpeningChoice, WindowBlue), 50);
  EXPECT_GT(RightmostInk(greeting.graph, kMessageLine), 270);
  // The gull at its start, then at its target under the evening tone, with
  // the second answer's message.
  EXPECT_GT(Share(shown.graph, kGullStart, Whitish), 80);
  EXPECT_LT(Share(shown.graph, kGullTarget, Whitish), 10);
  EXPECT_GT(Share(arrived.graph, kGullTarget, Whitish), 80);
  EXPECT_LT(Share(arrived.graph, kGullStart, Whitish), 10);
  for (int y = kGrass.y0; y < kGrass.y1; y += 8) {
    for (int x = kGrass.x0; x < kGrass.x1; x += 8) {
      const std::uint32_t day = PixelColour(name.graph, x, y);
      const std::uint32_t evening = PixelColour(arrived.graph, x, y);
      EXPECT_LE(Red(evening), Red(day)) << x << "," << y;
      EXPECT_LT(Green(evening), Green(day)) << x << "," << y;
      EXPECT_GT(Blue(evening), Blue(day)) << x << "," << y;
    }
  }
  EXPECT_GT(RightmostInk(arrived.graph, kMessageLine), 100);
  // The walk up the path led into the forest: no harbour roof, map 1.
  EXPECT_GT(Share(greeting.graph, kRoof, RoofRed), 80);
  EXPECT_LT(Share(forest.graph, kRoof, RoofRed), 5);
  EXPECT_EQ(play.states.at(kForest).rfind("{\"mapId\":1,", 0), 0u) << play.states.at(kForest);
  // "Saved to slot 1.", a short line.
  const int savedEnd = RightmostInk(saved.graph, kMessageLine);
  EXPECT_GT(savedEnd, 60);
  EXPECT_LT(savedEnd, 200);
  EXPECT_LT(RightmostInk(forest.graph, kMessageLine), 0);
  (void)ReleaseLibraryHandle(picture);
}

TEST(DemoPlaythroughRunTest, MessagesAndTheNameEntrySitOnTheWindowThatGoesWithThem) {
  const Play& play = Played().plain;
  // The frames with a message or the name-entry box show the window behind
  // them; the walk shows none: the window went with the last message.
  const std::vector<std::pair<int, bool>> cases = {{kNameTyped, true}, {kGreeting, true},
                                                   {kGullShown, true}, {kGullArrived, true},
                                                   {kForest, false},   {kSaved, true}};
  for (const auto& [frame, onWindow] : cases) {
    const Shot shot(play.shots.at(frame));
    ASSERT_NE(shot.graph, -1) << frame;
    const int share = Share(shot.graph, kBehindMessage, MessageWindowBlue);
    if (onWindow) {
      EXPECT_GT(share, 95) << frame;
    } else {
      EXPECT_LT(share, 5) << frame;
    }
  }
  const Shot loaded(play.loadedShots.at(kLoaded));
  EXPECT_LT(Share(loaded.graph, kBehindMessage, MessageWindowBlue), 5);
}

TEST(DemoPlaythroughRunTest, TheLoadedGameIsTheSavedOne) {
  const Play& play = Played().plain;
  ASSERT_FALSE(play.loadedState.empty());
  // The loaded state is the state of one of the frames around the save.
  bool found = false;
  for (const auto& [frame, state] : play.states) {
    if (frame >= kSaveFirst && WithoutInterpreter(state) == WithoutInterpreter(play.loadedState)) {
      found = true;
    }
  }
  EXPECT_TRUE(found) << play.loadedState << "\n" << play.states.at(kSaveFirst);
  EXPECT_EQ(play.loadedState.rfind("{\"mapId\":1,", 0), 0u) << play.loadedState;
  // The forest without the title picture or a message.
  const Shot loaded(play.loadedShots.at(kLoaded));
  ASSERT_NE(loaded.graph, -1);
  EXPECT_LT(Share(loaded.graph, kRoof, RoofRed), 5);
  EXPECT_LT(Share(loaded.graph, kTitleChoice, WindowBlue), 5);
  EXPECT_LT(RightmostInk(loaded.graph, kMessageLine), 0);
}

TEST(DemoPlaythroughRunTest, CheckpointFramesAreTheSameInEveryPlay) {
  const Plays& plays = Played();
  for (const Play* other : {&plays.again, &plays.archived}) {
    const char* name = other == &plays.again ? "again" : "archived";
    for (const int frame : kFirstShots) {
      EXPECT_EQ(other->shots.at(frame), plays.plain.shots.at(frame)) << name << " " << frame;
    }
    EXPECT_EQ(other->loadedShots.at(kLoaded), plays.plain.loadedShots.at(kLoaded)) << name;
    EXPECT_EQ(other->loadedState, plays.plain.loadedState) << name;
  }
}

// The captured sound, left channel.
std::vector<float> LeftChannel(const std::string& wav) {
  if (wav.size() <= 44) return {};
  std::vector<float> left((wav.size() - 44) / 8);
  for (std::size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], wav.data() + 44 + i * 8, 4);
  return left;
}

constexpr int kRate = 48000;
constexpr int kWindow = 480;
constexpr int kHop = 240;

// The strength of `hertz` in the window at `at` (Goertzel).
double Strength(const std::vector<float>& s, std::size_t at, int hertz) {
  const double k = 2.0 * std::cos(2.0 * 3.14159265358979 * hertz / kRate);
  double s1 = 0;
  double s2 = 0;
  for (std::size_t i = at; i < at + kWindow; ++i) {
    const double v = s[i] + k * s1 - s2;
    s2 = s1;
    s1 = v;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / kWindow;
}

// The seconds into the capture at which a chime of `hertz` starts ringing.
std::vector<double> Onsets(const std::vector<float>& s, int hertz) {
  std::vector<double> onsets;
  bool ringing = false;
  for (std::size_t at = 0; at + kWindow < s.size(); at += kHop) {
    const bool now = Strength(s, at, hertz) > 0.02;
    if (now && !ringing) onsets.push_back(static_cast<double>(at) / kRate);
    ringing = now;
  }
  return onsets;
}

double Rms(const std::vector<float>& s, double from, double to) {
  const auto a = static_cast<std::size_t>(from * kRate);
  const auto b = std::min(s.size(), static_cast<std::size_t>(to * kRate));
  double energy = 0;
  for (std::size_t i = a; i < b; ++i) energy += s[i] * s[i];
  return b > a ? std::sqrt(energy / static_cast<double>(b - a)) : 0.0;
}

// The chimes ring at the frames that played them, and music is heard: the
// title's MIDI tune where the sound font is installed, then the harbour's.
TEST(DemoPlaythroughSoundRunTest, SoundEffectsRingAtTheirFramesOverTheMusic) {
  const std::vector<float> left = LeftChannel(Heard().capture);
  ASSERT_GT(left.size(), static_cast<std::size_t>(kRate * 8));
  const std::vector<double> cursor = Onsets(left, 3000);
  const std::vector<double> decide = Onsets(left, 4500);
  ASSERT_EQ(cursor.size(), 3u) << "two on the title, one in the opening";
  ASSERT_EQ(decide.size(), 3u) << "New game, the opening's answer, the save";

  // Each chime against the first one of its group, a few frames earlier:
  // the game's frames drive the captured mix, so a chime lies its frames'
  // sixtieths of a second after the anchor, within a hop of the detection
  // and a frame.
  const double slack = static_cast<double>(kHop) / kRate + 1 / 60.0;
  const auto near = [slack](double heard, double anchor, int frames) {
    EXPECT_NEAR(heard, anchor + frames / 60.0, slack) << frames << " frames after the anchor";
  };
  near(cursor[1], cursor[0], kCursorUp - kCursorDown);
  near(decide[0], cursor[0], kNewGame - kCursorDown);
  near(decide[1], cursor[2], kAnswer - kAnswerDown);
  // The save's chime, seconds later, in the save's frames (the save's key is
  // taken within those frames).
  EXPECT_GT(decide[2], cursor[2] + (kSaveFirst - kAnswerDown) / 60.0 - slack);
  EXPECT_LT(decide[2], cursor[2] + (kSaveLast + 2 - kAnswerDown) / 60.0 + slack);

  // The title's tune before the first cursor chime (a sound font plays it).
  if (std::filesystem::exists("/usr/share/sounds/sf2/TimGM6mb.sf2")) {
    EXPECT_GT(Rms(left, cursor[0] - 0.3, cursor[0] - 0.02), 0.002);
  }
  // The harbour's music from New game on, never silent.
  for (double at = decide[0] + 0.3; at + 0.2 < static_cast<double>(left.size()) / kRate;
       at += 0.1) {
    EXPECT_GT(Rms(left, at, at + 0.1), 0.01) << at << " s";
  }
}

// After the load the saved game's music, the harbour's, plays again.
TEST(DemoPlaythroughSoundRunTest, TheLoadedGameHasItsMusicBack) {
  const std::vector<float> left = LeftChannel(Heard().loadedCapture);
  const std::vector<double> decide = Onsets(left, 4500);
  ASSERT_EQ(decide.size(), 1u) << "Load taken on the title";
  const double end = static_cast<double>(left.size()) / kRate;
  ASSERT_GT(end, decide[0] + 1.0);
  for (double at = decide[0] + 0.5; at + 0.2 < end; at += 0.1) {
    EXPECT_GT(Rms(left, at, at + 0.1), 0.01) << at << " s";
  }
}

// The title's other two ways: Load without a save says so and the title
// comes back; End ends the game long before the frames run out.
TEST(DemoPlaythroughRunTest, TitleLoadWithoutASaveSaysSoAndEndEnds) {
  TempDir game;
  TempDir out;
  CopyDemoData(game);
  // Load, then (the message closed and the title back, its cursor on New
  // game) End.
  out.Write("input.txt", Script({{kLoadDown, kDown},
                                 {kLoad, kEnter},
                                 {90, kEnter},
                                 {130, kDown},
                                 {134, kDown},
                                 {140, kEnter}},
                                0, 0));
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {"Test_Of_Main"},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=600", "ZARK_SCREENSHOT_FRAMES=80,120",
       "ZARK_SCREENSHOT_DIR=" + out.Text(), "ZARK_STATE_FRAMES=150", "ZARK_STATE_DIR=" + out.Text(),
       "ZARK_INPUT_SCRIPT=" + (out.Path() / "input.txt").string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find('['), std::string::npos) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "Save" / "SaveData01.sav"));
  const Shot message(out.Read("frame-80.png"));
  const Shot title(out.Read("frame-120.png"));
  ASSERT_NE(message.graph, -1);
  ASSERT_NE(title.graph, -1);
  // "There is no save in slot 1 yet." over the title picture, then the
  // title's choice again.
  EXPECT_GT(RightmostInk(message.graph, kMessageLine), 150);
  EXPECT_LT(Share(message.graph, kTitleChoice, WindowBlue), 5);
  EXPECT_GT(Share(title.graph, kTitleChoice, WindowBlue), 50);
  // The game ended at End: no state was written after it.
  EXPECT_FALSE(std::filesystem::exists(out.Path() / "state-150.json"));
}

}  // namespace zark::test::demo::playthrough_run
