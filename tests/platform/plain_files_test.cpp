/*
 * Tests the plain-file layer, which the game reaches through Windows-style names. Streams are
 * opened by case-insensitive name, then read, sought, told and closed through numeric handles, and
 * each handle keeps its own position and end flag. Folder listings, find handles, the current
 * folder, full-path conversion and FILETIME-to-local-date conversion are checked too.
 * ScopedCurrentDir makes a temporary folder current for each test, and ScopedTimeZone fixes the
 * time zone for the date cases.
 */
#include "platform/files/plain_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/folder_listing.h"
#include "tests/support/temp_dir.h"

using zark::test::ScopedCurrentDir;
using zark::test::TempDir;

namespace {

class ScopedTimeZone {
 public:
  // tzset makes the C library reread TZ; without it, local-time conversions would keep the
  // previous zone.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Restores the earlier zone, or removes TZ if it was unset, then rereads it for later tests.
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty when TZ was unset, which differs from TZ set to an empty string.
  std::optional<std::string> previous_;
};

// Keeps only the names, so whole listings can be compared in order.
std::vector<std::u16string> NamesOf(const std::vector<FindRecord>& records) {
  std::vector<std::u16string> names;
  for (const FindRecord& record : records) names.push_back(record.name);
  return names;
}

}  // namespace

TEST(PlainFiles, ShortReadAtTheEndSetsTheEndFlagUntilASeek) {
  TempDir dir;
  dir.Write("ten.bin", "0123456789");
  ScopedCurrentDir inside(dir.Path());
  // The on-disk name is lowercase, so opening by uppercase shows that lookup ignores case.
  const FileStreamHandle stream = OpenPlainFile(u"TEN.BIN", 0, 0);
  ASSERT_NE(stream, 0u);

  char buffer[16] = {};
  EXPECT_EQ(ReadPlainFile(buffer, 1, 10, stream), 10);
  // A read that ends exactly at the last byte does not set the end flag; only a read that finds
  // nothing left does.
  EXPECT_EQ(CheckPlainFileEnd(stream), 0);  // ended exactly at the end
  EXPECT_EQ(ReadPlainFile(buffer, 1, 4, stream), 0);
  EXPECT_EQ(CheckPlainFileEnd(stream), -1);

  // Origin 0 counts from the start; the seek also clears the end flag.
  ASSERT_EQ(SeekPlainFile(stream, 6, 0), 0);
  EXPECT_EQ(CheckPlainFileEnd(stream), 0);
  // Four bytes remain and an item is 3 bytes, so the count is 1. All four bytes still reach the
  // buffer, and the position moves to 10.
  EXPECT_EQ(ReadPlainFile(buffer, 3, 2, stream), 1);  // 4 bytes: one whole item
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(TellPlainFile(stream), 10);
  EXPECT_EQ(CheckPlainFileEnd(stream), -1);
  EXPECT_EQ(ClosePlainFile(stream), 0);
}

TEST(PlainFiles, SeeksAreClampedToTheFile) {
  TempDir dir;
  dir.Write("ten.bin", "0123456789");
  ScopedCurrentDir inside(dir.Path());
  const FileStreamHandle stream = OpenPlainFile(u"ten.bin", 0, 0);
  ASSERT_NE(stream, 0u);
  // Origins are 0 for the start, 1 for the current position and 2 for the end, and results are
  // clamped to 0..10. For example, {100, 1} from 7 would be 107 and becomes 10, and {-50, 1} from
  // 10 becomes 0. The extreme offsets must clamp rather than wrap.
  struct Case {
    std::int64_t offset;
    int origin;
    std::int64_t position;
  } cases[] = {
      {4, 0, 4},   {3, 1, 7},  {100, 1, 10},       {-3, 2, 7},        {0, 2, 10},
      {-50, 1, 0}, {5, 2, 10}, {INT64_MAX, 1, 10}, {INT64_MIN, 2, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SeekPlainFile(stream, c.offset, c.origin), 0);
    EXPECT_EQ(TellPlainFile(stream), c.position) << c.offset << " from " << c.origin;
  }
  // Origin 3 names no base and is refused.
  EXPECT_EQ(SeekPlainFile(stream, 0, 3), -1);
  EXPECT_EQ(ClosePlainFile(stream), 0);
}

TEST(PlainFiles, EveryStreamHasItsOwnPosition) {
  TempDir dir;
  dir.Write("abc.bin", "abcdef");
  ScopedCurrentDir inside(dir.Path());
  const FileStreamHandle first = OpenPlainFile(u"abc.bin", 0, 0);
  // Both handles point at the same file, opened twice by differently cased names.
  const FileStreamHandle second = OpenPlainFile(u"ABC.bin", 0, 0);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  char a[3] = {};
  char b[2] = {};
  EXPECT_EQ(ReadPlainFile(a, 1, 3, first), 3);
  EXPECT_EQ(ReadPlainFile(b, 1, 2, second), 2);
  EXPECT_EQ(std::string(a, 3), "abc");
  EXPECT_EQ(std::string(b, 2), "ab");
  EXPECT_EQ(TellPlainFile(first), 3);
  EXPECT_EQ(ClosePlainFile(first), 0);
  EXPECT_EQ(ClosePlainFile(second), 0);
}

TEST(PlainFiles, BadHandlesAndArgumentsAreRefused) {
  TempDir dir;
  dir.Write("a.bin", "abc");
  dir.Write("Folder/x", "");
  ScopedCurrentDir inside(dir.Path());
  EXPECT_EQ(OpenPlainFile(u"missing.bin", 0, 0), 0u);
  // Case-insensitive lookup finds the folder "Folder", but a folder cannot be opened as a stream.
  EXPECT_EQ(OpenPlainFile(u"folder", 0, 0), 0u);  // a folder is no file
  EXPECT_EQ(OpenPlainFile(u"", 0, 0), 0u);

  const FileStreamHandle stream = OpenPlainFile(u"a.bin", 0, 0);
  ASSERT_NE(stream, 0u);
  char buffer[4];
  EXPECT_EQ(ReadPlainFile(buffer, -1, 1, stream), -1);
  EXPECT_EQ(ReadPlainFile(nullptr, 1, 1, stream), -1);
  // INT64_MAX × 2 bytes overflows, so the read is refused rather than attempted.
  EXPECT_EQ(ReadPlainFile(buffer, INT64_MAX, 2, stream), -1);
  // An open, unused stream reports idle as 1; bad handles report −1.
  EXPECT_EQ(CheckPlainFileIdle(stream), 1);
  EXPECT_EQ(GetPlainFileStreamFunctions().isInArchive(stream), 0);
  EXPECT_EQ(ClosePlainFile(stream), 0);

  // A closed stream is gone, also after its slot is taken again.
  const FileStreamHandle reused = OpenPlainFile(u"a.bin", 0, 0);
  ASSERT_NE(reused, 0u);
  // The old handle must stay invalid even though a new stream was opened after it. 0 and an
  // arbitrary number are refused for every operation.
  for (const FileStreamHandle bad : {stream, FileStreamHandle{0}, FileStreamHandle{12345}}) {
    EXPECT_EQ(ReadPlainFile(buffer, 1, 1, bad), -1);
    EXPECT_EQ(SeekPlainFile(bad, 0, 0), -1);
    EXPECT_EQ(TellPlainFile(bad), -1);
    EXPECT_EQ(CheckPlainFileEnd(bad), -1);
    EXPECT_EQ(CheckPlainFileIdle(bad), -1);
    EXPECT_EQ(GetPlainFileStreamFunctions().isInArchive(bad), -1);
    EXPECT_EQ(ClosePlainFile(bad), -1);
  }
  EXPECT_EQ(TellPlainFile(reused), 0);
  EXPECT_EQ(ClosePlainFile(reused), 0);
}

TEST(PlainFiles, ListingsAreSortedCaseInsensitivelyWithDotsFirst) {
  TempDir dir;
  for (const char* name : {"b.zark", "A.ZARK", "c.txt", "_z.zark", "a2.zark"})
    dir.Write(name, "12");
  dir.Write("Sub.zark/inner", "");
  ScopedCurrentDir inside(dir.Path());

  // "." and ".." come first. Names are compared with case folded upward, so "Sub.zark" ('S') sorts
  // before "_z.zark" ('_'), and "A.ZARK" precedes "a2.zark" because '.' sorts below '2'.
  const std::optional<std::vector<FindRecord>> all = ListFolder("*");
  ASSERT_TRUE(all);
  EXPECT_EQ(NamesOf(*all),
            (std::vector<std::u16string>{u".", u"..", u"A.ZARK", u"a2.zark", u"b.zark", u"c.txt",
                                         u"Sub.zark", u"_z.zark"}));
  EXPECT_TRUE((*all)[0].isFolder);
  // The dot entries carry an all-zero date, while real files have a set year.
  EXPECT_EQ((*all)[0].lastWriteTime, LocalDate{});
  EXPECT_EQ((*all)[2].size, 2u);
  EXPECT_FALSE((*all)[2].isFolder);
  EXPECT_NE((*all)[2].lastWriteTime.year, 0);
  EXPECT_TRUE((*all)[6].isFolder);
  EXPECT_EQ((*all)[6].size, 0u);

  // Case is ignored in the pattern too, and folders such as Sub.zark match it like files.
  const std::optional<std::vector<FindRecord>> archives = ListFolder(dir.Text() + "*.Zark");
  ASSERT_TRUE(archives);
  EXPECT_EQ(NamesOf(*archives), (std::vector<std::u16string>{u"A.ZARK", u"a2.zark", u"b.zark",
                                                             u"Sub.zark", u"_z.zark"}));
  const std::optional<std::vector<FindRecord>> none = ListFolder("*.png");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  // A pattern that matches nothing gives an empty list, but a missing folder gives no list at all.
  EXPECT_FALSE(ListFolder("missing/*"));
  // A backslash separator and a differently cased folder name are both accepted.
  EXPECT_EQ(NamesOf(ListFolder("SUB.ZARK\\*").value()),
            (std::vector<std::u16string>{u".", u"..", u"inner"}));
}

TEST(PlainFiles, FindWalksTheListingAndEnds) {
  TempDir dir;
  dir.Write("Fonts/b.ttf", "");
  dir.Write("Fonts/A.TTF", "");
  ScopedCurrentDir inside(dir.Path());
  FindRecord record;
  // The first record is the first in sorted order, so "A.TTF" comes before "b.ttf".
  const FileFindHandle find = FindFirstPlainFile(u"fonts/*.ttf", &record);
  ASSERT_NE(find, kFailedFileFind);
  EXPECT_EQ(record.name, u"A.TTF");
  EXPECT_EQ(FindNextPlainFile(find, &record), 0);
  EXPECT_EQ(record.name, u"b.ttf");
  EXPECT_EQ(FindNextPlainFile(find, &record), -1);
  EXPECT_EQ(CloseFindPlainFile(find), 0);
  // A find handle can be closed only once, and using it afterwards fails.
  EXPECT_EQ(CloseFindPlainFile(find), -1);
  EXPECT_EQ(FindNextPlainFile(find, &record), -1);
  EXPECT_EQ(FindFirstPlainFile(u"fonts/*.ttc", &record), kFailedFileFind);
}

TEST(PlainFiles, CurrentFolderFollowsWindowsPaths) {
  TempDir dir;
  dir.Write("Game/Data/x", "");
  ScopedCurrentDir inside(dir.Path());
  std::u16string start;
  ASSERT_EQ(QueryCurrentDirectory(&start), 0);
  // A backslash path in any case resolves to the folders' on-disk spelling, joined with slashes.
  EXPECT_EQ(ChangeCurrentDirectory(u"game\\DATA"), 0);
  std::u16string now;
  ASSERT_EQ(QueryCurrentDirectory(&now), 0);
  EXPECT_EQ(now, start + u"/Game/Data");
  EXPECT_EQ(ChangeCurrentDirectory(u"missing"), -1);

  std::u16string bounded;
  // The bound counts a terminator, so the text needs size + 1. One less fails and leaves the
  // output empty.
  EXPECT_EQ(GetPlainFileStreamFunctions().getDirectoryBounded(&bounded, now.size() + 1), 0);
  EXPECT_EQ(bounded, now);
  EXPECT_EQ(GetPlainFileStreamFunctions().getDirectoryBounded(&bounded, now.size()), -1);
  EXPECT_TRUE(bounded.empty());
}

TEST(PlainFiles, FullPathsCountFromTheCurrentFolder) {
  TempDir dir;
  ScopedCurrentDir inside(dir.Path());
  std::u16string here;
  ASSERT_EQ(QueryCurrentDirectory(&here), 0);
  // Backslashes become slashes, "." and ".." segments and doubled slashes are resolved, and a
  // trailing separator is kept. ".." above the root stays at "/", and a leading backslash makes
  // the path absolute.
  struct Case {
    std::u16string path;
    std::u16string full;
  } cases[] = {
      {u"Data\\BasicData/Game.dat", here + u"/Data/BasicData/Game.dat"},
      {u"./a/../b//c", here + u"/b/c"},
      {u"Data\\", here + u"/Data/"},
      {u"/x/./y/../../..", u"/"},
      {u"\\abs\\path", u"/abs/path"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertToFullPath(c.path), c.full);
}

TEST(FileTime, ConvertsToLocalDate) {
  ScopedTimeZone utc("UTC");
  // 2020-01-01 00:00:00 UTC, plus 1 h 2 min 3.5 s.
  EXPECT_EQ(ConvertFileTimeToLocalDate(132223104000000000ull + 37235000000ull),
            (LocalDate{2020, 1, 1, 1, 2, 3}));
  // FILETIME counts 100 ns ticks, so 37235000000 ticks is 3723.5 s; the half second is dropped.
  // Tick 0 is the epoch start.
  EXPECT_EQ(ConvertFileTimeToLocalDate(0), (LocalDate{1601, 1, 1, 0, 0, 0}));
  {
    // The POSIX zone "JST-9" is nine hours ahead of UTC, so midnight UTC reads as 09:00.
    ScopedTimeZone tokyo("JST-9");
    EXPECT_EQ(ConvertFileTimeToLocalDate(132223104000000000ull), (LocalDate{2020, 1, 1, 9, 0, 0}));
  }
  // The second argument adds 2 ticks to the whole-second value.
  EXPECT_EQ(FileTimeFromPosixTime(1577836800, 250), 132223104000000002ull);
}
