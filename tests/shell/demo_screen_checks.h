// What the whole-program tests of the demo game share: a copy of the demo
// in a test's own folder, the keys their input scripts press, frame lists
// for the screenshot and state hooks, and checks of a screenshot by the
// colours in its regions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/common_events.h"
#include "platform/images/graphs.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test::demo {

// Keys of the 256-key table, as the input scripts press them.
namespace keys {
inline constexpr int kBackspace = 14;
inline constexpr int kEnter = 28;
inline constexpr int kCancel = 45;  // X
inline constexpr int kUp = 200;
inline constexpr int kLeft = 203;
inline constexpr int kRight = 205;
inline constexpr int kDown = 208;
}  // namespace keys

// A region of the screen, x0 and y0 inside, x1 and y1 just outside.
struct Rect {
  int x0;
  int y0;
  int x1;
  int y1;
};

// Regions of the demo's screens that several runs look at: the title's
// choice window, centred, and the opening's wider one; a message's first
// line; the gull's body where it shows, (40, 120), and where it glides to,
// (480, 60); grass right of the road, away from the windows and the gull.
inline constexpr Rect kTitleChoice = {280, 180, 360, 264};
inline constexpr Rect kOpeningChoice = {240, 176, 400, 240};
inline constexpr Rect kMessageLine = {0, 300, 640, 330};
inline constexpr Rect kGullStart = {62, 142, 82, 150};
inline constexpr Rect kGullTarget = {502, 82, 522, 90};
inline constexpr Rect kGrass = {400, 140, 440, 180};
// The right part of the messages' window, behind where a long line's text
// would run, away from the shorter lines and the name-entry box.
inline constexpr Rect kBehindMessage = {480, 300, 620, 460};

// The demo's data, as make-demo-game wrote it into `folder` of the build
// ("demo-game" plain, "demo-game-archived" as "Data.zark"), into `game`.
// Only the data: what a play of the build's copy wrote beside it
// ("Game.ini", saves, logs) must not change a run.
inline void CopyDemoData(const TempDir& game, const char* folder = "demo-game") {
  for (const char* data : {"Data", "Data.zark"}) {
    const std::filesystem::path from = std::filesystem::path(ZARK_BINARY_DIR) / folder / data;
    if (std::filesystem::exists(from)) {
      std::filesystem::copy(from, game.Path() / data, std::filesystem::copy_options::recursive);
    }
  }
}

// Replaces the common events of the demo copy in `game` by one, `name`, of
// the given commands, that runs by itself while normal variable 0 is 0; the
// demo's "Message", which the map events call for each of their messages,
// stays beside it.
inline void ReplaceDemoCommonEvents(const TempDir& game, const std::vector<EventCommand>& commands,
                                    std::string name) {
  const std::string path = "Data/BasicData/CommonEvent.dat";
  const std::string bytes = game.Read(path);
  CommonEventList demo;
  ASSERT_TRUE(ReadCommonEventsBytes(demo, {bytes.begin(), bytes.end()}, path).ok);
  CommonEventFileContents contents;
  StoredCommonEvent own = SampleCommonEvent(0, std::move(name), commands);
  // The compare kind 2 (equal) in the high nibble, the start kind in the low.
  own.record.trigger = static_cast<std::uint8_t>((2 << 4) | kCommonEventAutoRun);
  own.record.conditionVariable = 2000000;
  own.record.compareValue = 0;
  contents.events.push_back(std::move(own));
  for (const CommonEvent& event : demo) {
    if (event.name == "Message") contents.events.push_back({event});
  }
  ASSERT_EQ(contents.events.size(), 2u);
  game.Write(path, AsText(WriteCommonEventFile(contents)));
}

// A screenshot (PNG bytes) as a graph, released at the end of the scope.
struct Shot {
  int graph = -1;
  explicit Shot(const std::string& png) {
    TempDir dir;
    dir.Write("shot.png", png);
    graph = LoadGraphFromFile((dir.Path() / "shot.png").string());
  }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  ~Shot() {
    if (graph != -1) (void)ReleaseLibraryHandle(graph);
  }
};

// "10,20,30": the frames as the hooks' lists name them.
inline std::string FrameList(const std::vector<int>& frames) {
  std::string list;
  for (const int frame : frames) list += (list.empty() ? "" : ",") + std::to_string(frame);
  return list;
}

inline int Red(std::uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
inline int Green(std::uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
inline int Blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

// The number of the rectangle's pixels that satisfy `test`, and their share
// in percent.
template <typename Test>
int Count(int graph, Rect r, Test test) {
  int count = 0;
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) count += test(PixelColour(graph, x, y)) ? 1 : 0;
  }
  return count;
}
template <typename Test>
int Share(int graph, Rect r, Test test) {
  return Count(graph, r, test) * 100 / ((r.x1 - r.x0) * (r.y1 - r.y0));
}

// The gull's white body, whatever the tone does to it.
inline bool Whitish(std::uint32_t c) { return Red(c) > 150 && Green(c) > 170 && Blue(c) > 200; }
// The choice window's deep blue ground, half see-through.
inline bool WindowBlue(std::uint32_t c) {
  return Blue(c) > Red(c) + 25 && Red(c) < 90 && Green(c) < 110;
}
// The messages' window: a deep blue that lets a little of the map through,
// darker than the sea and bluer than the sand and grass under it.
inline bool MessageWindowBlue(std::uint32_t c) {
  return Red(c) < 70 && Green(c) < 80 && Blue(c) > 85 && Blue(c) < 140 && Blue(c) > Green(c) + 30;
}
// The messages' white ink.
inline bool Ink(std::uint32_t c) { return Red(c) > 220 && Green(c) > 220 && Blue(c) > 220; }

// The rightmost column of ink in the rectangle, -1 when none.
inline int RightmostInk(int graph, Rect r) {
  for (int x = r.x1 - 1; x >= r.x0; --x) {
    for (int y = r.y0; y < r.y1; ++y) {
      if (Ink(PixelColour(graph, x, y))) return x;
    }
  }
  return -1;
}

}  // namespace zark::test::demo
