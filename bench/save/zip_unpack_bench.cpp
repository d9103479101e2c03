// Unpacking a 200 MB archive of 1,000 entries of mixed sizes and contents,
// against the unzip tool on the same archive in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "save/zip_unpack.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

namespace {

namespace fs = std::filesystem;
constexpr int kEntries = 1000;
// 200 << 20 is 209,715,200 bytes; sizes drawn from 16 to 2 * 209,715,200 / 1000 = 419,430 bytes
// average about 209,723, bringing 1,000 entries near this total.
constexpr std::size_t kTotalBytes = 200u << 20;

struct Fixture {
  zark::test::TempDir dir;
  std::string zip;
  std::uint64_t bytes = 0;
  // bytes sums the entries' uncompressed sizes; ok records whether the archive was written.
  bool ok = false;
};

// Half the entries text-like (compressible), half random; sizes from a few
// bytes to about 1 MB, averaging 200 KB; every tenth entry in a folder.
Fixture& Archive() {
  static Fixture f;
  // The function-local statics build the archive once per process, and the fixed seed 7 gives the
  // same sizes and bytes on every run.
  static const bool built = [] {
    std::mt19937 random(7);
    std::vector<zark::test::ZipFixtureEntry> entries;
    std::uniform_int_distribution<std::size_t> size(16, 2 * kTotalBytes / kEntries);
    const std::string words = "the quick brown fox jumps over the lazy dog 0123456789\n";
    for (int i = 0; i < kEntries; ++i) {
      zark::test::ZipFixtureEntry entry;
      // Every tenth entry goes into folder i / 100, so entries 0 to 90 share folder0 and entry 990
      // lands in folder9: ten folders of ten entries.
      entry.name = (i % 10 == 0 ? "folder" + std::to_string(i / 100) + "/" : std::string()) +
                   "entry" + std::to_string(i) + ".bin";
      entry.data.resize(size(random));
      // Even entries repeat the word line stepped by 7 and shifted by i, which compresses; odd
      // entries take the low byte of each random draw.
      if (i % 2 == 0) {
        for (std::size_t j = 0; j < entry.data.size(); ++j)
          entry.data[j] = words[(j * 7 + i) % words.size()];
      } else {
        for (char& c : entry.data) c = static_cast<char>(random());
      }
      entry.level = 1;
      f.bytes += entry.data.size();
      entries.push_back(std::move(entry));
    }
    f.zip = f.dir.Text() + "bench.zip";
    f.ok = zark::test::WriteZipFile(f.zip, entries);
    return true;
  }();
  (void)built;
  return f;
}

void Report(benchmark::State& state, const Fixture& f) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

void BM_ExtractZipToFolder(benchmark::State& state) {
  Fixture& f = Archive();
  if (!f.ok) {
    state.SkipWithError("the archive could not be written");
    return;
  }
  const fs::path out = f.dir.Path() / "ours";
  for (auto _ : state) {
    // Clearing and recreating the output folder with the timer paused gives each pass an empty
    // folder and keeps only the extraction timed.
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    state.ResumeTiming();
    const ZipUnpackResult result = ExtractZipToFolder(f.zip, out.string() + "/", "jpn_jpn.932");
    // A pass that does not finish or writes other than 1,000 files is skipped; cmp_not_equal
    // compares the unsigned count with the int constant without a sign conversion.
    if (!result.Complete() || std::cmp_not_equal(result.writtenFiles.size(), kEntries))
      state.SkipWithError("unpacking failed");
  }
  Report(state, f);
}
// Real time is needed because the unzip tool runs in a child process whose CPU time the process
// clock would not count.
BENCHMARK(BM_ExtractZipToFolder)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_UnzipTool(benchmark::State& state) {
  Fixture& f = Archive();
  if (!f.ok || std::system("command -v unzip >/dev/null") != 0) {
    state.SkipWithError("no archive or no unzip tool");
    return;
  }
  const fs::path out = f.dir.Path() / "tool";
  // -qq silences output and -o overwrites without prompting; both paths are single-quoted for the
  // shell.
  const std::string command = "unzip -qq -o '" + f.zip + "' -d '" + out.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
  }
  Report(state, f);
}
BENCHMARK(BM_UnzipTool)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
