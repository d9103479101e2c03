// Descrambling throughput of a data-file body (all three passes, as a
// scrambled file is read) beside a plain copy of the same bytes, in bytes
// per second.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/data_file_scrambling.h"

namespace {

std::vector<std::uint8_t> SampleBody(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return bytes;
}

void BM_DescrambleDataFile(benchmark::State& state) {
  std::vector<std::uint8_t> body = SampleBody(static_cast<std::size_t>(state.range(0)));
  const std::array<std::uint8_t, 3> keys = {0x5A, 0xA7, 0x3C};
  for (auto _ : state) {
    DescrambleDataFile(body, 0, static_cast<std::int32_t>(body.size()), keys, 0, nullptr, "");
    benchmark::DoNotOptimize(body.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_ChecksumDataFile(benchmark::State& state) {
  const std::vector<std::uint8_t> body = SampleBody(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(DataChecksum(body));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_MemcpySameBytes(benchmark::State& state) {
  const std::vector<std::uint8_t> body = SampleBody(static_cast<std::size_t>(state.range(0)));
  std::vector<std::uint8_t> copy(body.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), body.data(), body.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// A small "Game.dat" and a large database file.
BENCHMARK(BM_DescrambleDataFile)->Arg(4 << 10)->Arg(4 << 20);
BENCHMARK(BM_ChecksumDataFile)->Arg(4 << 10)->Arg(4 << 20);
BENCHMARK(BM_MemcpySameBytes)->Arg(4 << 10)->Arg(4 << 20);

}  // namespace
