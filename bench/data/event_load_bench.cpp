// Loading a large generated game: "CommonEvent.dat" with 2,000 common events
// of 200 commands each, and 500 maps of 100 x 100 tiles with 100 events
// each. The same files are also read raw (whole files into memory through
// the same call the readers' first step makes, each buffer freed before the
// next file as the readers free theirs), so the figures compare in one run.
// The load is timed alone (BM_LoadGameRecords), into memory the process
// already holds (BM_LoadGameRecordsIntoHeldMemory), and together with
// freeing the loaded records (BM_LoadAndFreeGameRecords). What the
// allocator and new memory alone cost a load is timed apart, without the
// readers (BM_TakeALoadsBlocksInNewMemory, ...IntoHeldMemory).
//
// Counters: diskMB, the bytes on disk; faultsPerLoad, the page faults a
// timed load took (the first load of the run included), and
// kernelMsPerLoad, the kernel's time in it (clearing the new pages the
// most); heldPerDisk, the heap the loaded records hold against the bytes on
// disk; peakPerDisk, the peak resident growth of a process that loads
// everything once (measured in a child, so it includes every transient
// buffer), against the bytes on disk.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "data/common_events.h"
#include "data/map_file.h"
#include "platform/files/file_layer.h"
#include "platform/system/heap_room.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/large_game.h"
#include "tests/support/map_writer.h"
#include "tests/support/temp_dir.h"

// The sizes of the blocks asked for through operator new while a load is
// recorded (RecordedBlockSizes), so that the BM_TakeALoadsBlocks benchmarks take the
// same blocks again without the readers. (GCC takes the free of a block from
// this operator new for a mismatch once both are inlined.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
constexpr std::size_t kMostRecordedBlocks = std::size_t{8} << 20;
std::size_t* gRecordedSizes = nullptr;  // room for kMostRecordedBlocks, while recording
std::size_t gRecordedBlocks = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (gRecordedSizes != nullptr && gRecordedBlocks < kMostRecordedBlocks) {
    gRecordedSizes[gRecordedBlocks++] = size;
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

using zark::test::kLargeGameMaps;

class GeneratedGame {
 public:
  GeneratedGame(DataFileForm form, bool utf8) {
    Add("Data/BasicData/CommonEvent.dat",
        zark::test::WriteCommonEventFile(zark::test::LargeGameCommonEvents(),
                                         zark::test::CommonEventFileHeader(form, utf8)));
    const zark::test::MapFileContents map = zark::test::LargeGameMap();
    const std::vector<std::uint8_t> mapBytes =
        zark::test::WriteMapFile(map, zark::test::MapFileHeader(form, utf8));
    for (int m = 0; m < kLargeGameMaps; ++m) Add("Data/" + MapName(m), mapBytes);
  }

  // As the system database names a map's file: under the data folder.
  static std::string MapName(int m) { return "MapData/Map" + std::to_string(m) + ".bin"; }

  std::string Path(const std::string& relative) const { return dir_.Text() + relative; }
  const std::vector<std::string>& Files() const { return files_; }
  std::int64_t DiskBytes() const { return diskBytes_; }

 private:
  void Add(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    dir_.Write(relative, zark::test::AsText(bytes));
    files_.push_back(relative);
    diskBytes_ += static_cast<std::int64_t>(bytes.size());
  }

  zark::test::TempDir dir_;
  std::vector<std::string> files_;
  std::int64_t diskBytes_ = 0;
};

// Argument 0: the scrambled form, as games are shipped; 1: the plain form,
// which leaves out the descrambling and shows what the readers alone cost;
// 2: the scrambled form with its texts in the game's code page (as older
// games have them), which the readers convert.
const GeneratedGame& Game(std::int64_t variant) {
  if (variant == 1) {
    static const GeneratedGame game(DataFileForm::kPlain, true);
    return game;
  }
  if (variant == 2) {
    static const GeneratedGame game(DataFileForm::kScrambled, false);
    return game;
  }
  static const GeneratedGame game(DataFileForm::kScrambled, true);
  return game;
}

struct LoadedGame {
  CommonEventList commonEvents;
  std::vector<MapData> maps;
};

// ZARK_PROGRAM_FOLDER set to `folder` while it lives, then as it was: the
// other benchmarks of the program keep their own program folder.
class ProgramFolderHook {
 public:
  explicit ProgramFolderHook(const std::string& folder) {
    if (const char* before = std::getenv(kName)) was_ = before;
    setenv(kName, folder.c_str(), 1);
  }
  ~ProgramFolderHook() {
    if (was_) {
      setenv(kName, was_->c_str(), 1);
    } else {
      unsetenv(kName);
    }
  }
  ProgramFolderHook(const ProgramFolderHook&) = delete;
  ProgramFolderHook& operator=(const ProgramFolderHook&) = delete;

 private:
  static constexpr const char* kName = "ZARK_PROGRAM_FOLDER";
  std::optional<std::string> was_;
};

LoadedGame LoadAll(const GeneratedGame& game) {
  // The game's folder stands for the program's, as when a player starts the
  // game there: the checks of its data names then find them as they are.
  const ProgramFolderHook hook(game.Path(""));
  LoadedGame loaded;
  if (!LoadCommonEvents(loaded.commonEvents, game.Path("Data/BasicData/CommonEvent.dat"))) {
    std::abort();
  }
  loaded.maps.resize(kLargeGameMaps);
  for (int m = 0; m < kLargeGameMaps; ++m) {
    if (!LoadMapFile(loaded.maps[m], game.Path("Data/"), GeneratedGame::MapName(m))) std::abort();
  }
  return loaded;
}

// What the kernel did for the process so far: its page faults and the time
// it spent, in ms. On a virtual machine whose host takes idle memory back,
// a load that lands on such memory takes the same faults but several times
// the kernel's time, which this shows apart from the readers' own.
struct KernelWork {
  std::int64_t faults = 0;
  double ms = 0;

  static KernelWork SoFar() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return {usage.ru_minflt + usage.ru_majflt,
            static_cast<double>(usage.ru_stime.tv_sec) * 1e3 +
                static_cast<double>(usage.ru_stime.tv_usec) / 1e3};
  }
  void AddSince(const KernelWork& before) {
    const KernelWork now = SoFar();
    faults += now.faults - before.faults;
    ms += now.ms - before.ms;
  }
  // The counters `faultsName` and `msName`, each per iteration.
  void Count(benchmark::State& state, const char* faultsName, const char* msName) const {
    const auto iterations = static_cast<double>(state.iterations());
    state.counters[faultsName] = static_cast<double>(faults) / iterations;
    state.counters[msName] = ms / iterations;
  }
};

std::int64_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

// The peak resident size (bytes) of a child that runs `work` and exits.
template <typename Work>
std::int64_t ChildPeakResident(Work work) {
  // Freed memory the child could reuse without growing must not count.
  malloc_trim(0);
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

void BM_ReadGameFilesRaw(benchmark::State& state) {
  const GeneratedGame& game = Game(state.range(0));
  for (auto _ : state) {
    for (const std::string& file : game.Files()) {
      auto bytes = ReadWholeFileToMemory(game.Path(file));
      benchmark::DoNotOptimize(bytes);
    }
  }
  state.SetBytesProcessed(state.iterations() * game.DiskBytes());
  state.counters["diskMB"] = static_cast<double>(game.DiskBytes()) / (1 << 20);
}

// The load alone: the previous iteration's records are freed while the
// timing is paused, so the figure compares with the raw read. Their memory
// goes back to the system too, so every load pays for the memory it takes,
// as the first load of a game does, whatever the allocator kept before.
void BM_LoadGameRecords(benchmark::State& state) {
  const GeneratedGame& game = Game(state.range(0));
  std::optional<LoadedGame> loaded;
  KernelWork kernel;
  for (auto _ : state) {
    state.PauseTiming();
    loaded.reset();
    malloc_trim(0);
    state.ResumeTiming();
    const KernelWork before = KernelWork::SoFar();
    loaded.emplace(LoadAll(game));
    kernel.AddSince(before);
    benchmark::DoNotOptimize(*loaded);
  }
  loaded.reset();  // the timing has stopped with the loop
  state.SetBytesProcessed(state.iterations() * game.DiskBytes());
  kernel.Count(state, "faultsPerLoad", "kernelMsPerLoad");

  const auto disk = static_cast<double>(game.DiskBytes());
  const std::int64_t before = HeapInUse();
  {
    const LoadedGame loaded = LoadAll(game);
    state.counters["heldPerDisk"] = static_cast<double>(HeapInUse() - before) / disk;
  }
  const std::int64_t idle = ChildPeakResident([] {});
  const std::int64_t loading = ChildPeakResident([&game] {
    const LoadedGame loaded = LoadAll(game);
    benchmark::DoNotOptimize(loaded);
  });
  state.counters["peakPerDisk"] = static_cast<double>(loading - idle) / disk;
  state.counters["diskMB"] = disk / (1 << 20);
}

// The least new memory a load can take: the disk's bytes in one block
// backed by huge pages, written once, after the allocator gave its free
// memory back as BM_LoadGameRecords does before each load. Records that
// own their data hold at least that much, so this and the raw read bound
// from below what any such load costs on this machine.
void BM_WriteDiskBytesToNewMemory(benchmark::State& state) {
  const GeneratedGame& game = Game(state.range(0));
  const auto size = static_cast<std::size_t>(game.DiskBytes());
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
    std::unique_ptr<char[]> block(new char[size]);
    PrepareHugeBlock(block.get(), size);
    std::memset(block.get(), 1, size);
    benchmark::DoNotOptimize(block.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * game.DiskBytes());
}

// The load into memory the process already holds: the previous records are
// freed while the timing is paused but their memory stays with the
// allocator (which is told not to give the top of its heap back), so the
// figure leaves out the kernel's work of handing out and clearing new pages
// that BM_LoadGameRecords includes. The difference of the two is what the
// held memory costs; this one is what the readers cost. Registered last:
// the allocator keeps that setting for the rest of the program.
void BM_LoadGameRecordsIntoHeldMemory(benchmark::State& state) {
  const GeneratedGame& game = Game(state.range(0));
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // A first load, untimed, takes the memory the timed ones reuse.
  std::optional<LoadedGame> loaded(LoadAll(game));
  for (auto _ : state) {
    state.PauseTiming();
    loaded.reset();
    state.ResumeTiming();
    loaded.emplace(LoadAll(game));
    benchmark::DoNotOptimize(*loaded);
  }
  loaded.reset();
  state.SetBytesProcessed(state.iterations() * game.DiskBytes());
}

// The load and the freeing of what it loaded, as a game that loads and
// later drops its records pays for both.
void BM_LoadAndFreeGameRecords(benchmark::State& state) {
  const GeneratedGame& game = Game(state.range(0));
  for (auto _ : state) {
    LoadedGame loaded = LoadAll(game);
    benchmark::DoNotOptimize(loaded);
  }
  state.SetBytesProcessed(state.iterations() * game.DiskBytes());
}

// The size of every block one load of `game` asks for, in order.
std::vector<std::size_t> RecordedBlockSizes(const GeneratedGame& game) {
  auto* room = static_cast<std::size_t*>(std::malloc(kMostRecordedBlocks * sizeof(std::size_t)));
  if (room == nullptr) std::abort();
  gRecordedBlocks = 0;
  gRecordedSizes = room;
  {
    const LoadedGame loaded = LoadAll(game);
    gRecordedSizes = nullptr;
  }
  std::vector<std::size_t> sizes(room, room + gRecordedBlocks);
  std::free(room);
  return sizes;
}

// Every block one load asks for (texts, argument lists, routes, lists of
// events and pages, tile layers, the files' buffers), in its size and order,
// taken and written whole. None is given back before the end, though a load
// gives back a few (buffers it outgrew), so the bytes taken can exceed those
// the records hold (takenPerDisk against heldPerDisk).
class LoadBlocks {
 public:
  explicit LoadBlocks(const GeneratedGame& game)
      : sizes_(RecordedBlockSizes(game)), blocks_(sizes_.size()) {}

  // `readyRoom`: the heap is readied for huge pages before each stretch of
  // blocks, as the readers ready it before each stretch of a file.
  void Take(bool readyRoom) {
    std::int64_t roomLeft = 0;
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
      const auto size = static_cast<std::int64_t>(sizes_[i]);
      if (readyRoom && roomLeft < size) {
        roomLeft = static_cast<std::int64_t>(PrepareHeapRoom(kRoom)) - kSlack;
      }
      roomLeft -= size;
      blocks_[i] = ::operator new(sizes_[i]);
      std::memset(blocks_[i], 1, sizes_[i]);
    }
    benchmark::ClobberMemory();
  }
  void GiveBack() {
    for (void* block : blocks_) ::operator delete(block);
  }

  void Count(benchmark::State& state, const GeneratedGame& game) const {
    std::size_t taken = 0;
    for (const std::size_t size : sizes_) taken += size;
    state.SetBytesProcessed(state.iterations() * game.DiskBytes());
    state.counters["blocks"] = static_cast<double>(sizes_.size());
    state.counters["takenPerDisk"] =
        static_cast<double>(taken) / static_cast<double>(game.DiskBytes());
  }

 private:
  static constexpr std::size_t kRoom = std::size_t{24} << 20;
  // The readied room's last huge page may go unmarked.
  static constexpr std::int64_t kSlack = std::int64_t{4} << 20;
  std::vector<std::size_t> sizes_;
  std::vector<void*> blocks_;
};

// A load's blocks without the readers, in new memory: the previous round's
// blocks are given back and the allocator's free memory with them while the
// timing is paused, as BM_LoadGameRecords does. With the raw read, this
// bounds from below what a first load into records that own their lists
// costs on this machine, however fast the readers.
void BM_TakeALoadsBlocksInNewMemory(benchmark::State& state) {
  const GeneratedGame& game = Game(state.range(0));
  LoadBlocks blocks(game);
  blocks.Take(true);
  KernelWork kernel;
  for (auto _ : state) {
    state.PauseTiming();
    blocks.GiveBack();
    malloc_trim(0);
    state.ResumeTiming();
    const KernelWork before = KernelWork::SoFar();
    blocks.Take(true);
    kernel.AddSince(before);
  }
  blocks.GiveBack();
  blocks.Count(state, game);
  kernel.Count(state, "faultsPerRound", "kernelMsPerRound");
}

// The same in memory the process holds, as
// BM_LoadGameRecordsIntoHeldMemory loads: what the allocator and the
// writing of the records' bytes cost. Registered last with it, as it keeps
// the allocator's setting too.
void BM_TakeALoadsBlocksIntoHeldMemory(benchmark::State& state) {
  const GeneratedGame& game = Game(state.range(0));
  LoadBlocks blocks(game);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // A first round, untimed, takes the memory the timed ones reuse.
  blocks.Take(false);
  for (auto _ : state) {
    state.PauseTiming();
    blocks.GiveBack();
    state.ResumeTiming();
    blocks.Take(false);
  }
  blocks.GiveBack();
  blocks.Count(state, game);
}

BENCHMARK(BM_ReadGameFilesRaw)->Unit(benchmark::kMillisecond)->Iterations(3)->DenseRange(0, 2);
BENCHMARK(BM_LoadGameRecords)->Unit(benchmark::kMillisecond)->Iterations(3)->DenseRange(0, 2);
BENCHMARK(BM_WriteDiskBytesToNewMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0);
BENCHMARK(BM_TakeALoadsBlocksInNewMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0);
BENCHMARK(BM_LoadAndFreeGameRecords)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->DenseRange(0, 2);

BENCHMARK(BM_LoadGameRecordsIntoHeldMemory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->DenseRange(0, 2);
BENCHMARK(BM_TakeALoadsBlocksIntoHeldMemory)->Unit(benchmark::kMillisecond)->Iterations(4)->Arg(0);

}  // namespace
