/*
 * Builds archive files in memory for tests. AddFile and AddFolder grow a tree in nodes_, where
 * index 0 is the root, and Build lays that tree out as header, file data and header block. Build
 * numbers folders breadth first and writes a name area, a file table and a directory table into
 * the block. It codes each file's bytes with LZ, Huffman or both, and XORs them with a per-file
 * key when the archive is encrypted. A file's tamper hook runs after its coding and before its
 * XOR; the block hook runs before the block is coded; the header hook runs just before
 * serialization.
 */
#include "tests/support/archive_writer.h"

#include <algorithm>

#include "data/archive_text.h"
#include "platform/text/utf.h"

namespace zark::test {
namespace {

constexpr std::uint64_t kFileAttributeArchive = 0x20;
constexpr std::uint64_t kSomeFileTime = 133500000000000000ull;  // early 2024

// Splits on '/' and drops empty components, so "a//b/" gives {"a", "b"} and "" or "/" gives
// nothing. The loop runs while start is at most the size so that the last component, which has no
// slash after it, is still taken.
std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

void PutU16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value));
  out.push_back(static_cast<char>(value >> 8));
}

void PutU64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// A name entry: unit count, check value, upper-case form, stored form.
std::string NameEntry(int codePage, const std::string& name) {
  const std::string upper = UpperCaseArchiveText(codePage, name);
  // The unit count is size / 4 + 1, so each stored form ends with at least one zero byte: a 3-byte
  // name takes one 4-byte unit, while a 4-byte name takes two units ending in four zeros. The
  // check value is the byte sum of the upper-case form, kept to its low 16 bits.
  const std::size_t units = name.size() / 4 + 1;
  std::uint32_t sum = 0;
  for (char c : upper) sum += static_cast<std::uint8_t>(c);
  std::string out;
  PutU16(out, static_cast<std::uint16_t>(units));
  PutU16(out, static_cast<std::uint16_t>(sum));
  std::string form = upper;
  form.resize(units * 4, '\0');
  out += form;
  form = name;
  form.resize(units * 4, '\0');
  out += form;
  return out;
}

std::string XorText(std::string text, const ArchiveKey& key, std::uint64_t position) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only key bytes 0 to 6 are used, in a cycle counted from `position`: with position 10 the
    // first byte is XORed with key[3].
    text[i] = static_cast<char>(text[i] ^ key[(position + i) % 7]);
  }
  return text;
}

}  // namespace

// The root is pushed first so index 0 is always the root. FolderOf can use 0 to mean "no child
// found" because the root is never anyone's child.
ArchiveWriter::ArchiveWriter(ArchiveWriterOptions options) : options_(std::move(options)) {
  Node root;
  root.isFolder = true;
  nodes_.push_back(root);
}

// Walks or creates the folders named by the first `count` components, starting at the root, and
// returns the last one's index; count 0 returns the root. Only folder children match, so a file
// and a folder may share a name. A folder is made only when none matches, so folder names under
// one parent stay unique.
std::size_t ArchiveWriter::FolderOf(const std::vector<std::string>& components, std::size_t count) {
  std::size_t folder = 0;
  const int codePage = ValidArchiveCodePage(options_.codePage);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = WideToArchiveText(codePage, Utf8ToUtf16(components[i]));
    std::size_t found = 0;
    for (std::size_t child : nodes_[folder].children) {
      if (nodes_[child].isFolder && nodes_[child].name == name) found = child;
    }
    if (found == 0) {
      Node node;
      node.name = name;
      node.isFolder = true;
      node.parent = folder;
      nodes_.push_back(node);
      found = nodes_.size() - 1;
      nodes_[folder].children.push_back(found);
    }
    folder = found;
  }
  return folder;
}

ArchiveWriter& ArchiveWriter::AddFile(std::string_view path, std::string_view bytes,
                                      ArchiveCoding coding, ArchiveEntryTamper tamper) {
  const std::vector<std::string> parts = SplitPath(path);
  // An empty path, or one made only of slashes, adds nothing. The same path added twice gives two
  // file entries.
  if (parts.empty()) return *this;
  const std::size_t folder = FolderOf(parts, parts.size() - 1);
  Node node;
  node.name = WideToArchiveText(ValidArchiveCodePage(options_.codePage), Utf8ToUtf16(parts.back()));
  node.bytes = std::string(bytes);
  node.coding = bytes.empty() ? ArchiveCoding::kStored : coding;
  node.tamper = std::move(tamper);
  node.parent = folder;
  nodes_.push_back(std::move(node));
  nodes_[folder].children.push_back(nodes_.size() - 1);
  return *this;
}

ArchiveWriter& ArchiveWriter::AddFolder(std::string_view path) {
  const std::vector<std::string> parts = SplitPath(path);
  FolderOf(parts, parts.size());
  return *this;
}

ArchiveWriter& ArchiveWriter::TamperHeaderBlock(
    std::function<void(std::string&, const ArchiveHeader&)> tamper) {
  tamperBlock_ = std::move(tamper);
  return *this;
}

ArchiveWriter& ArchiveWriter::TamperHeader(std::function<void(ArchiveHeader&)> tamper) {
  tamperHeader_ = std::move(tamper);
  return *this;
}

std::string ArchiveWriter::Build() const {
  const int codePage = ValidArchiveCodePage(options_.codePage);
  const std::size_t unit = static_cast<std::size_t>(ArchiveCodeUnitSize(codePage));
  const std::string keyText = ArchiveKeyTextOf(options_.keyText);

  // Folders breadth first; each folder's entries are consecutive.
  std::vector<std::size_t> entries{0};  // file-table order; the root's own entry first
  std::vector<std::size_t> folders{0};  // directory-table order
  std::vector<std::size_t> entryIndex(nodes_.size(), 0);
  std::vector<std::size_t> folderIndex(nodes_.size(), 0);
  std::vector<std::size_t> firstEntry(nodes_.size(), 0);
  // folders grows while it is being read, which makes this a breadth-first walk. Each folder's
  // children are appended together. Example: a root holding file a and folder d, with d holding
  // file b, gives entries root, a, d, b and folders root, d; firstEntry is 1 for the root and 3
  // for d.
  for (std::size_t q = 0; q < folders.size(); ++q) {
    const Node& folder = nodes_[folders[q]];
    firstEntry[folders[q]] = entries.size();
    for (std::size_t child : folder.children) {
      entryIndex[child] = entries.size();
      entries.push_back(child);
      if (nodes_[child].isFolder) {
        folderIndex[child] = folders.size();
        folders.push_back(child);
      }
    }
  }

  std::string names;
  std::vector<std::uint64_t> nameOffset(nodes_.size(), 0);
  for (std::size_t node : entries) {
    nameOffset[node] = names.size();
    names += NameEntry(codePage, nodes_[node].name);
  }

  std::string data;
  std::string fileTable;
  for (std::size_t node : entries) {
    const Node& n = nodes_[node];
    ArchiveFileEntry entry;
    entry.nameOffset = nameOffset[node];
    entry.creationTime = kSomeFileTime;
    entry.lastAccessTime = kSomeFileTime;
    // Each entry's last-write time is offset by its node index, so tests can tell entries apart.
    entry.lastWriteTime = kSomeFileTime + 10000000ull * node;
    if (n.isFolder) {
      entry.attributes = kArchiveAttributeFolder;
      entry.dataOffset = folderIndex[node] * kArchiveDirectoryEntrySize;
    } else {
      entry.attributes = kFileAttributeArchive;
      entry.size = n.bytes.size();
      std::string stored = n.bytes;
      if (n.coding == ArchiveCoding::kLz || n.coding == ArchiveCoding::kLzHuffman) {
        stored = EncodeArchiveLz(stored);
        entry.lzSize = stored.size();
      }
      if (n.coding == ArchiveCoding::kHuffman || n.coding == ArchiveCoding::kLzHuffman) {
        const std::size_t amount = options_.huffmanAmount;
        // When the amount is not whole and the data is longer than 2048 * amount bytes, only its
        // first and last 1024 * amount bytes are Huffman-coded, together, and the raw middle
        // follows. With amount 1 and 5000 bytes, 2048 bytes are coded and 2952 follow unchanged;
        // huffmanSize counts only the coded part.
        if (amount == kArchiveHuffmanWhole || stored.size() <= 2048 * amount) {
          stored = EncodeArchiveHuffman(stored);
          entry.huffmanSize = stored.size();
        } else {
          const std::size_t half = 1024 * amount;
          const std::string ends = stored.substr(0, half) + stored.substr(stored.size() - half);
          const std::string huffman = EncodeArchiveHuffman(ends);
          entry.huffmanSize = huffman.size();
          stored = huffman + stored.substr(half, stored.size() - 2 * half);
        }
      }
      entry.dataOffset = data.size();
      // The hook sees the final data offset and may change entry.size, which is the key position
      // the XOR below starts from.
      if (n.tamper) n.tamper(entry, stored);
      if (options_.encrypted) {
        // The per-file key text: the key text, the file's name, then its
        // folders' names up to the root, upper case, cut to fit.
        std::string appended = UpperCaseArchiveText(codePage, n.name);
        // The loop stops at the root, so the root's name is never added; the order is file, then
        // parent, then grandparent.
        for (std::size_t f = n.parent; f != 0; f = nodes_[f].parent) {
          appended += UpperCaseArchiveText(codePage, nodes_[f].name);
        }
        // Keeps the key text plus the names one code unit short of 2040 bytes, in whole units: a
        // 20-byte key text with 2-byte units leaves (2020 / 2 - 1) * 2 = 2018 bytes for names.
        const std::size_t room = ((2040 - keyText.size()) / unit - 1) * unit;
        const std::string text = keyText + appended.substr(0, std::min(room, appended.size()));
        stored = XorText(stored, MakeArchiveKey(text, text.size()), entry.size);
      }
      data += stored;
    }
    PutU64(fileTable, entry.nameOffset);
    PutU64(fileTable, entry.attributes);
    PutU64(fileTable, entry.creationTime);
    PutU64(fileTable, entry.lastAccessTime);
    PutU64(fileTable, entry.lastWriteTime);
    PutU64(fileTable, entry.dataOffset);
    PutU64(fileTable, entry.size);
    PutU64(fileTable, entry.lzSize);
    PutU64(fileTable, entry.huffmanSize);
  }

  std::string directoryTable;
  for (std::size_t folder : folders) {
    const Node& n = nodes_[folder];
    // Each folder record holds its own entry's file-table offset, its parent's record offset
    // (kArchiveNone for the root), its child count and the file-table offset of its first child.
    PutU64(directoryTable, entryIndex[folder] * kArchiveFileEntrySize);
    PutU64(directoryTable,
           folder == 0 ? kArchiveNone : folderIndex[n.parent] * kArchiveDirectoryEntrySize);
    PutU64(directoryTable, n.children.size());
    PutU64(directoryTable, firstEntry[folder] * kArchiveFileEntrySize);
  }

  std::string block = names + fileTable + directoryTable;
  ArchiveHeader header;
  header.magic = kArchiveMagic;
  header.version = options_.version;
  header.dataOffset = kArchiveHeaderSize;
  header.headerBlockOffset = kArchiveHeaderSize + data.size();
  header.fileTableOffset = names.size();
  header.directoryTableOffset = names.size() + fileTable.size();
  header.nameCodePage = options_.codePage;
  header.flags = options_.keyScheme << 16;
  if (!options_.encrypted) header.flags |= kArchiveFlagNotEncrypted;
  if (!options_.codedHeaderBlock) header.flags |= kArchiveFlagHeaderBlockPlain;
  header.huffmanAmount = options_.huffmanAmount;
  if (tamperBlock_) tamperBlock_(block, header);
  // The size is taken after the block hook and before coding, so it is the decoded size, including
  // any tampering.
  header.headerBlockSize = static_cast<std::uint32_t>(block.size());
  // The block is LZ-coded first, then Huffman-coded, then XORed with the base key starting at
  // position 0.
  if (options_.codedHeaderBlock) block = EncodeArchiveHuffman(EncodeArchiveLz(block));
  if (options_.encrypted) block = XorText(block, MakeArchiveKey(keyText, keyText.size()), 0);
  // Runs last so the hook can overwrite any field computed above.
  if (tamperHeader_) tamperHeader_(header);

  const auto headerBytes = SerializeArchiveHeader(header);
  return std::string(headerBytes.begin(), headerBytes.end()) + data + block;
}

void PutArchiveU64(std::string& bytes, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace zark::test
