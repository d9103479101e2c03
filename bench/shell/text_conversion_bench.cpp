// Conversion throughput of game text: code page 932 to UTF-8 and UTF-8 to
// UTF-16, beside a plain copy of the same bytes, in bytes per second of input.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "common/text_encoding.h"

namespace {

constexpr const char* kLocale932 = "jpn_jpn.932";

// Message text as games hold it: kana, kanji, ASCII, half-width katakana and
// line breaks, repeated to the size asked for.
std::string SampleUtf8(std::size_t size) {
  const std::string line = "「おはよう」と勇者は言った。HP 120/150 ｱｲｳｴｵ 魔王城へ向かう。\r\n";
  std::string text;
  while (text.size() < size) text += line;
  return text;
}

void BM_CodePage932ToUtf8(benchmark::State& state) {
  const std::string coded =
      Utf8ToCodePage(SampleUtf8(static_cast<std::size_t>(state.range(0))), kLocale932);
  for (auto _ : state) benchmark::DoNotOptimize(CodePageToUtf8(coded, kLocale932));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(coded.size()));
}

void BM_Utf8ToWide(benchmark::State& state) {
  const std::string text = SampleUtf8(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Utf8ToWide(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

void BM_MemcpySameBytes(benchmark::State& state) {
  const std::string text = SampleUtf8(static_cast<std::size_t>(state.range(0)));
  std::string copy(text.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), text.data(), text.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

// A line of a message window, and a whole text file.
BENCHMARK(BM_CodePage932ToUtf8)->Arg(256)->Arg(1 << 20);
BENCHMARK(BM_Utf8ToWide)->Arg(256)->Arg(1 << 20);
BENCHMARK(BM_MemcpySameBytes)->Arg(256)->Arg(1 << 20);

}  // namespace
