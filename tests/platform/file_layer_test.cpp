/*
 * Tests the file layer, which opens, reads, seeks and lists files through a replaceable table of
 * stream functions. The tests check that lookup ignores case and takes backslashes, and they cover
 * short reads and the end flag, whole-file reads into new or held memory, and listing. A fake
 * table serves one file from memory and counts its opens in globals, so a test can tell which
 * table handled a call. The fixture's destructor puts the plain table back as both default and
 * current, so a table installed by one test never reaches the next.
 */
#include "platform/files/file_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/handles.h"
#include "tests/support/temp_dir.h"

using zark::test::ScopedCurrentDir;
using zark::test::TempDir;

namespace {

// A table that serves one file, "virtual/hello.txt", from memory: what a
// layer over archives looks like to the file layer.
constexpr std::string_view kFakeContents = "served from the fake table";
// The fake's only stream handle; every fake function answers -1 for any other handle.
constexpr FileStreamHandle kFakeStream = 0xF0000001;
// The fake has one shared read position, which each open rewinds. The open count is opens minus
// closes, so tests can see that the layer opened and closed through the fake.
std::int64_t gFakePosition = 0;
int gFakeOpenCount = 0;

// Only the exact path "virtual/hello.txt" opens; any other path returns 0, which the layer treats
// as a failed open.
FileStreamHandle FakeOpen(std::u16string_view path, int, int, int) {
  if (path != u"virtual/hello.txt") return 0;
  gFakePosition = 0;
  ++gFakeOpenCount;
  return kFakeStream;
}
// A close beyond the number of opens is refused, so the count never goes below zero.
int FakeClose(FileStreamHandle stream) {
  if (stream != kFakeStream || gFakeOpenCount == 0) return -1;
  --gFakeOpenCount;
  return 0;
}
std::int64_t FakeTell(FileStreamHandle stream) {
  return stream == kFakeStream ? gFakePosition : -1;
}
// Origin 0, 1 and 2 mean start, current and end. The target is clamped to the 26 bytes of
// contents, so -100 from the current position lands on 0 and 100 from the start lands on 26.
int FakeSeek(FileStreamHandle stream, std::int64_t offset, int origin) {
  if (stream != kFakeStream) return -1;
  const std::int64_t size = static_cast<std::int64_t>(kFakeContents.size());
  const std::int64_t target = (origin == 2 ? size : origin == 1 ? gFakePosition : 0) + offset;
  gFakePosition = std::clamp<std::int64_t>(target, 0, size);
  return 0;
}
// Copies at most what is left after the position and returns whole items. For example, 6 items of
// 1 byte from position 0 return 6 and move the position to 6, and any read at the end returns 0.
std::int64_t FakeRead(void* buffer, std::int64_t itemSize, std::int64_t count,
                      FileStreamHandle stream) {
  if (stream != kFakeStream) return -1;
  const std::int64_t left = static_cast<std::int64_t>(kFakeContents.size()) - gFakePosition;
  const std::int64_t bytes = std::min(itemSize * count, left);
  std::memcpy(buffer, kFakeContents.data() + gFakePosition, static_cast<std::size_t>(bytes));
  gFakePosition += bytes;
  return bytes / itemSize;
}
int FakeEnd(FileStreamHandle) { return 0; }
int FakeIdle(FileStreamHandle) { return 1; }
int FakeInArchive(FileStreamHandle) { return 1; }
int FakeSetDirectory(std::u16string_view) { return 0; }
// Reports "/virtual" whatever is asked; the bounded form ignores its limit.
int FakeGetDirectory(std::u16string* folder) {
  *folder = u"/virtual";
  return 0;
}
int FakeGetDirectoryBounded(std::u16string* folder, std::size_t) {
  return FakeGetDirectory(folder);
}
FileFindHandle FakeFindFirst(std::u16string_view pattern, FindRecord* record) {
  if (pattern != u"virtual/*") return kFailedFileFind;
  record->name = u"hello.txt";
  record->size = kFakeContents.size();
  return 77;
}
int FakeFindNext(FileFindHandle, FindRecord*) { return -1; }
int FakeFindClose(FileFindHandle find) { return find == 77 ? 0 : -1; }

// Aggregate order must follow the slots of FileStreamFunctions. Every slot is filled, because a
// table with an empty slot is refused.
constexpr FileStreamFunctions kFakeTable{
    &FakeOpen,
    &FakeClose,
    &FakeTell,
    &FakeSeek,
    &FakeRead,
    &FakeEnd,
    &FakeIdle,
    &FakeInArchive,
    &FakeSetDirectory,
    &FakeGetDirectory,
    &FakeGetDirectoryBounded,
    &FakeFindFirst,
    &FakeFindNext,
    &FakeFindClose,
};

// Reads up to size bytes in one call and trims the string to the count returned. A shorter file
// yields just its bytes, and a negative result yields an empty string.
std::string ReadAll(int handle, std::int64_t size) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const std::int64_t got = ReadFromFile(bytes.data(), size, handle);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

// Puts the plain-file table back whatever a test did.
class FileLayerTest : public ::testing::Test {
 protected:
  // Runs even when an assertion ended the test early. Setting the default to null and then the
  // current table to null leaves the plain table in force.
  ~FileLayerTest() override {
    EXPECT_TRUE(SetDefaultFileStreamFunctions(nullptr));
    EXPECT_TRUE(SetFileStreamFunctions(nullptr));
  }
};

// Each path component matches ignoring case, and backslash counts as a separator, both for
// relative paths and for an absolute path under the temp folder.
TEST_F(FileLayerTest, OpensWindowsPathsInAnyCase) {
  TempDir dir;
  dir.Write("Data/BasicData/Game.dat", "game data");
  ScopedCurrentDir inside(dir.Path());
  for (const std::string& path :
       {std::string("Data/BasicData/Game.dat"), std::string("data\\basicdata\\GAME.DAT"),
        std::string("dAtA/bAsIcDaTa\\gAmE.dAt"), dir.Text() + "DATA\\BASICDATA\\game.dat"}) {
    const int handle = OpenFileForRead(path);
    ASSERT_NE(handle, 0) << path;
    EXPECT_EQ(KindOfHandle(handle), HandleKind::kFile);
    EXPECT_EQ(ReadAll(handle, 100), "game data") << path;
    EXPECT_EQ(CloseLibraryHandle(handle), 0);
    // 9 is the length of "game data".
    EXPECT_EQ(GetFileSizeByPath(path), 9) << path;
  }
  // A folder does not open as a file, and a missing file's size is -1 rather than 0.
  EXPECT_EQ(OpenFileForRead("Data/BasicData/Missing.dat"), 0);
  EXPECT_EQ(OpenFileForRead("Data/BasicData"), 0);
  EXPECT_EQ(GetFileSizeByPath("Data/BasicData/Missing.dat"), -1);
}

// With six bytes, a read of 4 leaves 2, so the next 16-byte read returns only "ef" and sets the
// end flag to -1. A read after that returns 0.
TEST_F(FileLayerTest, ShortReadAtTheEndAndTheEndFlag) {
  TempDir dir;
  dir.Write("a.txt", "abcdef");
  ScopedCurrentDir inside(dir.Path());
  const int handle = OpenFileForRead("A.TXT");
  ASSERT_NE(handle, 0);
  char buffer[16] = {};
  EXPECT_EQ(ReadFromFile(buffer, 4, handle), 4);
  EXPECT_EQ(CheckFileEnd(handle), 0);
  EXPECT_EQ(ReadFromFile(buffer, 16, handle), 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(CheckFileEnd(handle), -1);
  EXPECT_EQ(ReadFromFile(buffer, 16, handle), 0);

  // Seeks clamp into the file rather than fail: -100 from the current position gives 0 and clears
  // the end flag, and 100 from the start gives 6.
  EXPECT_EQ(SeekFile(handle, -100, 1), 0);
  EXPECT_EQ(TellFile(handle), 0);
  EXPECT_EQ(CheckFileEnd(handle), 0);
  EXPECT_EQ(SeekFile(handle, 100, 0), 0);
  EXPECT_EQ(TellFile(handle), 6);
  // A negative size or a null buffer is refused with -1, even on a live handle.
  EXPECT_EQ(ReadFromFile(buffer, -1, handle), -1);
  EXPECT_EQ(ReadFromFile(nullptr, 1, handle), -1);
  EXPECT_EQ(CloseFile(handle), 0);

  // The closed handle is dead for every call, and so is one of another kind.
  for (const int bad : {handle, MakeHandle(HandleKind::kGraph, 1), 0, -1}) {
    // Each call answers -1 for the closed handle, a graph-kind handle, 0 and -1 alike.
    EXPECT_EQ(ReadFromFile(buffer, 1, bad), -1);
    EXPECT_EQ(SeekFile(bad, 0, 0), -1);
    EXPECT_EQ(TellFile(bad), -1);
    EXPECT_EQ(CheckFileEnd(bad), -1);
    EXPECT_EQ(CloseFile(bad), -1);
    EXPECT_EQ(CloseLibraryHandle(bad), -1);
  }
}

// Only a missing file gives an empty optional; an empty file gives a present but empty buffer. The
// expected bytes are built with length 6 so the zero byte inside is kept.
TEST_F(FileLayerTest, ReadsWholeFilesIntoMemory) {
  TempDir dir;
  dir.Write("Picture/Face.png", std::string("\x89PNG\0\1", 6));
  dir.Write("empty.txt", "");
  ScopedCurrentDir inside(dir.Path());
  const auto bytes = ReadWholeFileToMemory("picture\\face.PNG");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), std::string("\x89PNG\0\1", 6));
  const auto empty = ReadWholeFileToMemory("EMPTY.txt");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(ReadWholeFileToMemory("Picture/missing.png"));
}

// Each case prefills the held vector with 0xEE. After a read it must hold exactly the file's
// bytes, whether it started empty, shorter than, equal to or longer than the 7-byte a.bin. A
// missing file returns false and leaves the vector empty.
TEST_F(FileLayerTest, AReadIntoHeldBytesGivesTheFileAloneAndKeptRoomComesBackWhole) {
  TempDir dir;
  const std::string file("\x89PNG\0\1\2", 7);
  // Large enough that the room taken for it is readied for huge pages.
  std::string bulk(std::size_t{5} << 20, '\0');
  // The fill varies with the index so a misplaced block would fail the comparison; "end" makes the
  // size 5 MiB plus 3.
  for (std::size_t i = 0; i < bulk.size(); ++i) bulk[i] = static_cast<char>(i * 7 + (i >> 16));
  bulk += "end";
  dir.Write("a.bin", file);
  dir.Write("large.bin", bulk);
  dir.Write("empty.bin", "");
  ScopedCurrentDir inside(dir.Path());
  struct Case {
    const char* path;
    std::size_t held;
    const std::string* expected;  // null: nothing read
  };
  // none is the expected result for both the empty file and the missing one.
  const std::string none;
  for (const Case c : {Case{"a.bin", 0, &file}, Case{"a.bin", 3, &file}, Case{"a.bin", 7, &file},
                       Case{"a.bin", 4000, &file}, Case{"large.bin", 0, &bulk},
                       Case{"large.bin", 4000, &bulk}, Case{"large.bin", 6 << 20, &bulk},
                       Case{"empty.bin", 50, &none}, Case{"missing.bin", 50, nullptr}}) {
    SCOPED_TRACE(std::string(c.path) + " over " + std::to_string(c.held));
    std::vector<std::uint8_t> bytes(c.held, 0xEE);
    // The result is true exactly when the file exists.
    EXPECT_EQ(ReadWholeFileInto(c.path, bytes), c.expected != nullptr);
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == (c.expected ? *c.expected : none));
  }

  // The room goes back only when larger than the room kept, and comes out
  // as it went in.
  std::vector<std::uint8_t> large(5000, 1);
  std::vector<std::uint8_t> small(10, 2);
  (void)TakeReadRoom();
  // Keeping takes large's storage and leaves it empty. small, at 10 bytes against the 5000 kept,
  // stays untouched. The first take returns the 5000 ones, and the second finds nothing.
  KeepReadRoom(large);
  EXPECT_TRUE(large.empty());
  KeepReadRoom(small);
  EXPECT_EQ(small, std::vector<std::uint8_t>(10, 2));
  EXPECT_EQ(TakeReadRoom(), std::vector<std::uint8_t>(5000, 1));
  EXPECT_TRUE(TakeReadRoom().empty());
}

// The folder and pattern both match ignoring case, and savedata01.sav must come before
// SaveData02.sav. After the last entry FindNext returns -1, and a second close fails because the
// handle is gone.
TEST_F(FileLayerTest, ListsThroughTheTable) {
  TempDir dir;
  dir.Write("Save/SaveData02.sav", "");
  dir.Write("Save/savedata01.sav", "");
  ScopedCurrentDir inside(dir.Path());
  FindRecord record;
  const int find = FindFirstFileEntry("save/SAVEDATA*.sav", &record);
  ASSERT_NE(find, -1);
  EXPECT_EQ(KindOfHandle(find), HandleKind::kFind);
  EXPECT_EQ(record.name, u"savedata01.sav");
  EXPECT_EQ(FindNextFileEntry(find, &record), 0);
  EXPECT_EQ(record.name, u"SaveData02.sav");
  EXPECT_EQ(FindNextFileEntry(find, &record), -1);
  EXPECT_EQ(CloseFileFind(find), 0);
  EXPECT_EQ(CloseFileFind(find), -1);
  // No match and a missing folder both return -1, the latter even with a null record.
  EXPECT_EQ(FindFirstFileEntry("Save/*.txt", &record), -1);
  EXPECT_EQ(FindFirstFileEntry("Missing/*", nullptr), -1);
}

// A real file at the same path holds other text, so the contents read show which table served each
// call.
TEST_F(FileLayerTest, ReplacedTableServesFilesUntilRestored) {
  TempDir dir;
  dir.Write("virtual/hello.txt", "from the disk");
  ScopedCurrentDir inside(dir.Path());
  ASSERT_TRUE(IsDefaultFileStreamFunctions());

  ASSERT_TRUE(SetFileStreamFunctions(&kFakeTable));
  EXPECT_FALSE(IsDefaultFileStreamFunctions());
  EXPECT_EQ(GetFileSizeByPath("virtual/hello.txt"),
            static_cast<std::int64_t>(kFakeContents.size()));
  // Taking the size leaves no fake stream open.
  EXPECT_EQ(gFakeOpenCount, 0);
  const auto whole = ReadWholeFileToMemory("virtual/hello.txt");
  ASSERT_TRUE(whole);
  EXPECT_EQ(std::string(whole->begin(), whole->end()), kFakeContents);
  FindRecord record;
  const int find = FindFirstFileEntry("virtual/*", &record);
  ASSERT_NE(find, -1);
  EXPECT_EQ(record.name, u"hello.txt");

  const int fakeHandle = OpenFileForRead("virtual/hello.txt");
  ASSERT_NE(fakeHandle, 0);
  // The whole-file read closed its stream, so only fakeHandle is open.
  EXPECT_EQ(gFakeOpenCount, 1);

  ASSERT_TRUE(SetFileStreamFunctions(nullptr));
  EXPECT_TRUE(IsDefaultFileStreamFunctions());
  const int diskHandle = OpenFileForRead("virtual/hello.txt");
  ASSERT_NE(diskHandle, 0);
  EXPECT_EQ(ReadAll(diskHandle, 100), "from the disk");
  // Handles opened before the switch stay with the table that opened them.
  EXPECT_EQ(ReadAll(fakeHandle, 6), "served");
  EXPECT_EQ(CloseLibraryHandle(fakeHandle), 0);
  // Closing through the generic call reached FakeClose.
  EXPECT_EQ(gFakeOpenCount, 0);
  EXPECT_EQ(CloseFileFind(find), 0);
  EXPECT_EQ(CloseLibraryHandle(diskHandle), 0);
}

TEST_F(FileLayerTest, DefaultSwitchInstallsOnlyWhenTheDefaultIsInForce) {
  // The archive layer's switch: change the default, and install it only when
  // the default was in force.
  auto useTable = [](const FileStreamFunctions* table) {
    // Read before the default changes, because afterwards the answer depends on the new default.
    const bool wasDefault = IsDefaultFileStreamFunctions();
    ASSERT_TRUE(SetDefaultFileStreamFunctions(table));
    if (wasDefault) {
      ASSERT_TRUE(SetFileStreamFunctions(nullptr));
    }
  };
  useTable(&kFakeTable);
  // After the first call the fake is both current and default.
  EXPECT_EQ(&CurrentFileStreamFunctions(), &kFakeTable);
  EXPECT_TRUE(IsDefaultFileStreamFunctions());

  useTable(nullptr);
  EXPECT_EQ(&CurrentFileStreamFunctions(), &GetPlainFileStreamFunctions());

  // With another table in force, changing the default leaves it alone.
  ASSERT_TRUE(SetFileStreamFunctions(&kFakeTable));
  // The fake is current but no longer the default, so only the default changes.
  useTable(&GetPlainFileStreamFunctions());
  EXPECT_EQ(&CurrentFileStreamFunctions(), &kFakeTable);
  EXPECT_FALSE(IsDefaultFileStreamFunctions());
}

// One empty slot makes both setters refuse the table, and the plain table stays current.
TEST_F(FileLayerTest, TableWithAnEmptySlotIsRefused) {
  FileStreamFunctions broken = kFakeTable;
  broken.findClose = nullptr;
  EXPECT_FALSE(SetFileStreamFunctions(&broken));
  EXPECT_FALSE(SetDefaultFileStreamFunctions(&broken));
  EXPECT_EQ(&CurrentFileStreamFunctions(), &GetPlainFileStreamFunctions());
}

}  // namespace
