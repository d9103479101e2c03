// Glyph cache: text whose glyphs are cached against the first rendering of
// Japanese characters.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/font_engine.h"
#include "platform/text/font_registry.h"
#include "platform/text/fonts.h"
#include "platform/text/text_layout.h"
#include "platform/text/utf8_step.h"

namespace {

constexpr int kCharacters = 500;

// `count` distinct characters from the CJK ideographs block.
std::string DistinctKanji(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const char32_t c = 0x4E00 + static_cast<char32_t>(i) * 7;
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return text;
}

// A message-like line of 500 characters drawn from fewer than 170 distinct ones.
std::string CachedLine() {
  const std::string sentence = "勇者は王様から古い地図を受け取った。Hero got the old map! ";
  std::string text;
  int characters = 0;
  while (characters < kCharacters) {
    for (size_t i = 0; i < sentence.size() && characters < kCharacters;) {
      const int length = DecodeUtf8Step(std::string_view(sentence).substr(i)).length;
      text.append(sentence, i, static_cast<size_t>(length));
      i += static_cast<size_t>(length);
      ++characters;
    }
  }
  return text;
}

int MakeFont(int type) {
  ResetFontSystem();
  SetFontCacheCharacterCount(170);
  return CreateFontToHandle("Meiryo", 24, 5, type, 7, type & 1 ? 2 : 0, 0);
}

// As the text renderer does it: one character at a time, width then glyphs.
void BM_CachedText(benchmark::State& state) {
  const int font = MakeFont(static_cast<int>(state.range(0)));
  FontInstance* instance = FindFontInstance(font);
  const std::string text = CachedLine();
  TextRun run;
  LayOutText(*instance, text, run);  // warm the cache
  const std::int64_t rendered = GlyphRenderCount();
  for (auto _ : state) {
    std::string_view rest = text;
    while (!rest.empty()) {
      const int length = GetCharacterByteCount(rest, 65001);
      benchmark::DoNotOptimize(GetTextWidthWithFont(rest, length, font));
      LayOutText(*instance, rest.substr(0, static_cast<size_t>(length)), run);
      benchmark::DoNotOptimize(run.glyphs.data());
      rest.remove_prefix(static_cast<size_t>(length));
    }
  }
  if (GlyphRenderCount() != rendered) state.SkipWithError("the cache missed");
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_CachedText)->Arg(34)->Arg(35)->Arg(0);

// 500 distinct kanji through a 170-glyph cache: every lookup misses and
// rasterises, as the first draw of each character does.
void BM_FirstRenderOfKanji(benchmark::State& state) {
  const int font = MakeFont(static_cast<int>(state.range(0)));
  FontInstance* instance = FindFontInstance(font);
  const std::string text = DistinctKanji(kCharacters);
  TextRun run;
  const std::int64_t rendered = GlyphRenderCount();
  for (auto _ : state) {
    LayOutText(*instance, text, run);
    benchmark::DoNotOptimize(run.glyphs.data());
  }
  if (GlyphRenderCount() - rendered != state.iterations() * kCharacters) {
    state.SkipWithError("the cache hit");
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_FirstRenderOfKanji)->Arg(34)->Arg(35)->Arg(0)->Unit(benchmark::kMillisecond);

// A whole 500-character line composed into one coverage bitmap (scaled and
// rotated text goes this way).
void BM_ComposeLine(benchmark::State& state) {
  const int font = MakeFont(35);
  const std::string text = CachedLine();
  TextCoverage coverage;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RenderTextCoverage(font, text, coverage));
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_ComposeLine)->Unit(benchmark::kMillisecond);

}  // namespace
