/*
 * Checks the folder listing and the name matching of an archive reader against one small archive
 * built on first use. List drives FindFirstInArchive and then FindNextInArchive, joining every
 * reported name into one space-separated string with "/" after folders. The cases show which
 * patterns match, the order in which names come, the "." and ".." entries, how case and
 * backslashes are handled, and what a record carries. MatchArchivePattern is tested on its own,
 * returning 0 for a match and -1 otherwise.
 */
#include "data/archive_find.h"

#include <gtest/gtest.h>

#include "tests/data/archive_test_helpers.h"
#include "tests/support/archive_writer.h"

namespace zark::test {
namespace {

// Every name a listing reports, "/" marking folders.
std::string List(DataArchive& archive, std::string_view pattern) {
  ArchiveFindRecord record;
  std::unique_ptr<ArchiveFind> find = FindFirstInArchive(archive, pattern, record);
  if (!find) return "<none>";
  std::string names;
  // do-while because FindFirstInArchive has already filled in the first record.
  do {
    names += Utf16ToUtf8(record.name) + (record.isFolder ? "/ " : " ");
  } while (FindNextInArchive(*find, record) == 0);
  // Drops the trailing space left by the last name.
  names.pop_back();
  return names;
}

DataArchive& SampleArchive() {
  // Built once, on the first call, and then shared by every test in this file; it is never
  // deleted. Any failure to open aborts, since no test here can run without it.
  static DataArchive* archive = [] {
    ArchiveWriter writer;
    writer.AddFile("A.PNG", "12345");
    writer.AddFile("a.b.png", "");
    writer.AddFile("Picture/Title.png", "t");
    writer.AddFile("Picture/sub/x.ogg", "x");
    writer.AddFile("readme", "r");
    auto* opened = new DataArchive;
    if (OpenArchiveImage(*opened, ToBytes(writer.Build()), std::nullopt) != 0) std::abort();
    return opened;
  }();
  return *archive;
}

TEST(ArchiveFind, ListsFoldersWithTheirDots) {
  DataArchive& archive = SampleArchive();
  struct Case {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"*", "A.PNG a.b.png Picture/ readme ./"},  // the root has no ".."
      {"Picture/*", "Title.png sub/ ./ ../"},
      {"picture\\SUB\\*", "x.ogg ./ ../"},
      {"*.PNG", "A.PNG"},  // '*' never goes back: a.b.png does not match
      {"*.png", "A.PNG"},  // the pattern is upper-cased
      {"?.PNG", "A.PNG"},
      {"????", "<none>"},
      {"Picture/????*", "Title.png"},
      {"r*", "readme"},
      {"*e", "Picture/"},  // README's first E, where matching goes on, is not its last
      {"Missing/*", "<none>"},
      {"A.PNG/*", "<none>"},  // a file is no folder
      {"nothing", "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(List(archive, c.pattern), c.expected) << c.pattern;
  }
  // Listing subfolder patterns must leave the archive's current folder at the root, 0.
  EXPECT_EQ(archive.currentFolder, 0u);
}

TEST(ArchiveFind, RecordsCarrySizesTimesAndStoredNames) {
  DataArchive& archive = SampleArchive();
  ArchiveFindRecord record;
  auto find = FindFirstInArchive(archive, "a.png", record);
  ASSERT_TRUE(find);
  EXPECT_EQ(record.name, u"A.PNG");
  EXPECT_FALSE(record.isFolder);
  EXPECT_EQ(record.size, 5u);
  EXPECT_NE(record.creationTime, 0u);
  EXPECT_NE(record.lastWriteTime, 0u);
  // -1 from FindNextInArchive means no entries are left.
  EXPECT_EQ(FindNextInArchive(*find, record), -1);

  // The ".." record describes a folder, so its size and write time are 0.
  find = FindFirstInArchive(archive, "Picture/..", record);
  ASSERT_TRUE(find);
  EXPECT_EQ(record.name, u"..");
  EXPECT_TRUE(record.isFolder);
  EXPECT_EQ(record.size, 0u);
  EXPECT_EQ(record.lastWriteTime, 0u);
}

TEST(ArchiveFind, PatternMatching) {
  const DataArchive& archive = SampleArchive();
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"A.PNG", "*.PNG", true},
      {"A.B.PNG", "*.PNG", false},
      {"ABC", "A?C", true},
      {"ABC", "A?", false},
      {"ABC", "ABC*", true},
      {"ABC", "**", true},
      {"", "", true},
      {"", "*", true},
      {"A", "", false},
      {"ABC", "*C", true},
      {"ABCC", "*C", false},
      {"TITLE.PNG", "T*.P*", true},
      {"\x95\x5C.TXT", "?.TXT", true},  // one double-byte character is one '?'
  };
  for (const Case& c : cases) {
    // MatchArchivePattern signals a match with 0 and a mismatch with -1, not with a bool.
    EXPECT_EQ(MatchArchivePattern(archive, c.name, c.pattern), c.matches ? 0 : -1)
        << c.name << " / " << c.pattern;
  }
}

}  // namespace
}  // namespace zark::test
