// The text drawer against the platform's own text drawing: a message with
// codes compiled and drawn against the same plain text in one call, and the
// first pass over 500 distinct kanji against the platform's first rendering
// of them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/game_setup.h"
#include "data/basic_info.h"
#include "platform/drawing/draw_state.h"
#include "platform/images/graphs.h"
#include "platform/system/platform.h"
#include "platform/text/font_engine.h"
#include "platform/text/font_registry.h"
#include "platform/text/fonts.h"
#include "platform/text/text_drawing.h"
#include "platform/text/text_layout.h"
#include "platform/window/display.h"
#include "presentation/font_cache.h"
#include "presentation/game_system_state.h"
#include "presentation/text_compiler.h"
#include "presentation/text_drawer.h"

namespace {

constexpr int kKanji = 500;

// `count` distinct characters from the CJK ideographs block.
std::string DistinctKanji(int count, int perLine) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (perLine > 0 && i > 0 && i % perLine == 0) text.push_back('\n');
    const char32_t c = 0x4E00 + static_cast<char32_t>(i) * 7;
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return text;
}

bool Setup() {
  static const bool ready = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SetScreenModeSize(640, 480, 32, 60) != 0 || InitializePlatform() != 0) return false;
    gScreenWidth = 2000;
    gScreenHeight = 2000;
    gWindowScale = 1;
    gTileSize = 16;
    gFramePeriod = 1;
    gBasicInfo.values[kValueDataVersion] = 300;
    gBasicInfo.options[kOptionTileUnit] = 16;
    gGameSystem.BaseFontSize = 24;
    gFontHandleCache.defaultFace = "IPAGothic";
    gFontHandleCache.slotFaces.assign(4, "IPAGothic");
    ResetFontCache();
    // Icon 1: a 24 x 24 image.
    gFontHandleCache.iconHandles = {0, CreateEmptyGraph(24, 24)};
    gFontHandleCache.iconWidths.assign(kIconSlotCount, 0);
    gFontHandleCache.iconHeights.assign(kIconSlotCount, 0);
    gFontHandleCache.iconWidths[1] = gFontHandleCache.iconHeights[1] = 24;
    TextCompilerServices services;
    services.readVariable = [](int id) { return id * 3; };
    SetTextCompilerServices(services);
    return true;
  }();
  return ready;
}

// 200 characters in lines of 40: mostly plain, with colour codes, one
// variable and one icon in the source form.
std::string MessageSource() {
  const std::string line = "The hero took the old map from the king.";
  std::string text;
  for (int i = 0; i < 5; ++i) {
    if (i > 0) text += "\n";
    text += "\\c[" + std::to_string(i % 3) + "]" + line.substr(0, 20) + "\\c[0]" + line.substr(20);
  }
  text.replace(text.find("map"), 3, "\\v[5]");
  text.replace(text.find("king"), 4, "\\i[1]");
  return text;
}

// The same text without codes, a line per call as on the screen.
std::vector<std::string> PlainMessage() {
  return std::vector<std::string>(5, "The hero took the old map from the 15.");
}

void BM_CompileAndDrawMessage(benchmark::State& state) {
  if (!Setup()) state.SkipWithError("no platform");
  const std::string source = MessageSource();
  TextDrawer drawer;
  drawer.instantAtReset = 1;
  drawer.sourceText = CompileMessageText(0, 0, 0, 0, 0, nullptr, nullptr, 0, source);
  drawer.baseX = 10;
  drawer.baseY = 10;
  int width = 0;
  int height = 0;
  MeasureText(drawer, &width, &height);
  DrawMessageText(drawer, 1.0, 1.0, 1, 0.0);  // warm the glyph cache
  for (auto _ : state) {
    drawer.sourceText = CompileMessageText(0, 0, 0, 0, 0, nullptr, nullptr, 0, source);
    DrawMessageText(drawer, 1.0, 1.0, 1, 0.0);
    benchmark::DoNotOptimize(drawer.penX);
  }
}
BENCHMARK(BM_CompileAndDrawMessage)->Unit(benchmark::kMicrosecond);

// A text file's contents as the string operation reads them, compiled:
// lines of 44 bytes, each with a carriage return and an unrecognised code,
// `range(0)` KB in all, against a copy of the same bytes. The compile grows
// with the text, not with its square.
void BM_CompileTextFileLines(benchmark::State& state) {
  if (!Setup()) state.SkipWithError("no platform");
  std::string text;
  while (text.size() < static_cast<std::size_t>(state.range(0)) * 1024) {
    text += "0123456789abcdefghijklmnopqrstuvwxyz,\\,,,,\r\n";
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(CompileMessageText(0, 0, 0, 0, 0, nullptr, nullptr, 0, text));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CompileTextFileLines)->Unit(benchmark::kMillisecond)->Arg(256)->Arg(1024)->Arg(4096);

void BM_DrawPlainTextWithFont(benchmark::State& state) {
  if (!Setup()) state.SkipWithError("no platform");
  const std::vector<std::string> lines = PlainMessage();
  const int font = GetFontHandle(0, 24, 5, 0, gFontHandleCache.defaultAntiAliasKind);
  const auto draw = [&] {
    int y = 10;
    for (const std::string& line : lines) {
      benchmark::DoNotOptimize(DrawTextWithFont(10, y, line, 0xFFFFFF, font));
      y += 28;
    }
  };
  draw();
  for (auto _ : state) draw();
}
BENCHMARK(BM_DrawPlainTextWithFont)->Unit(benchmark::kMicrosecond);

// A drawing pass over 500 distinct kanji (25 to a line) with the font made
// beforehand: every glyph misses the 170-glyph cache.
void BM_FirstPassOfKanji(benchmark::State& state) {
  if (!Setup()) state.SkipWithError("no platform");
  TextDrawer drawer;
  drawer.instantAtReset = 1;
  drawer.sourceText = DistinctKanji(kKanji, 25);
  int width = 0;
  int height = 0;
  MeasureText(drawer, &width, &height);
  for (auto _ : state) {
    DrawMessageText(drawer, 1.0, 1.0, 1, 0.0);
    benchmark::DoNotOptimize(drawer.penY);
  }
}
BENCHMARK(BM_FirstPassOfKanji)->Unit(benchmark::kMillisecond);

// The platform's yardstick: the same 500 kanji laid out through a fresh
// 170-glyph cache.
void BM_FirstRenderOfKanji(benchmark::State& state) {
  if (!Setup()) state.SkipWithError("no platform");
  const int font = GetFontHandle(0, 24, 5, 0, gFontHandleCache.defaultAntiAliasKind);
  FontInstance* instance = FindFontInstance(font);
  const std::string text = DistinctKanji(kKanji, 0);
  TextRun run;
  for (auto _ : state) {
    LayOutText(*instance, text, run);
    benchmark::DoNotOptimize(run.glyphs.data());
  }
}
BENCHMARK(BM_FirstRenderOfKanji)->Unit(benchmark::kMillisecond);

}  // namespace
