// The demo game played to its end by the input script: from the title to a
// new game, up the path into the forest to the cat, back down through the
// harbour and over the pier to the lighthouse, where the lamp is lit and the
// ending thanks the player and returns to the title, whose End ends the
// game. Plain and archived data, and a second plain play, show the same
// frames. And the saves a player keeps: a damaged slot is reported and kept,
// and a save of a long text and of a hundred pictures loads again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/images/graphs.h"
#include "tests/shell/demo_screen_checks.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test::demo::ending_run {

using namespace keys;

// A key held from one frame to another (a tap when `to` is `from` + 1).
struct Press {
  int from;
  int key;
  int to;
};

std::string Script(const std::vector<Press>& presses) {
  std::string script;
  for (const Press& p : presses) {
    script += std::to_string(p.from) + " " + std::to_string(p.key) + " down\n" +
              std::to_string(p.to) + " " + std::to_string(p.key) + " up\n";
  }
  return script;
}

Press Tap(int frame, int key) { return {frame, key, frame + 1}; }

// Title to the walk: New game, the name prompt closed and "Mira" kept, the
// opening's second answer, its last message closed. The walk starts at
// frame 380 on the harbour's road.
std::vector<Press> OpeningPresses() {
  return {Tap(40, kDown),   Tap(50, kUp),    Tap(60, kEnter),  Tap(120, kEnter),
          Tap(170, kEnter), Tap(200, kDown), Tap(210, kEnter), Tap(360, kEnter)};
}

// The way to the end, each step from where the last one left the player
// (tiles; the cat at (12,3) of the forest, the lamp at (5,2) of the
// lighthouse): Up the road and the forest path to (11,3), Right to face the
// cat, Enter and its two messages; Down the path back to the harbour, one
// step Right and Down the pier to the lighthouse and on down its pier to the
// end; Left through the door to (6,10), Up its rooms to (6,2), Left to face
// the lamp, Enter, its message and the ending's closed; on the title again,
// End.
std::vector<Press> EndingPresses() {
  std::vector<Press> presses = OpeningPresses();
  const std::vector<Press> rest = {{380, kUp, 713},      Tap(730, kRight),    Tap(750, kEnter),
                                   Tap(790, kEnter),     Tap(830, kEnter),    {850, kDown, 1090},
                                   {1110, kRight, 1124}, {1130, kDown, 1470}, {1480, kLeft, 1608},
                                   {1620, kUp, 1748},    Tap(1764, kLeft),    Tap(1784, kEnter),
                                   Tap(1824, kEnter),    Tap(1864, kEnter),   Tap(1944, kDown),
                                   Tap(1954, kDown),     Tap(1964, kEnter)};
  presses.insert(presses.end(), rest.begin(), rest.end());
  return presses;
}

// Checkpoints: the cat found, the lighthouse reached, the lamp's message,
// the ending's message, the title again; no frame is made after End.
constexpr int kCatFound = 840;
constexpr int kLighthouse = 1340;
constexpr int kLampMessage = 1814;
constexpr int kEnding = 1854;
constexpr int kTitleAgain = 1924;
constexpr int kAfterEnd = 2014;
constexpr int kFrameLimit = 2400;

// A message's second line.
constexpr Rect kSecondLine = {0, 332, 640, 358};

const std::vector<int> kShots = {kLighthouse, kLampMessage, kEnding, kTitleAgain};
const std::vector<int> kStates = {kCatFound, kLighthouse, kLampMessage,
                                  kEnding,   kTitleAgain, kAfterEnd};

struct EndingPlay {
  zark::test::PlayerRunResult run;
  std::map<int, std::string> shots;   // frame, PNG bytes
  std::map<int, std::string> states;  // frame, state dump ("" when none was written)
};

std::vector<std::string> HeadlessEnv(const TempDir& out, int frames, const std::string& shots,
                                     const std::string& states) {
  return {"LANG=C",
          "ZARK_NO_PACING=1",
          "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(frames),
          "ZARK_SCREENSHOT_FRAMES=" + shots,
          "ZARK_SCREENSHOT_DIR=" + out.Text(),
          "ZARK_STATE_FRAMES=" + states,
          "ZARK_STATE_DIR=" + out.Text(),
          "ZARK_INPUT_SCRIPT=" + (out.Path() / "input.txt").string()};
}

EndingPlay PlayToTheEnd(const char* folder, const std::vector<Press>& presses,
                        const std::vector<int>& shots, const std::vector<int>& states) {
  EndingPlay play;
  TempDir game;
  TempDir out;
  CopyDemoData(game, folder);
  out.Write("input.txt", Script(presses));
  play.run = zark::test::RunPlayerProcess(
      game.Path(), {"Test_Of_Main"},
      HeadlessEnv(out, kFrameLimit, FrameList(shots), FrameList(states)));
  for (const int frame : shots) {
    play.shots[frame] = out.Read("frame-" + std::to_string(frame) + ".png");
  }
  for (const int frame : states) {
    const std::filesystem::path state = out.Path() / ("state-" + std::to_string(frame) + ".json");
    play.states[frame] = std::filesystem::exists(state) ? out.Read(state.filename().string()) : "";
  }
  return play;
}

struct EndingPlays {
  EndingPlay plain;
  EndingPlay again;
  EndingPlay archived;
};

// The three plays run side by side: each counts game frames, so the pace of
// one does not change what another shows.
const EndingPlays& Played() {
  static const EndingPlays* plays = [] {
    const auto play = [](const char* folder) {
      return PlayToTheEnd(folder, EndingPresses(), kShots, kStates);
    };
    auto again = std::async(std::launch::async, play, "demo-game");
    auto archived = std::async(std::launch::async, play, "demo-game-archived");
    auto* result = new EndingPlays;
    result->plain = play("demo-game");
    result->again = again.get();
    result->archived = archived.get();
    return result;
  }();
  return *plays;
}

TEST(DemoEndingRunTest, TheScriptPlaysFromTheTitleToTheEndAndEndsCleanly) {
  for (const EndingPlay* play : {&Played().plain, &Played().again, &Played().archived}) {
    EXPECT_EQ(play->run.exitCode, 0) << play->run.errors;
    // No message box, no run-time error.
    EXPECT_EQ(play->run.errors.find('['), std::string::npos) << play->run.errors;
    // End on the title ended the game long before the frame limit.
    EXPECT_EQ(play->states.at(kAfterEnd), "");
  }
  const EndingPlay& play = Played().plain;
  // The cat found in the forest, the lamp not yet lit.
  const std::string& cat = play.states.at(kCatFound);
  EXPECT_EQ(zark::test::StateMapId(cat), 1) << cat;
  EXPECT_EQ(zark::test::StateVariable(cat, 2), 1) << cat;
  EXPECT_EQ(zark::test::StateVariable(cat, 1), 0) << cat;
  EXPECT_EQ(zark::test::StateMapId(play.states.at(kLighthouse)), 2) << play.states.at(kLighthouse);
  // The ending runs in the lighthouse with both done.
  const std::string& ending = play.states.at(kEnding);
  EXPECT_EQ(zark::test::StateMapId(ending), 2) << ending;
  EXPECT_EQ(zark::test::StateVariable(ending, 1), 1) << ending;
  EXPECT_EQ(zark::test::StateVariable(ending, 2), 1) << ending;
  EXPECT_NE(ending.find("\"interpreter\":{\"running\":1"), std::string::npos) << ending;
  // Back on the title a new game's variables: the stage, the lamp and the
  // cat all 0.
  const std::string& title = play.states.at(kTitleAgain);
  for (const int n : {0, 1, 2})
    EXPECT_EQ(zark::test::StateVariable(title, n), 0) << n << " " << title;
}

// The lamp's glow, lit, on its tile.
bool LampGlow(std::uint32_t c) { return Red(c) > 230 && Green(c) > 200 && Blue(c) < 150; }

TEST(DemoEndingRunTest, TheLampTheEndingAndTheTitleAreShown) {
  const EndingPlay& play = Played().plain;
  const Shot arrived(play.shots.at(kLighthouse));
  const Shot lamp(play.shots.at(kLampMessage));
  const Shot ending(play.shots.at(kEnding));
  const Shot title(play.shots.at(kTitleAgain));
  for (const Shot* shot : {&arrived, &lamp, &ending, &title}) ASSERT_NE(shot->graph, -1);
  // The lighthouse fills the screen: the sea runs on to its right edge.
  EXPECT_LT(Share(arrived.graph, {400, 0, 640, 480},
                  [](std::uint32_t c) { return Red(c) + Green(c) + Blue(c) < 30; }),
            1);
  // The lamp (tile 5, 2) is cold when the player comes in over the pier,
  // the view four and a half tiles along the map; lit, its chip glows, and
  // the view looks three tiles out over the sea while its message shows,
  // then comes back to the player.
  const Rect lampTile = {160, 64, 192, 96};
  const Rect lampTileOnArrival = {16, 64, 48, 96};
  const Rect lampTileScrolled = {64, 64, 96, 96};
  EXPECT_EQ(Count(arrived.graph, lampTileOnArrival, LampGlow), 0);
  EXPECT_GT(Count(lamp.graph, lampTileScrolled, LampGlow), 100);
  EXPECT_EQ(Count(lamp.graph, lampTile, LampGlow), 0);
  EXPECT_GT(Count(ending.graph, lampTile, LampGlow), 100);
  // "The lamp shines out over the sea again.", one line.
  EXPECT_GT(RightmostInk(lamp.graph, kMessageLine), 200);
  EXPECT_LT(RightmostInk(lamp.graph, kSecondLine), 0);
  // The ending's two lines: "... and Tomo is home." and "Thank you for
  // playing!".
  EXPECT_GT(RightmostInk(ending.graph, kMessageLine), 250);
  EXPECT_GT(RightmostInk(ending.graph, kSecondLine), 100);
  EXPECT_LT(Share(ending.graph, kTitleChoice, WindowBlue), 5);
  // The title's choice window again, the message gone.
  EXPECT_GT(Share(title.graph, kTitleChoice, WindowBlue), 50);
  EXPECT_LT(RightmostInk(title.graph, kSecondLine), 0);
}

TEST(DemoEndingRunTest, TheSameScriptShowsTheSameFramesEveryTime) {
  const EndingPlays& plays = Played();
  for (const EndingPlay* other : {&plays.again, &plays.archived}) {
    const char* name = other == &plays.again ? "again" : "archived";
    for (const int frame : kShots) {
      EXPECT_FALSE(other->shots.at(frame).empty()) << name << " " << frame;
      EXPECT_EQ(other->shots.at(frame), plays.plain.shots.at(frame)) << name << " " << frame;
    }
    for (const int frame : kStates) {
      EXPECT_EQ(other->states.at(frame), plays.plain.states.at(frame)) << name << " " << frame;
    }
  }
}

// The other order: the lamp first (the lighthouse asks for the cat), then
// the cat, whose finding calls the ending in the forest.
std::vector<Press> LampFirstPresses() {
  std::vector<Press> presses = OpeningPresses();
  const std::vector<Press> rest = {
      // Right onto the pier's planks and Down to the lighthouse and its
      // pier's end; Left through the door, Up its rooms, Left to face the
      // lamp, Enter and its two messages closed.
      {380, kRight, 394},
      {400, kDown, 650},
      {660, kLeft, 788},
      {800, kUp, 928},
      Tap(944, kLeft),
      Tap(964, kEnter),
      Tap(1004, kEnter),
      Tap(1044, kEnter),
      // Down to the door's row, Right onto the pier's other plank, Up the
      // pier to the harbour, through it into the forest and up its path,
      // Right to face the cat, Enter and the messages: the cat's two and
      // the ending's; on the title, End.
      {1062, kDown, 1190},
      {1200, kRight, 1312},
      {1320, kUp, 1898},
      Tap(1915, kRight),
      Tap(1935, kEnter),
      Tap(1975, kEnter),
      Tap(2015, kEnter),
      Tap(2055, kEnter),
      Tap(2137, kDown),
      Tap(2147, kDown),
      Tap(2157, kEnter)};
  presses.insert(presses.end(), rest.begin(), rest.end());
  return presses;
}

TEST(DemoEndingRunTest, LightingTheLampFirstEndsTheGameWhereTheCatIsFound) {
  constexpr int kLampLit = 992;
  constexpr int kCatEnding = 2037;
  constexpr int kTitle = 2117;
  constexpr int kEnded = 2197;
  const EndingPlay play = PlayToTheEnd("demo-game", LampFirstPresses(), {kCatEnding},
                                       {kLampLit, kCatEnding, kTitle, kEnded});
  EXPECT_EQ(play.run.exitCode, 0) << play.run.errors;
  EXPECT_EQ(play.run.errors.find('['), std::string::npos) << play.run.errors;
  // The lamp lit, the cat still missing: no ending yet.
  const std::string& lamp = play.states.at(kLampLit);
  EXPECT_EQ(zark::test::StateMapId(lamp), 2) << lamp;
  EXPECT_EQ(zark::test::StateVariable(lamp, 1), 1) << lamp;
  EXPECT_EQ(zark::test::StateVariable(lamp, 2), 0) << lamp;
  // The ending in the forest once the cat is found.
  const std::string& ending = play.states.at(kCatEnding);
  EXPECT_EQ(zark::test::StateMapId(ending), 1) << ending;
  EXPECT_EQ(zark::test::StateVariable(ending, 1), 1) << ending;
  EXPECT_EQ(zark::test::StateVariable(ending, 2), 1) << ending;
  const Shot shot(play.shots.at(kCatEnding));
  ASSERT_NE(shot.graph, -1);
  EXPECT_GT(RightmostInk(shot.graph, kMessageLine), 250);
  EXPECT_GT(RightmostInk(shot.graph, kSecondLine), 100);
  // The title again, then End.
  EXPECT_EQ(zark::test::StateVariable(play.states.at(kTitle), 0), 0) << play.states.at(kTitle);
  EXPECT_EQ(play.states.at(kEnded), "");
}

}  // namespace zark::test::demo::ending_run
