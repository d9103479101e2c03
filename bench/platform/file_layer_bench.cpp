// Opening and reading 1,000 small files through the file layer with names in
// the wrong letter case (every component found case-insensitively), against
// fopen of the exact names. Both run in one program over the same files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/file_layer.h"
#include "platform/files/folder_name_cache.h"
#include "platform/system/handles.h"

namespace {

// Creates 1,000 files of 200 bytes once in a temporary folder and makes that the current folder.
// Each benchmark then times opening each file, reading up to 256 bytes and closing it, either
// through the file layer or through fopen. The file layer gets either the exact relative names or
// backslash-separated names with every letter's case flipped. One variant clears the remembered
// folder names before each open.
constexpr int kFileCount = 1000;

// The files live in "<temp>/Data/Picture/Pic_NNNN.png", and the current
// folder is <temp> while the benchmarks run.
class SmallFiles {
 public:
  SmallFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zark-bench-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the created
    // folder's name; if no folder could be made the program aborts.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    std::filesystem::create_directories(root_ / "Data/Picture");
    previous_ = std::filesystem::current_path();
    // Entering the folder is what lets the relative names in exact_ and wrongCase_ resolve.
    std::filesystem::current_path(root_);
    for (int i = 0; i < kFileCount; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Pic_%04d.png", i);
      std::ofstream(root_ / "Data/Picture" / name, std::ios::binary) << std::string(200, 'x');
      exact_.push_back(std::string("Data/Picture/") + name);
      std::string wrong = std::string("data\\PICTURE\\") + name;
      // Flips only ASCII letters: "data\PICTURE\Pic_0007.png" becomes "DATA\picture\pIC_0007.PNG",
      // with digits, backslashes, underscores and dots unchanged.
      for (char& c : wrong) {
        if (c >= 'a' && c <= 'z')
          c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z')
          c = static_cast<char>(c + 32);
      }
      wrongCase_.push_back(wrong);
    }
  }
  ~SmallFiles() {
    // The previous folder is restored first, so the current folder never lies inside the tree
    // being removed.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }

  const std::vector<std::string>& Exact() const { return exact_; }
  const std::vector<std::string>& WrongCase() const { return wrongCase_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
  std::vector<std::string> exact_;
  std::vector<std::string> wrongCase_;
};

const SmallFiles& Files() {
  // A function-local static is built on the first call and shared by every benchmark, so the files
  // are created once per program.
  static const SmallFiles files;
  return files;
}

void ReadThroughFileLayer(benchmark::State& state, const std::vector<std::string>& paths,
                          bool forgetFolders = false) {
  char buffer[256];
  for (auto _ : state) {
    for (const std::string& path : paths) {
      // The names are forgotten before every single open, not once per pass, so each lookup starts
      // without remembered folders.
      if (forgetFolders) ForgetFolderNames();
      const int handle = OpenFileForRead(path);
      // A handle of 0 means the open failed; the run stops with an error rather than reading.
      if (handle == 0) {
        state.SkipWithError("a file did not open");
        return;
      }
      benchmark::DoNotOptimize(ReadFromFile(buffer, sizeof buffer, handle));
      CloseLibraryHandle(handle);
    }
  }
  // Items are files, 1,000 per iteration, so the reported rate is files per second.
  state.SetItemsProcessed(state.iterations() * kFileCount);
}

void BM_FileLayerWrongCase(benchmark::State& state) {
  ReadThroughFileLayer(state, Files().WrongCase());
}

// The same without the remembered folder names: every open reads the folders.
void BM_FileLayerWrongCaseUncached(benchmark::State& state) {
  ReadThroughFileLayer(state, Files().WrongCase(), true);
}

void BM_FileLayerExactCase(benchmark::State& state) {
  ReadThroughFileLayer(state, Files().Exact());
}

void BM_FopenExactCase(benchmark::State& state) {
  char buffer[256];
  for (auto _ : state) {
    for (const std::string& path : Files().Exact()) {
      std::FILE* file = std::fopen(path.c_str(), "rb");
      if (file == nullptr) {
        state.SkipWithError("a file did not open");
        return;
      }
      benchmark::DoNotOptimize(std::fread(buffer, 1, sizeof buffer, file));
      std::fclose(file);
    }
  }
  state.SetItemsProcessed(state.iterations() * kFileCount);
}

}  // namespace

BENCHMARK(BM_FopenExactCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileLayerExactCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileLayerWrongCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileLayerWrongCaseUncached)->Unit(benchmark::kMillisecond);
