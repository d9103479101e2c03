/*
 * Checks the archive reader on archives built by ArchiveWriter under every key scheme, name code
 * page and layout in AllSchemes. Each archive is opened from disk, read into memory and taken as
 * an image. Files are read back whole, at chosen seek offsets and origins, and by lookups that
 * exercise case folding, both separators, folder walks and double-byte names. Other tests cover
 * the end flag, clamped seeks, an empty versus a missing key text, and refusing to open a record
 * twice.
 */
#include <gtest/gtest.h>

#include <map>

#include "data/archive.h"
#include "data/archive_entry.h"
#include "data/archive_keys.h"
#include "tests/data/archive_test_helpers.h"
#include "tests/support/archive_writer.h"

namespace zark::test {
namespace {

struct Scheme {
  const char* name;
  ArchiveWriterOptions options;
};

// Starts from default options and applies one change, so each row names only what differs.
ArchiveWriterOptions With(std::function<void(ArchiveWriterOptions&)> change) {
  ArchiveWriterOptions options;
  change(options);
  return options;
}

// Every key scheme and layout the reader supports.
std::vector<Scheme> AllSchemes() {
  // The kind 11 and kind 12 rows pair their key texts with schemes 300 and 314. The UTF-16 row
  // also sets a one-letter key text.
  return {
      {"default key text", {}},
      {"kind 10", With([](auto& o) { o.keyText = ArchiveKeyTextForKind(10); })},
      {"kind 11", With([](auto& o) { o.keyText = ArchiveKeyTextForKind(11), o.keyScheme = 300; })},
      {"kind 12", With([](auto& o) { o.keyText = ArchiveKeyTextForKind(12), o.keyScheme = 314; })},
      {"empty key text", With([](auto& o) { o.keyText = ""; })},
      {"short key text", With([](auto& o) { o.keyText = "ab"; })},
      {"key text over 63 bytes", With([](auto& o) { o.keyText = std::string(80, 'k'); })},
      {"not encrypted", With([](auto& o) { o.encrypted = false; })},
      {"plain header block", With([](auto& o) { o.codedHeaderBlock = false; })},
      {"partial Huffman stage", With([](auto& o) { o.huffmanAmount = 1; })},
      {"no Huffman amount", With([](auto& o) { o.huffmanAmount = 0; })},
      {"UTF-8 names", With([](auto& o) { o.codePage = 65001; })},
      {"UTF-16 names", With([](auto& o) { o.codePage = 1200, o.keyText = "k"; })},
      {"UTF-16BE names", With([](auto& o) { o.codePage = 1201; })},
      {"UTF-32 names", With([](auto& o) { o.codePage = 32766; })},
  };
}

const std::map<std::string, std::pair<std::string, ArchiveCoding>>& SampleFiles() {
  // Allocated once and never freed, so the returned reference stays valid in every test. It holds
  // every coding, an empty file, a one-byte file and files of 70000 to 140000 bytes.
  static const auto* files = new std::map<std::string, std::pair<std::string, ArchiveCoding>>{
      {"BasicData/Game.dat", {SampleArchiveContent(3000, 1), ArchiveCoding::kStored}},
      {"BasicData/CommonEvent.dat", {SampleArchiveContent(5000, 2), ArchiveCoding::kLz}},
      {"Picture/a/b/deep.png", {SampleArchiveContent(2000, 3), ArchiveCoding::kHuffman}},
      {"Picture/a/both.bin", {SampleArchiveContent(7000, 4), ArchiveCoding::kLzHuffman}},
      {"empty.txt", {"", ArchiveCoding::kLz}},
      {"Sound/big.ogg", {SampleArchiveContent(140000, 5), ArchiveCoding::kLzHuffman}},
      {"Sound/big-huffman.ogg", {SampleArchiveContent(70000, 6), ArchiveCoding::kHuffman}},
      {"Sound/big-stored.ogg", {SampleArchiveContent(70001, 7), ArchiveCoding::kStored}},
      {"tiny", {"x", ArchiveCoding::kLzHuffman}},
  };
  return *files;
}

std::string BuildSample(const ArchiveWriterOptions& options) {
  ArchiveWriter writer(options);
  for (const auto& [path, file] : SampleFiles()) writer.AddFile(path, file.first, file.second);
  // A folder with no files in it, written alongside the sample.
  writer.AddFolder("EmptyFolder");
  return writer.Build();
}

TEST(ArchiveReader, EveryFileRoundTripsUnderEverySchemeAndSource) {
  TempDir dir;
  for (const Scheme& scheme : AllSchemes()) {
    const std::string bytes = BuildSample(scheme.options);
    for (ArchiveSource source : kAllArchiveSources) {
      SCOPED_TRACE(std::string(scheme.name) + ", " + SourceName(source));
      DataArchive archive;
      ASSERT_EQ(OpenTestArchive(archive, bytes, source, dir, scheme.options.keyText), 0)
          << ArchiveErrorText(archive.error);
      for (const auto& [path, file] : SampleFiles()) {
        ArchiveError error = ArchiveError::kNone;
        // Pieces of 4093 bytes make the reads stop at offsets that are not multiples of a power of
        // two.
        const auto read = ReadArchiveFile(archive, path, &error, 4093);
        ASSERT_TRUE(read) << path << ": " << ArchiveErrorText(error);
        EXPECT_TRUE(*read == file.first) << path;
      }
      // Reading by full path leaves currentFolder at 0.
      EXPECT_EQ(archive.currentFolder, 0u);
      EXPECT_EQ(CloseArchive(archive), 0);
    }
  }
}

// Reads of [from, from + count) after a seek, in every kind of stored form,
// across the Huffman head, the uncoded middle and the tail.
TEST(ArchiveReader, SeeksLandAnywhere) {
  TempDir dir;
  const std::string content = SampleArchiveContent(5000, 11);
  ArchiveWriterOptions options;
  options.huffmanAmount = 1;  // head and tail of 1024 bytes, 2952 in the middle
  ArchiveWriter writer(options);
  writer.AddFile("stored", content, ArchiveCoding::kStored);
  writer.AddFile("huffman", content, ArchiveCoding::kHuffman);
  writer.AddFile("lz", content, ArchiveCoding::kLz);
  writer.AddFile("both", content, ArchiveCoding::kLzHuffman);
  const std::string bytes = writer.Build();
  for (ArchiveSource source : kAllArchiveSources) {
    DataArchive archive;
    ASSERT_EQ(OpenTestArchive(archive, bytes, source, dir, std::nullopt), 0);
    for (const char* name : {"stored", "huffman", "lz", "both"}) {
      SCOPED_TRACE(std::string(name) + ", " + SourceName(source));
      ArchiveEntryStream stream;
      ASSERT_EQ(OpenArchiveEntry(stream, archive, name, 0), 0);
      // Worked through: {-30, 2} lands at 5000 − 30 = 4970, and a 100-byte read gives only 30.
      // {-2000, 1} counts from there, 5000 − 2000 = 3000. {4000, 0, 1200} gets the last 1000
      // bytes.
      struct Read {
        std::int64_t offset;
        int origin;
        std::size_t count;
        std::size_t expectedAt;
      } reads[] = {{1000, 0, 100, 1000},   {2040, 0, 20, 2040},   {-30, 2, 100, 4970},
                   {-2000, 1, 3000, 3000}, {4000, 0, 1200, 4000}, {0, 0, 5000, 0}};
      for (const Read& r : reads) {
        ASSERT_EQ(SeekArchiveEntry(stream, r.offset, r.origin), 0);
        EXPECT_EQ(TellArchiveEntry(stream), r.expectedAt);
        std::string got(r.count, '\0');
        const std::int64_t n = ReadArchiveEntry(stream, got.data(), got.size());
        ASSERT_GE(n, 0);
        got.resize(static_cast<std::size_t>(n));
        // substr clips at the end, so the expectation shrinks exactly as the read does.
        EXPECT_EQ(got, content.substr(r.expectedAt, r.count)) << r.offset << "/" << r.origin;
      }
      CloseArchiveEntry(stream);
    }
  }
}

TEST(ArchiveReader, EndFlagAndClampedSeeks) {
  DataArchive archive;
  ArchiveWriter writer;
  writer.AddFile("ten", "0123456789");
  ASSERT_EQ(OpenArchiveImage(archive, ToBytes(writer.Build()), std::nullopt), 0);
  ArchiveEntryStream stream;
  ASSERT_EQ(OpenArchiveEntry(stream, archive, "ten", 0), 0);
  char buffer[16];
  EXPECT_EQ(ReadArchiveEntry(stream, buffer, 10), 10);
  EXPECT_EQ(CheckArchiveEntryEnd(stream), 0);  // ending exactly at the end sets nothing
  EXPECT_EQ(ReadArchiveEntry(stream, buffer, 1), 0);
  EXPECT_EQ(CheckArchiveEntryEnd(stream), -1);
  // Seeking past the end clamps to 10 instead of failing.
  EXPECT_EQ(SeekArchiveEntry(stream, 100, 0), 0);
  EXPECT_EQ(CheckArchiveEntryEnd(stream), 0);  // a seek clears it
  EXPECT_EQ(TellArchiveEntry(stream), 10u);
  EXPECT_EQ(SeekArchiveEntry(stream, -100, 1), 0);
  EXPECT_EQ(TellArchiveEntry(stream), 0u);
  // A relative offset of INT64_MAX clamps to the end without reporting overflow, and INT64_MIN
  // from the end clamps to 0.
  EXPECT_EQ(SeekArchiveEntry(stream, INT64_MAX, 1), 0);
  EXPECT_EQ(TellArchiveEntry(stream), 10u);
  EXPECT_EQ(SeekArchiveEntry(stream, INT64_MIN, 2), 0);
  EXPECT_EQ(TellArchiveEntry(stream), 0u);
  // Origin 3 is none of 0, 1 or 2, so the seek fails.
  EXPECT_EQ(SeekArchiveEntry(stream, 0, 3), -1);
  // The failed seek left the position at 0, so a 16-byte read returns the whole 10 bytes.
  EXPECT_EQ(ReadArchiveEntry(stream, buffer, 16), 10);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
}

TEST(ArchiveReader, LookupsFollowTheFolderRules) {
  ArchiveWriterOptions options;
  // Code page 65001 lets the UTF-8 test paths match the stored names directly.
  options.codePage = 65001;
  ArchiveWriter writer(options);
  writer.AddFile("Picture.PNG", "root picture");
  writer.AddFile("A/B/file", "in b");
  writer.AddFile("A/X", "file named X");
  writer.AddFile("A/F", "file in a");
  writer.AddFile("\xC3\xA9t\xC3\xA9.txt", "accented");  // été.txt
  DataArchive archive;
  ASSERT_EQ(OpenArchiveImage(archive, ToBytes(writer.Build()), std::nullopt), 0);
  struct Case {
    const char* path;
    const char* expected;  // nullptr: no file
  } cases[] = {
      {"picture.png", "root picture"},  // a-z match A-Z
      {"PICTURE.PNG", "root picture"},
      {"A/B/file", "in b"},
      {"a\\b\\FILE", "in b"},  // either separator
      {"/A/F", "file in a"},   // a leading separator starts at the root
      {"A/B", nullptr},        // a folder is no file
      {"A/B/", nullptr},
      {"A/X/F", nullptr},  // X is a file, not a folder
      {"A/Q/F", nullptr},
      {"A", nullptr},
      {"missing", nullptr},
      {"", nullptr},
      {"\xC3\xA9t\xC3\xA9.txt", "accented"},
      {"\xC3\x89T\xC3\x89.TXT", nullptr},  // only a-z change case
  };
  for (const Case& c : cases) {
    const auto read = ReadArchiveFile(archive, c.path);
    if (c.expected == nullptr) {
      EXPECT_FALSE(read) << c.path;
    } else {
      EXPECT_EQ(read.value_or("<none>"), c.expected) << c.path;
    }
  }
  // The walk: ".." fails at the root; a failed walk leaves the last folder entered.
  EXPECT_EQ(ChangeArchiveFolder(archive, ".."), -1);
  // A trailing separator is accepted. ".." then climbs from B to A, so "F" resolves inside A.
  EXPECT_EQ(ChangeArchiveFolder(archive, "A/B/"), 0);
  EXPECT_EQ(ChangeArchiveFolder(archive, ".."), 0);
  EXPECT_EQ(ReadArchiveFile(archive, "F").value_or("<none>"), "file in a");
  EXPECT_EQ(ChangeArchiveFolder(archive, "/"), 0);
  // A is entered before Nothing fails, which is why the next "F" still resolves.
  EXPECT_EQ(ChangeArchiveFolder(archive, "A/Nothing/B"), -1);
  EXPECT_EQ(ReadArchiveFile(archive, "F").value_or("<none>"), "file in a");
  // A component too long to look up finds nothing.
  EXPECT_FALSE(ReadArchiveFile(archive, std::string(2000, 'a')));
}

// Shift-JIS trail bytes can be '\' or a lower-case letter; they belong to
// their character and are neither separators nor upper-cased.
TEST(ArchiveReader, DoubleByteCharactersStayWhole) {
  const std::string hyou = "\x95\x5C";  // a kanji whose trail byte is '\'
  const std::string dji = "\x83\x61";   // a katakana whose trail byte is 'a'
  const std::string a = "\x83\x41";     // the katakana whose trail byte is 'A'
  ArchiveWriter writer;                 // code page 932
  writer.AddFile("\xE8\xA1\xA8/\xE3\x83\x82.txt", "kana in kanji folder");  // 表/ヂ.txt in UTF-8
  DataArchive archive;
  ASSERT_EQ(OpenArchiveImage(archive, ToBytes(writer.Build()), std::nullopt), 0);
  auto read = [&archive](const std::string& path) {
    ArchiveEntryStream stream;
    if (OpenArchiveEntry(stream, archive, path, 0) != 0) return std::string("<none>");
    std::string out(64, '\0');
    const std::int64_t n = ReadArchiveEntry(stream, out.data(), out.size());
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
  };
  EXPECT_EQ(read(hyou + "/" + dji + ".txt"), "kana in kanji folder");
  // The backslash and the upper-case extension still match, so the two-byte character is taken
  // whole before separators and case are handled.
  EXPECT_EQ(read(hyou + "\\" + dji + ".TXT"), "kana in kanji folder");
  // Had the trail byte been folded as a letter, this name would match the stored one. It must not
  // match.
  EXPECT_EQ(read(hyou + "/" + a + ".txt"), "<none>");
}

TEST(ArchiveReader, EmptyAndMissingKeyTextsGiveDifferentFileKeys) {
  ArchiveWriterOptions options;
  options.keyText = "";
  ArchiveWriter writer(options);
  writer.AddFile("Folder/plain.txt", "stored bytes");
  writer.AddFile("Folder/coded.txt", SampleArchiveContent(4000, 9), ArchiveCoding::kLzHuffman);
  const std::string bytes = writer.Build();

  DataArchive right;
  // An empty key text, the same as the one the writer used.
  ASSERT_EQ(OpenArchiveImage(right, ToBytes(bytes), ""), 0);
  EXPECT_EQ(ReadArchiveFile(right, "Folder/plain.txt").value_or(""), "stored bytes");
  EXPECT_TRUE(ReadArchiveFile(right, "Folder/coded.txt"));

  // Both derive the same archive key, so the header block opens; the files do not.
  DataArchive wrong;
  ASSERT_EQ(OpenArchiveImage(wrong, ToBytes(bytes), std::nullopt), 0);
  // Stored bytes come back different, because the file key derived without a key text differs.
  EXPECT_NE(ReadArchiveFile(wrong, "Folder/plain.txt").value_or(""), "stored bytes");
  ArchiveError error = ArchiveError::kNone;
  EXPECT_FALSE(ReadArchiveFile(wrong, "Folder/coded.txt", &error));
  // The coded file fails with kDamagedEntry rather than returning wrong bytes.
  EXPECT_EQ(error, ArchiveError::kDamagedEntry);
}

TEST(ArchiveReader, RecordsInUseAreRefusedAndClosedRecordsReused) {
  ArchiveWriter writer;
  writer.AddFile("f", "1");
  DataArchive archive;
  ASSERT_EQ(OpenArchiveImage(archive, ToBytes(writer.Build()), std::nullopt), 0);
  // A second open of an open record fails with kAlreadyOpen and leaves the first open in place.
  EXPECT_EQ(OpenArchiveImage(archive, ToBytes(writer.Build()), std::nullopt), -1);
  EXPECT_EQ(archive.error, ArchiveError::kAlreadyOpen);
  EXPECT_TRUE(archive.isOpen);
  EXPECT_EQ(CloseArchive(archive), 0);
  EXPECT_FALSE(archive.isOpen);
  // Once closed, the same record opens again, and it reports idle.
  EXPECT_EQ(OpenArchiveImage(archive, ToBytes(writer.Build()), std::nullopt), 0);
  EXPECT_EQ(CheckArchiveIdle(archive), 1);
}

}  // namespace
}  // namespace zark::test
