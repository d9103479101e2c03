// Arbitrary bytes opened as an archive in memory (header, header block,
// tables, the one-time XOR of every file), then every file reached by
// walking the folders is opened and read, with a seek, and every folder is
// listed. Seeds are archives from our writer in every coding and key scheme.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/archive.h"
#include "data/archive_entry.h"
#include "data/archive_find.h"
#include "data/archive_text.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/archive_writer.h"

namespace {

using zark::test::ArchiveCoding;
using zark::test::ArchiveWriter;
using zark::test::ArchiveWriterOptions;

// Small seeds keep the fuzzer's inputs small, and so its allocations.
std::vector<std::string> Seeds() {
  // Six archives, each changing one option from variant 0's: 1 turns encryption off, 2 leaves the
  // header block uncoded, 3 sets the Huffman amount to 0, 4 uses code page 1200 instead of 932,
  // and 5 sets the key text to an empty one.
  std::vector<std::string> seeds;
  const std::string content = zark::test::SampleArchiveContent(300, 1);
  for (int variant = 0; variant < 6; ++variant) {
    ArchiveWriterOptions options;
    options.encrypted = variant != 1;
    options.codedHeaderBlock = variant != 2;
    options.huffmanAmount = variant == 3 ? 0 : 255;
    options.codePage = variant == 4 ? 1200 : 932;
    if (variant == 5) options.keyText = "";
    ArchiveWriter writer(options);
    // The files cover stored, LZ, Huffman and both codings, an empty file, nested folders and an
    // empty folder.
    writer.AddFile("a/b/stored", content.substr(0, 40));
    writer.AddFile("a/lz", content, ArchiveCoding::kLz);
    writer.AddFile("huffman", content.substr(0, 100), ArchiveCoding::kHuffman);
    writer.AddFile("a/b/both", content, ArchiveCoding::kLzHuffman);
    writer.AddFile("empty", "");
    writer.AddFolder("c");
    seeds.push_back(writer.Build());
  }
  return seeds;
}

// Walks the folders depth-first from the directory at offset 0, using a stack of pending folders.
// `visited` keeps each folder's data offset, so a folder that several entries point at is walked
// only once.
void ReadEverything(DataArchive& archive) {
  const std::string separator = ArchiveAsciiText(archive.nameCodePage, "/");
  std::vector<std::pair<std::uint64_t, std::string>> pending{{0, ""}};
  std::unordered_set<std::uint64_t> visited{0};
  std::vector<std::uint8_t> buffer(4096);
  while (!pending.empty()) {
    const auto [folder, path] = pending.back();
    pending.pop_back();
    ArchiveFindRecord record;
    // Each folder is also listed through the find calls, with the pattern path plus "*", and the
    // listing runs to its end.
    if (auto find = FindFirstInArchive(archive, path + "*", record)) {
      while (FindNextInArchive(*find, record) == 0) {
      }
    }
    const auto directory = ArchiveDirectoryEntryAt(archive, folder);
    if (!directory) continue;
    // Entries are read by index until ArchiveFolderEntry returns nothing. An entry whose name
    // cannot be read is skipped, but the walk goes on.
    for (std::uint64_t i = 0;; ++i) {
      const auto entry = ArchiveFolderEntry(archive, *directory, i);
      if (!entry) break;
      const auto name = ArchiveNameAt(archive, entry->nameOffset);
      if (!name) continue;
      // The `upper` name is cut to its ArchiveTextLength in the archive's code page before it is
      // joined to the path.
      const std::string full = path + std::string(name->upper.substr(
                                          0, ArchiveTextLength(archive.nameCodePage, name->upper)));
      if (entry->IsFolder()) {
        if (visited.insert(entry->dataOffset).second) {
          pending.push_back({entry->dataOffset, full + separator});
        }
        continue;
      }
      ArchiveEntryStream stream;
      // Files are opened by their full path, so the lookup by name runs too. A failed open skips
      // only that file.
      if (OpenArchiveEntry(stream, archive, full, 0) != 0) continue;
      while (ReadArchiveEntry(stream, buffer.data(), buffer.size()) > 0) {
      }
      (void)SeekArchiveEntry(stream, -3, 2);
      (void)ReadArchiveEntry(stream, buffer.data(), buffer.size());
      CloseArchiveEntry(stream);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each input is opened twice: once with no key, once with a key given as an empty string view. A
  // failed open skips only that pass.
  for (const bool keyed : {false, true}) {
    DataArchive archive;
    std::optional<std::string_view> key;
    if (keyed) key = "";
    if (OpenArchiveImage(archive, std::vector<std::uint8_t>(data, data + size), key) != 0) continue;
    ReadEverything(archive);
  }
  return 0;
}
