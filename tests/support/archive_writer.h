// Writes ".zark" archives for tests, fuzz seeds and benchmarks: stored,
// LZ-coded, Huffman-coded and doubly coded files, nested and empty folders,
// every key scheme, encrypted or not, with a coded or a plain header block.
// Tampering hooks let tests damage one part while the rest stays sound.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/archive_format.h"

namespace zark::test {

enum class ArchiveCoding { kStored, kLz, kHuffman, kLzHuffman };

struct ArchiveWriterOptions {
  // The key text the archive is made with; none means the default key text.
  std::optional<std::string> keyText;
  std::uint32_t keyScheme = 0;   // flags bits 16 to 31
  bool encrypted = true;         // flag bit 0 clear
  bool codedHeaderBlock = true;  // flag bit 1 clear
  std::uint8_t huffmanAmount = kArchiveHuffmanWhole;
  std::uint32_t codePage = 932;
  std::uint16_t version = kArchiveVersion;
};

// Changes a file's entry and its stored form after coding and before the XOR
// (which uses the entry's size as changed).
using ArchiveEntryTamper = std::function<void(ArchiveFileEntry& entry, std::string& stored)>;

class ArchiveWriter {
 public:
  explicit ArchiveWriter(ArchiveWriterOptions options = {});

  // Adds a file; `path` is UTF-8 with "/" between components, each converted
  // to the archive's code page. Missing folders are made. Empty files are
  // always stored plainly.
  ArchiveWriter& AddFile(std::string_view path, std::string_view bytes,
                         ArchiveCoding coding = ArchiveCoding::kStored,
                         ArchiveEntryTamper tamper = {});
  // Adds a folder (and its parents) that may stay empty.
  ArchiveWriter& AddFolder(std::string_view path);

  // Changes the decoded header block before it is coded; the header tells
  // where its tables begin.
  ArchiveWriter& TamperHeaderBlock(
      std::function<void(std::string& block, const ArchiveHeader& header)> tamper);
  // Changes the header before it is written.
  ArchiveWriter& TamperHeader(std::function<void(ArchiveHeader& header)> tamper);

  // The archive file's bytes.
  std::string Build() const;

 private:
  struct Node {
    std::string name;  // in the archive's code page
    bool isFolder = false;
    std::string bytes;
    ArchiveCoding coding = ArchiveCoding::kStored;
    ArchiveEntryTamper tamper;
    std::vector<std::size_t> children;
    std::size_t parent = 0;
  };

  std::size_t FolderOf(const std::vector<std::string>& components, std::size_t count);

  ArchiveWriterOptions options_;
  std::vector<Node> nodes_;  // 0 is the root
  std::function<void(std::string&, const ArchiveHeader&)> tamperBlock_;
  std::function<void(ArchiveHeader&)> tamperHeader_;
};

// The encoders that make the forms the reader decodes: a greedy LZ matcher
// (the escape byte is the input's rarest byte) and a Huffman coder with the
// reader's tree rules.
std::string EncodeArchiveLz(std::string_view bytes);
std::string EncodeArchiveHuffman(std::string_view bytes);

// Bytes that compress roughly as game data do: words and binary runs
// repeated at varied distances, with some noise. The same for the same seed.
std::string SampleArchiveContent(std::size_t size, std::uint32_t seed);

// The bytes of a text.
std::vector<std::uint8_t> ToBytes(std::string_view text);

// Writes a little-endian 64-bit value into `bytes` at `at` (for tampering).
void PutArchiveU64(std::string& bytes, std::size_t at, std::uint64_t value);

}  // namespace zark::test
