// The archive reader's costs, each beside what it stands in for:
//   - LZ and Huffman decoding throughput (bytes of output per second) beside
//     zlib's inflate of the same content, for text-like data (0) and
//     image-like data (1);
//   - opening an archive of 10,000 entries, kept on disk or read into memory;
//   - reading a file through the file layer from an archive (kept on disk or
//     pre-loaded, stored with and without XOR, or coded) against reading it
//     from a plain folder, and a plain folder with the archive layer in force
//     against the plain layer; each opens, sizes, reads and closes the file
//     through the file layer, as the loaders do;
//   - taking the XOR off stored bytes, beside a copy of them.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/archive_decoders.h"
#include "data/archive_layer.h"
#include "platform/files/file_layer.h"
#include "platform/text/utf.h"
#include "tests/support/archive_writer.h"

namespace {

using zark::test::ArchiveCoding;
using zark::test::ArchiveWriter;

constexpr std::size_t kContentSize = 4 << 20;

// 32-bit pixels: smooth gradients with flat areas and a little noise, as a
// picture of a game's tiles or faces compresses.
std::string ImageLikeContent(std::size_t size) {
  std::string pixels(size, '\0');
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    const std::size_t x = (i / 4) % 512;
    const std::size_t y = (i / 4) / 512;
    noise = noise * 1103515245u + 12345u;
    const bool flat = ((x / 64) + (y / 64)) % 3 == 0;
    const auto jitter = static_cast<char>(flat ? 0 : (noise >> 28));
    pixels[i] = static_cast<char>(flat ? 40 : x / 2 + jitter);
    pixels[i + 1] = static_cast<char>(flat ? 80 : y / 2);
    pixels[i + 2] = static_cast<char>(flat ? 120 : (x + y) / 4 + jitter);
    pixels[i + 3] = static_cast<char>(255);
  }
  return pixels;
}

const std::string& Content(std::int64_t kind) {
  static const std::string text = zark::test::SampleArchiveContent(kContentSize, 7);
  static const std::string image = ImageLikeContent(kContentSize);
  return kind == 0 ? text : image;
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void ReportRatio(benchmark::State& state, std::size_t coded) {
  state.counters["coded %"] = 100.0 * static_cast<double>(coded) / kContentSize;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kContentSize));
}

void BM_LzDecode(benchmark::State& state) {
  const std::string coded = zark::test::EncodeArchiveLz(Content(state.range(0)));
  std::vector<std::uint8_t> out(kContentSize);
  for (auto _ : state) {
    if (DecodeArchiveLz(Bytes(coded), out) < 0) state.SkipWithError("damaged");
    benchmark::DoNotOptimize(out.data());
  }
  ReportRatio(state, coded.size());
}

void BM_HuffmanDecode(benchmark::State& state) {
  const std::string coded = zark::test::EncodeArchiveHuffman(Content(state.range(0)));
  std::vector<std::uint8_t> out(kContentSize);
  for (auto _ : state) {
    if (DecodeArchiveHuffman(Bytes(coded), out) < 0) state.SkipWithError("damaged");
    benchmark::DoNotOptimize(out.data());
  }
  ReportRatio(state, coded.size());
}

// Both stages, as most files of a game's archive are stored.
void BM_LzHuffmanDecode(benchmark::State& state) {
  const std::string lz = zark::test::EncodeArchiveLz(Content(state.range(0)));
  const std::string coded = zark::test::EncodeArchiveHuffman(lz);
  std::vector<std::uint8_t> stage(lz.size());
  std::vector<std::uint8_t> out(kContentSize);
  for (auto _ : state) {
    if (DecodeArchiveHuffman(Bytes(coded), stage) < 0 || DecodeArchiveLz(stage, out) < 0) {
      state.SkipWithError("damaged");
    }
    benchmark::DoNotOptimize(out.data());
  }
  ReportRatio(state, coded.size());
}

void BM_ZlibInflate(benchmark::State& state) {
  const std::string& content = Content(state.range(0));
  uLongf codedSize = compressBound(content.size());
  std::vector<Bytef> coded(codedSize);
  if (compress2(coded.data(), &codedSize, reinterpret_cast<const Bytef*>(content.data()),
                content.size(), Z_DEFAULT_COMPRESSION) != Z_OK) {
    state.SkipWithError("zlib refused");
    return;
  }
  std::vector<Bytef> out(kContentSize);
  for (auto _ : state) {
    uLongf outSize = out.size();
    if (uncompress(out.data(), &outSize, coded.data(), codedSize) != Z_OK) {
      state.SkipWithError("zlib refused");
    }
    benchmark::DoNotOptimize(out.data());
  }
  ReportRatio(state, codedSize);
}

// A temporary game folder, the current folder while the benchmarks run:
//   Many.zark   10,000 small files in 100 folders
//   Data.zark   Picture/Big.png and Picture/Small.png, stored and coded
//   Clear.zark  the same, stored without XOR
//   Plain/...   the same files in a plain folder
class GameFolder {
 public:
  GameFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zark-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);

    ArchiveWriter many;
    for (int folder = 0; folder < 100; ++folder) {
      for (int file = 0; file < 100; ++file) {
        many.AddFile("Folder" + std::to_string(folder) + "/File" + std::to_string(file) + ".dat",
                     zark::test::SampleArchiveContent(200, folder * 100 + file),
                     file % 2 == 0 ? ArchiveCoding::kStored : ArchiveCoding::kLzHuffman);
      }
    }
    Write("Many.zark", many.Build());

    ArchiveWriter data;
    zark::test::ArchiveWriterOptions clearOptions;
    clearOptions.encrypted = false;
    ArchiveWriter clear(clearOptions);
    for (const auto& [name, size] : Files()) {
      const std::string bytes = ImageLikeContent(size);
      data.AddFile("Picture/" + name, bytes, ArchiveCoding::kStored);
      clear.AddFile("Picture/" + name, bytes, ArchiveCoding::kStored);
      data.AddFile("Picture/Coded" + name, bytes, ArchiveCoding::kLzHuffman);
      Write("Plain/Picture/" + name, bytes);
    }
    Write("Data.zark", data.Build());
    Write("Clear.zark", clear.Build());
  }
  ~GameFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }

  static std::vector<std::pair<std::string, std::size_t>> Files() {
    return {{"Small.png", 16 << 10}, {"Big.png", 1 << 20}};
  }
  std::string Path(const std::string& name) const { return (root_ / name).string(); }

 private:
  void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }

  std::filesystem::path root_;
  std::filesystem::path previous_;
};

const GameFolder& Folder() {
  static const GameFolder folder;
  return folder;
}

void BM_OpenArchiveOf10000OnDisk(benchmark::State& state) {
  const std::u16string path = Utf8ToUtf16(Folder().Path("Many.zark"));
  for (auto _ : state) {
    DataArchive archive;
    if (OpenArchiveFile(archive, path, std::nullopt) != 0) state.SkipWithError("cannot open");
    CloseArchive(archive);
  }
}

void BM_OpenArchiveOf10000IntoMemory(benchmark::State& state) {
  const std::u16string path = Utf8ToUtf16(Folder().Path("Many.zark"));
  for (auto _ : state) {
    DataArchive archive;
    if (OpenArchiveFileToMemory(archive, path, std::nullopt, 0) != 0) {
      state.SkipWithError("cannot open");
    }
    CloseArchive(archive);
  }
}

// Reads one file whole through the platform's file layer, as the loaders do.
void ReadWhole(benchmark::State& state, const std::string& path, std::size_t size) {
  for (auto _ : state) {
    const auto bytes = ReadWholeFileToMemory(path);
    if (!bytes || bytes->size() != size) state.SkipWithError("cannot read");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

std::pair<std::string, std::size_t> FileOf(benchmark::State& state) {
  return GameFolder::Files()[static_cast<std::size_t>(state.range(0))];
}

void BM_ReadPlainFolderPlainLayer(benchmark::State& state) {
  (void)Folder();
  (void)SetUseArchive(0);
  const auto [name, size] = FileOf(state);
  ReadWhole(state, "Plain/Picture/" + name, size);
}

void BM_ReadPlainFolderArchiveLayer(benchmark::State& state) {
  (void)Folder();
  (void)SetUseArchive(1);
  (void)SetArchiveExtension("zark");
  const auto [name, size] = FileOf(state);
  ReadWhole(state, "Plain/Picture/" + name, size);
  (void)SetUseArchive(0);
}

void ReadFromArchive(benchmark::State& state, const std::string& prefix, bool preload,
                     const std::string& archive = "Data") {
  (void)Folder();
  (void)SetUseArchive(1);
  (void)SetArchiveExtension("zark");
  if (preload && PreloadArchive(Folder().Path(archive + ".zark"), 0) != 0) {
    state.SkipWithError("cannot pre-load");
  }
  const auto [name, size] = FileOf(state);
  ReadWhole(state, archive + "/Picture/" + prefix + name, size);
  if (preload) (void)ReleasePreloadedArchive(Folder().Path(archive + ".zark"));
  EndArchiveLayer();
  (void)SetUseArchive(0);
}

void BM_ReadArchiveStoredOnDisk(benchmark::State& state) { ReadFromArchive(state, "", false); }
void BM_ReadArchiveStoredPreloaded(benchmark::State& state) { ReadFromArchive(state, "", true); }
void BM_ReadArchiveStoredClearOnDisk(benchmark::State& state) {
  ReadFromArchive(state, "", false, "Clear");
}
void BM_ReadArchiveCodedOnDisk(benchmark::State& state) { ReadFromArchive(state, "Coded", false); }
void BM_ReadArchiveCodedPreloaded(benchmark::State& state) {
  ReadFromArchive(state, "Coded", true);
}

}  // namespace

BENCHMARK(BM_LzDecode)->Arg(0)->Arg(1);
BENCHMARK(BM_HuffmanDecode)->Arg(0)->Arg(1);
BENCHMARK(BM_LzHuffmanDecode)->Arg(0)->Arg(1);
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1);
BENCHMARK(BM_OpenArchiveOf10000OnDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenArchiveOf10000IntoMemory)->Unit(benchmark::kMillisecond);
// Argument: 0 a file of 16 KB, 1 a file of 1 MB.
BENCHMARK(BM_ReadPlainFolderPlainLayer)->Arg(0)->Arg(1);
BENCHMARK(BM_ReadPlainFolderArchiveLayer)->Arg(0)->Arg(1);
BENCHMARK(BM_ReadArchiveStoredOnDisk)->Arg(0)->Arg(1);
BENCHMARK(BM_ReadArchiveStoredPreloaded)->Arg(0)->Arg(1);
BENCHMARK(BM_ReadArchiveStoredClearOnDisk)->Arg(0)->Arg(1);
BENCHMARK(BM_ReadArchiveCodedOnDisk)->Arg(0)->Arg(1);
BENCHMARK(BM_ReadArchiveCodedPreloaded)->Arg(0)->Arg(1);

namespace {
// Taking the XOR off stored files as they are read, beside a copy of the same bytes.
void BM_XorArchiveKey(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)), 7);
  const ArchiveKey key = MakeArchiveKey("KEY TEXT");
  for (auto _ : state) {
    XorArchiveKey(bytes.data(), bytes.size(), 3, key);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_CopyBytes(benchmark::State& state) {
  std::vector<std::uint8_t> from(static_cast<std::size_t>(state.range(0)), 7);
  std::vector<std::uint8_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * from.size()));
}
}  // namespace

BENCHMARK(BM_XorArchiveKey)->Arg(16 << 10)->Arg(1 << 20);
BENCHMARK(BM_CopyBytes)->Arg(16 << 10)->Arg(1 << 20);
