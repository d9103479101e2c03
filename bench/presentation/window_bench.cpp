// The message and choice windows at 640 x 480: one update and draw of the
// message window typing four lines against a drawing pass of the same text
// in the same run, and one update and draw of a choice window of 10 choices
// with its frame and cursor.
// Run on one core: taskset -c 2 ./bench_presentation --benchmark_filter=Window
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "data/basic_info.h"
#include "data/database.h"
#include "platform/drawing/draw_state.h"
#include "platform/system/platform.h"
#include "platform/window/display.h"
#include "presentation/font_cache.h"
#include "presentation/game_system_state.h"
#include "presentation/message_windows.h"
#include "presentation/text_compiler.h"
#include "presentation/text_drawer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace {

// The skins' images and a system database naming them (type 10) with one
// text colour (type 12).
Database SkinDatabase() {
  Database database;
  database.kind = kDatabaseKindSystem;
  for (int t = 0; t <= 12; ++t) {
    DatabaseTypeData type;
    DatabaseTypeDefinition definition;
    if (t == 10) {
      type.fieldCodes = {2000, 1000};
      type.records.clear();
      for (const char* file : {"pause.png", "frame.png", "cursor.png"}) {
        DatabaseRecord record;
        record.strings = {file};
        record.ints = {file[0] == 'p' ? 3 : 1};
        type.records.push_back(record);
      }
      definition.fieldNames = {"file", "frames"};
      definition.fieldDefaults = {0, 0};
    } else if (t == 12) {
      type.fieldCodes = {1000, 1001, 1002};
      type.records.clear();
      DatabaseRecord white;
      white.ints = {255, 255, 255};
      type.records.push_back(white);
      definition.fieldNames = {"r", "g", "b"};
      definition.fieldDefaults = {0, 0, 0};
    }
    definition.dataNames.assign(type.records.size(), "");
    database.types.push_back(type);
    database.definitions.push_back(definition);
  }
  return database;
}

bool Setup() {
  static zark::test::TempDir* dir = nullptr;
  static const bool ready = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SetScreenModeSize(640, 480, 32, 60) != 0 || InitializePlatform() != 0) return false;
    gScreenWidth = 640;
    gScreenHeight = 480;
    gWindowScale = 1;
    gTileSize = 16;
    gFramePeriod = 1;
    gBasicInfo.values[kValueDataVersion] = 300;
    gBasicInfo.options[kOptionTileUnit] = 16;
    gBasicInfo.options[11] = 8;
    gBasicInfo.options[12] = 16;
    gGameSystem = GameSystemState();
    gGameSystem.BaseFontSize = 24;
    gFontHandleCache.defaultFace = "IPAGothic";
    gFontHandleCache.slotFaces.assign(4, "IPAGothic");
    ResetFontCache();
    dir = new zark::test::TempDir();
    if (!zark::test::WriteSolidPng(dir->Path() / "Data/pause.png", 16, 24, 0xFF00FF) ||
        !zark::test::WriteSolidPng(dir->Path() / "Data/frame.png", 48, 48, 0x3060C0) ||
        !zark::test::WriteSolidPng(dir->Path() / "Data/cursor.png", 48, 48, 0xE0E000)) {
      return false;
    }
    gGameDataPath = dir->Text() + "/Data/";
    gSystemDatabase = SkinDatabase();
    (void)SetDrawTarget(kBackScreen);
    return true;
  }();
  return ready;
}

std::string FourLines() {
  return CompileMessageText(-1, -1, 0, 0, 0, nullptr, nullptr, 0,
                            "The hero took the old map from the king,\n"
                            "and the \\c[0]harbour lights\\c[0] went out one by one.\n"
                            "Nobody in the village knew the way back\n"
                            "to the lighthouse on the northern cape.");
}

// The yardstick: one drawing pass of the whole text.
void BM_WindowTextPass(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("no platform");
    return;
  }
  TextDrawer drawer;
  drawer.sourceText = FourLines();
  drawer.instantAtReset = 1;
  drawer.baseX = 16;
  drawer.baseY = 304;
  DrawMessageText(drawer, 1.0, 1.0, 0, 0.0);
  for (auto _ : state) {
    DrawMessageText(drawer, 1.0, 1.0, 1, 0.0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WindowTextPass);

// The message window's update and draw while it types; the typing starts
// again whenever the text is out.
void BM_WindowMessageTyping(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("no platform");
    return;
  }
  gAppState = AppState();
  gGameSystem.MessageSpeed = 240;
  gGameSystem.MessageWait = 0;
  MessageWindow window;
  gAppState.pendingMessage = FourLines();
  window.Update();
  for (auto _ : state) {
    window.Update();
    window.Draw();
    if (window.drawer.IsAllShown()) window.drawer.shownCount = 0;
    benchmark::ClobberMemory();
  }
  window.Close();
}
BENCHMARK(BM_WindowMessageTyping);

// A choice window of 10 choices taking input, frame and cursor drawn.
void BM_WindowTenChoices(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("no platform");
    return;
  }
  gAppState = AppState();
  ChoiceWindow window;
  std::string lines;
  for (int i = 0; i < 10; ++i) lines += "Choice number " + std::to_string(i + 1) + "\n";
  gAppState.pendingChoice = CompileMessageText(-1, -1, 0, 0, 0, nullptr, nullptr, 0, lines);
  gAppState.choiceCount = 10;
  gAppState.choiceCancelKind = -1;
  gGameSystem.ChoiceWindowY = 20;
  for (int update = 0; update < 12; ++update) window.Update();
  for (auto _ : state) {
    window.Update();
    window.Draw();
    benchmark::ClobberMemory();
  }
  window.Close();
}
BENCHMARK(BM_WindowTenChoices)->Unit(benchmark::kMillisecond);

}  // namespace
