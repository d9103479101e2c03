// Damaged archives fail with the reader's result codes and a reason; none
// makes it read or write outside its buffers (the sanitizer build checks) or
// loop without end.
#include <gtest/gtest.h>

#include "data/archive.h"
#include "data/archive_entry.h"
#include "data/archive_find.h"
#include "tests/data/archive_test_helpers.h"
#include "tests/support/archive_writer.h"

namespace zark::test {
namespace {

// Entries of the archive below, in file-table order: 0 the root, 1 "F",
// 2 "D", 3 "D/G"; directories: 0 the root, 1 "D".
constexpr std::size_t kEntryF = 1;
constexpr std::size_t kEntryD = 2;
constexpr std::size_t kFolderD = 1;

// Byte offsets of the 64-bit slots inside one file-table entry that the damage cases overwrite:
// the name at 0, the data offset at 40 and the size at 48.
enum Field : std::size_t { kName = 0, kDataOffset = 40, kSize = 48 };
// Byte offsets inside one directory-table entry; since kFirst is at 24 and holds 64 bits, a
// directory entry needs at least 32 bytes.
enum FolderField : std::size_t { kParent = 8, kCount = 16, kFirst = 24 };

// Patches one field in the header block at fileTableOffset + entry * kArchiveFileEntrySize +
// field; for example, F's size lands at fileTableOffset + kArchiveFileEntrySize + 48.
void SetEntry(std::string& block, const ArchiveHeader& header, std::size_t entry, Field field,
              std::uint64_t value) {
  PutArchiveU64(block, header.fileTableOffset + entry * kArchiveFileEntrySize + field, value);
}

// Same as SetEntry, but indexing the directory table by folder number.
void SetFolder(std::string& block, const ArchiveHeader& header, std::size_t folder,
               FolderField field, std::uint64_t value) {
  PutArchiveU64(block, header.directoryTableOffset + folder * kArchiveDirectoryEntrySize + field,
                value);
}

// Both arguments are fixed, so every case gives F the same 3000-byte content from the same call.
std::string Content() { return SampleArchiveContent(3000, 5); }

// "F" with the given coding (and damage), and "D/G" stored.
ArchiveWriter Sample(ArchiveCoding coding, ArchiveEntryTamper tamper = {},
                     ArchiveWriterOptions options = {}) {
  // Only F gets the coding and the damage, so D/G stays a healthy file that can still be read in a
  // folder, D, after F is broken.
  ArchiveWriter writer(options);
  writer.AddFile("F", Content(), coding, std::move(tamper));
  writer.AddFile("D/G", "in d");
  return writer;
}

// Overwrites the first eight bytes of an LZ form: the decoded size in bytes 0 to 3 and the coded
// size in bytes 4 to 7, low byte first; 3000 (0x0BB8) becomes B8 0B 00 00.
void SetLzSizes(std::string& form, std::uint32_t decoded, std::uint32_t coded) {
  for (int i = 0; i < 4; ++i) {
    form[i] = static_cast<char>(decoded >> (8 * i));
    form[4 + i] = static_cast<char>(coded >> (8 * i));
  }
}

// Each case damages the fixed header or the key. Opening through every source must return -1 with
// the expected code, leave the archive closed and keep neither the header block nor the image.
TEST(ArchiveDamage, HeadersThatCannotOpen) {
  struct Case {
    const char* what;
    ArchiveWriter writer;
    std::optional<std::string> key;
    ArchiveError expected;
  } cases[] = {
      {"wrong magic",
       Sample(ArchiveCoding::kStored).TamperHeader([](auto& h) { h.magic = 0x4B50; }), std::nullopt,
       ArchiveError::kNotAnArchive},
      {"version 7", Sample(ArchiveCoding::kStored).TamperHeader([](auto& h) { h.version = 7; }),
       std::nullopt, ArchiveError::kUnsupportedVersion},
      {"version 9", Sample(ArchiveCoding::kStored).TamperHeader([](auto& h) { h.version = 9; }),
       std::nullopt, ArchiveError::kUnsupportedVersion},
      {"header block beyond the end",
       Sample(ArchiveCoding::kStored).TamperHeader([](auto& h) { h.headerBlockOffset = 1u << 30; }),
       std::nullopt, ArchiveError::kTruncated},
      {"plain header block longer than the file",
       Sample(ArchiveCoding::kStored, {},
              [] {
                // With a plain header block, headerBlockSize is its length in the file, so one
                // more byte reaches past the end and gives kTruncated. In the next case the block
                // is coded by default, so one byte less only disagrees with its decoded size.
                ArchiveWriterOptions o;
                o.codedHeaderBlock = false;
                return o;
              }())
           .TamperHeader([](auto& h) { h.headerBlockSize += 1; }),
       std::nullopt, ArchiveError::kTruncated},
      {"header block size not its decoded size",
       Sample(ArchiveCoding::kStored).TamperHeader([](auto& h) { h.headerBlockSize -= 1; }),
       std::nullopt, ArchiveError::kDamagedHeaderBlock},
      {"wrong key text", Sample(ArchiveCoding::kStored), "another key",
       ArchiveError::kDamagedHeaderBlock},
      {"file table outside the block",
       Sample(ArchiveCoding::kStored).TamperHeader([](auto& h) { h.fileTableOffset = 1u << 20; }),
       std::nullopt, ArchiveError::kDamagedHeaderBlock},
      {"no root folder", Sample(ArchiveCoding::kStored).TamperHeader([](auto& h) {
         // Leaves 31 bytes from the table start to the block's end, fewer than the 32 that reach
         // the end of a folder's kFirst field, so not even the root folder fits.
         h.directoryTableOffset = h.headerBlockSize - 31;
       }),
       std::nullopt, ArchiveError::kDamagedHeaderBlock},
  };
  TempDir dir;
  for (Case& c : cases) {
    const std::string bytes = c.writer.Build();
    for (ArchiveSource source : kAllArchiveSources) {
      DataArchive archive;
      // The view points into c.key, which stays alive for the whole loop over sources.
      std::optional<std::string_view> key;
      if (c.key) key = *c.key;
      EXPECT_EQ(OpenTestArchive(archive, bytes, source, dir, key), -1) << c.what;
      EXPECT_EQ(archive.error, c.expected)
          << c.what << ", " << SourceName(source) << ": " << ArchiveErrorText(archive.error);
      EXPECT_FALSE(archive.isOpen);
      // A failed open must not keep a partly read block or image behind.
      EXPECT_TRUE(archive.headerBlock.empty() && archive.image.empty());
    }
  }
  // A coded header block whose stream runs out.
  std::string cut = Sample(ArchiveCoding::kStored).Build();
  // Under default options the header block is coded, and dropping the last five bytes leaves its
  // stream short; this is reported as kDamagedHeaderBlock, not kTruncated.
  cut.resize(cut.size() - 5);
  DataArchive archive;
  EXPECT_EQ(OpenArchiveImage(archive, ToBytes(cut), std::nullopt), -1);
  EXPECT_EQ(archive.error, ArchiveError::kDamagedHeaderBlock);

  DataArchive missing;
  // A missing file fails before any bytes are read, with its own code.
  EXPECT_EQ(OpenArchiveFile(missing, u"/nonexistent/Data.zark", std::nullopt), -1);
  EXPECT_EQ(missing.error, ArchiveError::kCannotOpenFile);
}

// The damage sits only in F's entry or data, so every archive must still open. Only reading F
// fails, with the listed code, and D/G must still read afterwards.
TEST(ArchiveDamage, FilesThatCannotBeRead) {
  struct Case {
    const char* what;
    ArchiveCoding coding;
    ArchiveEntryTamper tamper;
    ArchiveError expected;
  } cases[] = {
      {"data offset outside the file", ArchiveCoding::kStored,
       [](ArchiveFileEntry& e, std::string&) { e.dataOffset = 1ull << 40; },
       ArchiveError::kEntryOutsideArchive},
      {"data offset overflowing", ArchiveCoding::kStored,
       [](ArchiveFileEntry& e, std::string&) { e.dataOffset = ~0ull - 10; },
       ArchiveError::kEntryOutsideArchive},
      {"size beyond the stored bytes", ArchiveCoding::kStored,
       [](ArchiveFileEntry& e, std::string&) { e.size = 1ull << 33; },
       ArchiveError::kEntryOutsideArchive},
      {"LZ form whose codes run out", ArchiveCoding::kLz,
       [](ArchiveFileEntry& e, std::string& s) {
         // Cuts 40 bytes of codes and rewrites the coded size to match the shorter form, while the
         // decoded size stays the same; the codes then run out before the declared output is made.
         s.resize(s.size() - 40);
         SetLzSizes(s, static_cast<std::uint32_t>(e.size), static_cast<std::uint32_t>(s.size()));
         e.lzSize = s.size();
       },
       ArchiveError::kDamagedEntry},
      {"LZ form longer than its stage", ArchiveCoding::kLz,
       [](ArchiveFileEntry& e, std::string& s) {
         // This time the form's own coded size still names the uncut length, which is longer than
         // the lzSize now given for the stage.
         s.resize(s.size() - 40);
         e.lzSize = s.size();
       },
       ArchiveError::kDamagedEntry},
      {"LZ output longer than declared", ArchiveCoding::kLz,
       [](ArchiveFileEntry& e, std::string& s) {
         // Both the entry and the form declare one byte less, but the codes still produce the full
         // content, so the decoder writes one byte too many.
         e.size -= 1;
         SetLzSizes(s, static_cast<std::uint32_t>(e.size), static_cast<std::uint32_t>(s.size()));
       },
       ArchiveError::kDamagedEntry},
      {"LZ declared size not the file's", ArchiveCoding::kLz,
       [](ArchiveFileEntry& e, std::string&) { e.size += 1; }, ArchiveError::kDamagedEntry},
      {"Huffman stream cut off", ArchiveCoding::kHuffman,
       [](ArchiveFileEntry& e, std::string& s) {
         // The Huffman size matches the cut stream, so it is the symbols themselves that run out.
         s.resize(s.size() - 10);
         e.huffmanSize = s.size();
       },
       ArchiveError::kDamagedEntry},
      {"Huffman stream of another size", ArchiveCoding::kLzHuffman,
       [](ArchiveFileEntry& e, std::string&) { e.lzSize += 1; }, ArchiveError::kDamagedEntry},
      {"Huffman stream beyond the file", ArchiveCoding::kHuffman,
       [](ArchiveFileEntry& e, std::string&) { e.huffmanSize = 1ull << 50; },
       ArchiveError::kEntryOutsideArchive},
  };
  TempDir dir;
  for (Case& c : cases) {
    const std::string bytes = Sample(c.coding, c.tamper).Build();
    for (ArchiveSource source : kAllArchiveSources) {
      SCOPED_TRACE(std::string(c.what) + ", " + SourceName(source));
      DataArchive archive;
      // ASSERT because reading from an archive that did not open would test nothing.
      ASSERT_EQ(OpenTestArchive(archive, bytes, source, dir, std::nullopt), 0);
      // Starting at kNone shows that the code the test then checks was set by ReadArchiveFile.
      ArchiveError error = ArchiveError::kNone;
      EXPECT_FALSE(ReadArchiveFile(archive, "F", &error));
      EXPECT_EQ(error, c.expected) << ArchiveErrorText(error);
      // The damage stays with its file.
      EXPECT_EQ(ReadArchiveFile(archive, "D/G").value_or("<none>"), "in d");
    }
  }
}

// A partial Huffman stage whose middle would reach past the end.
TEST(ArchiveDamage, PartialHuffmanMiddleOutsideTheFile) {
  // With huffmanAmount 1 the Huffman stage covers only part of F. The reader then places the
  // remaining middle bytes using e.size, and 1 << 40 puts them far past the image.
  ArchiveWriterOptions options;
  options.huffmanAmount = 1;
  const std::string bytes =
      Sample(
          ArchiveCoding::kHuffman, [](ArchiveFileEntry& e, std::string&) { e.size = 1ull << 40; },
          options)
          .Build();
  DataArchive archive;
  ASSERT_EQ(OpenArchiveImage(archive, ToBytes(bytes), std::nullopt), 0);
  ArchiveError error = ArchiveError::kNone;
  EXPECT_FALSE(ReadArchiveFile(archive, "F", &error));
  EXPECT_EQ(error, ArchiveError::kEntryOutsideArchive);
}

// Tables that point outside the block or into themselves end every walk.
TEST(ArchiveDamage, TablesThatPointAnywhere) {
  using Tamper = std::function<void(std::string&, const ArchiveHeader&)>;
  struct Case {
    const char* what;
    Tamper tamper;
  } cases[] = {
      {"name outside the block",
       [](auto& b, const auto& h) { SetEntry(b, h, kEntryF, kName, 1ull << 40); }},
      {"name with a huge unit count",  // F's name follows the root's 12-byte one
       [](auto& b, const auto&) { PutArchiveU64(b, 12, 0xFFFF); }},
      {"folder with a huge count",
       [](auto& b, const auto& h) { SetFolder(b, h, 0, kCount, ~0ull); }},
      {"folder entries outside the block",
       [](auto& b, const auto& h) { SetFolder(b, h, kFolderD, kFirst, ~0ull - 100); }},
      {"folder that holds its parent",
       [](auto& b, const auto& h) { SetFolder(b, h, kFolderD, kFirst, 0); }},
      {"folder whose parent is itself",
       [](auto& b, const auto& h) {
         // The parent field holds a byte offset into the directory table, not an index, so D's own
         // offset makes it its own parent.
         SetFolder(b, h, kFolderD, kParent, kFolderD * kArchiveDirectoryEntrySize);
       }},
      {"folder entry pointing outside the directory table",
       [](auto& b, const auto& h) { SetEntry(b, h, kEntryD, kDataOffset, 1ull << 62); }},
  };
  TempDir dir;
  for (const Case& c : cases) {
    ArchiveWriter writer = Sample(ArchiveCoding::kLz);
    writer.TamperHeaderBlock(c.tamper);
    const std::string bytes = writer.Build();
    for (ArchiveSource source : kAllArchiveSources) {
      SCOPED_TRACE(std::string(c.what) + ", " + SourceName(source));
      DataArchive archive;
      // An open may fail or succeed here. The test only asks that whatever opens can be read and
      // listed without running off or looping, so a failed open just moves on.
      if (OpenTestArchive(archive, bytes, source, dir, std::nullopt) != 0) continue;
      // The results are ignored; each call only has to return.
      for (const char* path : {"F", "D/G", "D/G/H", "X"}) (void)ReadArchiveFile(archive, path);
      for (const char* pattern : {"*", "D/*", "D/../*"}) {
        ArchiveFindRecord record;
        auto find = FindFirstInArchive(archive, pattern, record);
        int listed = 0;
        while (find && FindNextInArchive(*find, record) == 0) ++listed;
        // The archive holds only four entries, so a listing of 100 could only come from a walk
        // that keeps going around a cycle.
        EXPECT_LT(listed, 100);
      }
    }
  }
}

// Every truncation and every single-byte change of a small archive opens or
// fails cleanly, and every file then reads or fails cleanly.
TEST(ArchiveDamage, EveryTruncationAndByteChange) {
  ArchiveWriter writer;
  writer.AddFile("a/b", SampleArchiveContent(300, 1), ArchiveCoding::kLzHuffman);
  writer.AddFile("c", "stored");
  const std::string bytes = writer.Build();
  const auto tryAll = [](const std::string& damaged) {
    DataArchive archive;
    // Most damaged images fail to open; only those that open go on to the reads.
    if (OpenArchiveImage(archive, ToBytes(damaged), std::nullopt) != 0) return;
    for (const char* path : {"a/b", "c"}) (void)ReadArchiveFile(archive, path);
  };
  // Every proper prefix, from empty up to one byte short of the whole.
  for (std::size_t keep = 0; keep < bytes.size(); ++keep) tryAll(bytes.substr(0, keep));
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    // 0x5A is nonzero, so every position really changes, and four bits of each byte flip.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
    tryAll(damaged);
  }
}

}  // namespace
}  // namespace zark::test
