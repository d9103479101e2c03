/*
 * Checks the layer that serves paths under a folder from an archive of the same name beside it,
 * and falls back to the plain disk otherwise. SetUp writes the archive and a plain Data folder
 * into a temporary folder and makes that folder current. It also switches the layer on with the
 * zark extension, the kind 11 key text and priority 0. TearDown ends the layer and puts every
 * setting back, so a test that changes one does not affect the next. Reads go either through the
 * current file stream table or straight through the archive table. The live-archive and open-file
 * counters show what the layer keeps open after each step.
 */
#include "data/archive_layer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "data/archive_keys.h"
#include "platform/files/file_layer.h"
#include "platform/files/plain_files.h"
#include "platform/system/platform.h"
#include "platform/text/utf.h"
#include "tests/support/archive_writer.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

// One content shared by every test; the stream test reads its first 4000 bytes and later seeks
// back 7 bytes from its end.
const std::string kGameDat = SampleArchiveContent(6000, 21);

// A game folder whose data folder comes as Data.zark (made with the kind 11
// key text), beside a plain Data folder that holds other bytes.
class ArchiveLayerTest : public ::testing::Test {
 protected:
  // The archive and the disk hold different Game.dat bytes, so each read shows which side served
  // it. Title.png is only in the archive, only-on-disk.txt is only on disk, and empty.txt gives a
  // zero-length entry.
  void SetUp() override {
    ArchiveWriterOptions options;
    // Kind 11 text with scheme 300 is the pair the probe test classifies as kind 11; SetUp hands
    // the layer the same text so the archive opens.
    options.keyText = ArchiveKeyTextForKind(11);
    options.keyScheme = 300;
    ArchiveWriter writer(options);
    writer.AddFile("BasicData/Game.dat", kGameDat, ArchiveCoding::kLzHuffman);
    writer.AddFile("Picture/Title.png", "title from the archive", ArchiveCoding::kLz);
    writer.AddFile("Picture/Sub/a.png", "a");
    writer.AddFile("empty.txt", "");
    archive_ = writer.Build();
    dir_.Write("Data.zark", archive_);
    dir_.Write("Data/BasicData/Game.dat", "game data on disk");
    dir_.Write("Data/only-on-disk.txt", "disk only");
    dir_.Write("Data/Picture/disk.png", "disk picture");
    // From here on, relative paths resolve inside the temporary folder; TearDown ends the layer
    // before resetting this.
    current_ = std::make_unique<ScopedCurrentDir>(dir_.Path());

    (void)SetUseArchive(1);
    (void)SetArchiveExtension("zark");
    (void)SetArchiveKeyText(*ArchiveKeyTextForKind(11));
    (void)SetArchivePriority(0);
  }

  // The layer is ended first, which closes its streams and archives, before its settings are
  // switched off.
  void TearDown() override {
    EndArchiveLayer();
    (void)SetUseArchive(0);
    (void)SetArchiveExtension("");
    (void)SetArchiveKeyText(std::nullopt);
    (void)SetArchivePriority(0);
    current_.reset();
  }

  static std::string ReadWhole(std::string_view path) {
    const auto bytes = ReadWholeFileToMemory(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
  }

  // 1 from an archive, 0 from the disk, -1 not opened.
  static int ServedFromArchive(std::string_view path) {
    // The table in effect now decides the routing. A zero handle means the open failed.
    const FileStreamFunctions& table = CurrentFileStreamFunctions();
    const FileStreamHandle stream = table.open(Utf8ToUtf16(path), 0, 0, 0);
    if (stream == 0) return -1;
    // Taken before the close, because the handle names nothing afterwards.
    const int inArchive = table.isInArchive(stream);
    EXPECT_EQ(table.close(stream), 0);
    return inArchive;
  }

  // Names come in find order, joined by single spaces. The do-while is right because a successful
  // first find has already filled the record. pop_back drops the last space.
  static std::string List(std::string_view pattern) {
    FindRecord record;
    const int find = FindFirstFileEntry(pattern, &record);
    if (find == -1) return "<none>";
    std::string names;
    do {
      names += Utf16ToUtf8(record.name) + " ";
    } while (FindNextFileEntry(find, &record) == 0);
    EXPECT_EQ(CloseFileFind(find), 0);
    names.pop_back();
    return names;
  }

  TempDir dir_;
  std::string archive_;
  std::unique_ptr<ScopedCurrentDir> current_;
};

TEST_F(ArchiveLayerTest, ServesAFolderFromItsArchiveFirst) {
  EXPECT_EQ(ReadWhole("Data/BasicData/Game.dat"), kGameDat);
  // Backslashes and any letter case reach the same archived entry.
  EXPECT_EQ(ReadWhole("data\\basicdata\\GAME.DAT"), kGameDat);
  // An absolute path built from the temporary folder is routed the same way.
  EXPECT_EQ(ReadWhole(dir_.Text() + "Data/Picture/Title.png"), "title from the archive");
  EXPECT_EQ(GetFileSizeByPath("Data/BasicData/Game.dat"),
            static_cast<std::int64_t>(kGameDat.size()));
  // A zero-length entry reports size 0 rather than failing.
  EXPECT_EQ(GetFileSizeByPath("Data/empty.txt"), 0);
  EXPECT_EQ(ServedFromArchive("Data/BasicData/Game.dat"), 1);
  // Not in the archive: the disk serves it.
  EXPECT_EQ(ReadWhole("Data/only-on-disk.txt"), "disk only");
  EXPECT_EQ(ServedFromArchive("Data/only-on-disk.txt"), 0);
  // The folder itself is never looked for as an archive; neither is a file.
  EXPECT_EQ(ServedFromArchive("Data"), -1);
  // Read as a plain file, Data.zark yields the archive's own bytes.
  EXPECT_EQ(ReadWhole("Data.zark"), archive_);
  EXPECT_EQ(ReadWhole("Data/missing"), "<none>");
  EXPECT_EQ(CountLiveArchives(), 1);  // opened once, kept open
  // No stream stays open, because each helper closes what it opened.
  EXPECT_EQ(CountOpenArchiveLayerFiles(), 0);
}

// Priority 1 puts the disk copy first. A file that exists only in the archive is still served from
// it.
TEST_F(ArchiveLayerTest, PlainFirstWhenThePriorityAsks) {
  (void)SetArchivePriority(1);
  EXPECT_EQ(ReadWhole("Data/BasicData/Game.dat"), "game data on disk");
  EXPECT_EQ(ReadWhole("Data/Picture/Title.png"), "title from the archive");
}

TEST_F(ArchiveLayerTest, ListingsShowTheArchiveAlone) {
  // disk.png from the plain Picture folder is absent from the listing. The subfolder and the . and
  // .. entries follow Title.png.
  EXPECT_EQ(List("Data/Picture/*"), "Title.png Sub . ..");
  EXPECT_EQ(List("Data/Picture/*.png"), "Title.png");
  EXPECT_EQ(List("Data/Nothing/*"), "<none>");
  EXPECT_EQ(List("*.zark"), "Data.zark");  // no archive on the way: the disk
  EXPECT_EQ(CountLiveArchives(), 1);
}

// With a key text that does not match, no archive stays live and Game.dat comes from disk.
// Title.png exists only in the archive, so it cannot be read at all.
TEST_F(ArchiveLayerTest, WithoutTheRightKeyTheDiskServes) {
  (void)SetArchiveKeyText("another key");
  EXPECT_EQ(ReadWhole("Data/BasicData/Game.dat"), "game data on disk");
  EXPECT_EQ(ReadWhole("Data/Picture/Title.png"), "<none>");
  EXPECT_EQ(CountLiveArchives(), 0);
}

// A 64-character extension is not used. Archives are then looked for under the .DXA name, so
// Other.DXA serves Other/ while Data.zark no longer serves Data/.
TEST_F(ArchiveLayerTest, ExtensionsOfSixtyFourCharactersFallBackToTheDefault) {
  dir_.Write("Other.DXA", archive_);
  dir_.Write("Other.zark", archive_);
  (void)SetArchiveExtension(std::string(64, 'x'));
  EXPECT_EQ(ReadWhole("Other/Picture/Title.png"), "title from the archive");
  EXPECT_EQ(ReadWhole("Data/Picture/Title.png"), "<none>");
}

TEST_F(ArchiveLayerTest, PreloadedArchivesStayInMemoryUntilReleased) {
  // 0 for an existing file and -1 for a missing one. Only the successful preload adds a live
  // archive.
  ASSERT_EQ(PreloadArchive(dir_.Text() + "Data.zark", 0), 0);
  EXPECT_EQ(PreloadArchive(dir_.Text() + "Missing.zark", 0), -1);
  EXPECT_EQ(CountLiveArchives(), 1);
  std::filesystem::remove(dir_.Path() / "Data.zark");
  EXPECT_EQ(ReadWhole("Data/BasicData/Game.dat"), kGameDat);  // from memory
  // After the release nothing is live, so the plain Data folder serves the next read.
  EXPECT_EQ(ReleasePreloadedArchive(dir_.Text() + "Data.zark"), 0);
  EXPECT_EQ(CountLiveArchives(), 0);
  EXPECT_EQ(ReadWhole("Data/BasicData/Game.dat"), "game data on disk");
}

// Failed tries are remembered, but never past a change on disk that could
// make them succeed.
TEST_F(ArchiveLayerTest, ArchivesThatAppearOrGoDuringARunAreSeen) {
  // No Other archive exists yet, so both reads come from disk. The second may rest on the failure
  // remembered by the first.
  dir_.Write("Other/Picture/Title.png", "title on disk");
  EXPECT_EQ(ReadWhole("Other/Picture/Title.png"), "title on disk");
  EXPECT_EQ(ReadWhole("Other/Picture/Title.png"), "title on disk");
  // Written in a different case; the next lookup finds it all the same.
  dir_.Write("other.ZARK", archive_);
  EXPECT_EQ(ReadWhole("Other/Picture/Title.png"), "title from the archive");

  // A closed archive that is gone from the disk serves nothing, also through
  // the cache of the last archive found; written again, it serves again.
  EXPECT_EQ(ServedFromArchive("Data/BasicData/Game.dat"), 1);
  EXPECT_EQ(ReleasePreloadedArchive(dir_.Text() + "Data.zark"), 0);  // closes idle archives
  std::filesystem::remove(dir_.Path() / "Data.zark");
  // Read twice, so the second read passes through whatever the first one left cached.
  EXPECT_EQ(ReadWhole("Data/BasicData/Game.dat"), "game data on disk");
  EXPECT_EQ(ReadWhole("Data/BasicData/Game.dat"), "game data on disk");
  dir_.Write("Data.zark", archive_);
  EXPECT_EQ(ReadWhole("Data/BasicData/Game.dat"), kGameDat);
}

// Handles 0 and 5 lack the layer's bits, and the two that carry them name no open stream. Every
// call returns -1 for all four.
TEST_F(ArchiveLayerTest, HandlesThatNameNothing) {
  const FileStreamFunctions& table = GetArchiveFileStreamFunctions();
  for (FileStreamHandle handle : {FileStreamHandle{0}, FileStreamHandle{5},
                                  kArchiveLayerHandleBits | 7, kArchiveLayerHandleBits | 99999}) {
    EXPECT_EQ(table.close(handle), -1);
    EXPECT_EQ(table.tell(handle), -1);
    EXPECT_EQ(table.seek(handle, 0, 0), -1);
    char byte;
    EXPECT_EQ(table.read(&byte, 1, 1, handle), -1);
    EXPECT_EQ(table.checkEnd(handle), -1);
    EXPECT_EQ(table.checkIdle(handle), -1);
    EXPECT_EQ(table.isInArchive(handle), -1);
  }
  // Even with a null record pointer, an unknown find handle gives -1.
  EXPECT_EQ(table.findNext(12345, nullptr), -1);
  EXPECT_EQ(table.findClose(12345), -1);

  // A closed handle names nothing either.
  const FileStreamHandle stream = table.open(u"Data/Picture/Title.png", 0, 0, 0);
  ASSERT_NE(stream, 0u);
  // A stream opened by this table carries all of kArchiveLayerHandleBits.
  EXPECT_EQ(stream & kArchiveLayerHandleBits, kArchiveLayerHandleBits);
  EXPECT_EQ(table.close(stream), 0);
  EXPECT_EQ(table.close(stream), -1);
}

TEST_F(ArchiveLayerTest, StreamsReadSeekAndTellLikePlainFiles) {
  const FileStreamFunctions& table = GetArchiveFileStreamFunctions();
  const FileStreamHandle stream = table.open(u"Data/BasicData/Game.dat", 0, 0, 0);
  ASSERT_NE(stream, 0u);
  std::string items(4 * 1000, '\0');
  // Reads are counted in items: 1000 items of 4 bytes fill all 4000 bytes and return 1000.
  EXPECT_EQ(table.read(items.data(), 4, 1000, stream), 1000);
  EXPECT_EQ(items, kGameDat.substr(0, 4000));
  // Origin 2 counts from the end, so 7 bytes remain. Asking for two 4-byte items then returns only
  // one.
  EXPECT_EQ(table.seek(stream, -7, 2), 0);
  EXPECT_EQ(table.tell(stream), static_cast<std::int64_t>(kGameDat.size() - 7));
  EXPECT_EQ(table.read(items.data(), 4, 2, stream), 1);  // whole items only
  // The short read does not set the end flag. Only the next read, which returns 0, sets it, and
  // checkEnd then reports -1.
  EXPECT_EQ(table.checkEnd(stream), 0);
  EXPECT_EQ(table.read(items.data(), 4, 2, stream), 0);
  EXPECT_EQ(table.checkEnd(stream), -1);
  EXPECT_EQ(table.checkIdle(stream), 1);
  // A negative item size is refused with -1.
  EXPECT_EQ(table.read(items.data(), -1, 2, stream), -1);
  EXPECT_EQ(table.close(stream), 0);
}

// A disk that gives the first bytes of a large read, then fails.
ssize_t FailLargeReadsPartWay(int fd, void* buffer, size_t count, off_t offset) {
  // Reads under 1000 bytes pass straight through. Large reads alternate: the first large call
  // returns only 100 bytes, and the next fails with EIO.
  if (count < 1000) return pread(fd, buffer, count, offset);
  static bool gave = false;
  gave = !gave;
  if (gave) return pread(fd, buffer, 100, offset);
  errno = EIO;
  return -1;
}

// A file the archive on disk does not give whole (the disk fails part way)
// is not read at all, as a plain file is not: neither empty nor cut.
TEST_F(ArchiveLayerTest, AnEntryTheDiskFailsToReadIsNotRead) {
  const std::string content = SampleArchiveContent(5000, 7);
  ArchiveWriterOptions options;
  options.keyText = ArchiveKeyTextForKind(11);
  options.keyScheme = 300;
  ArchiveWriter writer(options);
  // Added with no coding argument; the 5000 bytes pass the 1000-byte threshold of the hook.
  writer.AddFile("Big.dat", content);
  dir_.Write("Stored.zark", writer.Build());
  dir_.Write("Plain/Big.dat", content);
  // Read whole before the hook goes in, so any later failure comes from the hook alone.
  ASSERT_EQ(ReadWhole("Stored/Big.dat"), content);

  SetPlainFileSystemReadForTests(&FailLargeReadsPartWay);
  const auto plain = ReadWholeFileToMemory("Plain/Big.dat");
  const auto archived = ReadWholeFileToMemory("Stored/Big.dat");
  // Removed before any check, so every later read uses the real disk.
  SetPlainFileSystemReadForTests(nullptr);
  EXPECT_FALSE(plain.has_value());
  EXPECT_FALSE(archived.has_value()) << archived->size();
  // Once the hook is gone the entry reads whole again, so the failure left nothing behind.
  EXPECT_EQ(ReadWhole("Stored/Big.dat"), content);
}

TEST_F(ArchiveLayerTest, OpenFilesAreLimited) {
  (void)SetUseArchive(0);
  ASSERT_EQ(PreloadArchive(dir_.Text() + "Data.zark", 0), 0);  // no descriptor per stream
  const FileStreamFunctions& table = GetArchiveFileStreamFunctions();
  std::vector<FileStreamHandle> open;
  // Fills every slot the layer has from the preloaded archive, which is used even with archives
  // switched off.
  for (int i = 0; i < kArchiveLayerFileCount; ++i) {
    open.push_back(table.open(u"Data/Picture/Sub/a.png", 0, 0, 0));
    ASSERT_NE(open.back(), 0u) << i;
  }
  // With every slot taken, the next open returns 0.
  EXPECT_EQ(table.open(u"Data/Picture/Sub/a.png", 0, 0, 0), 0u);
  // Frees slot 100 so the next open can take it.
  EXPECT_EQ(table.close(open[100]), 0);
  const FileStreamHandle again = table.open(u"Data/Picture/Sub/a.png", 0, 0, 0);
  EXPECT_EQ(again, open[100]);  // the first empty entry
  for (std::size_t i = 0; i < open.size(); ++i) {
    // Skips 100, whose handle was handed out again and is closed on its own below.
    if (i != 100) {
      EXPECT_EQ(table.close(open[i]), 0);
    }
  }
  EXPECT_EQ(table.close(again), 0);
  EXPECT_EQ(CountOpenArchiveLayerFiles(), 0);
}

TEST_F(ArchiveLayerTest, EndClosesEverything) {
  const FileStreamFunctions& table = GetArchiveFileStreamFunctions();
  const FileStreamHandle fromArchive = table.open(u"Data/Picture/Title.png", 0, 0, 0);
  const FileStreamHandle fromDisk = table.open(u"Data/only-on-disk.txt", 0, 0, 0);
  ASSERT_NE(fromArchive, 0u);
  ASSERT_NE(fromDisk, 0u);
  // A stream from the archive and a stream from the disk each count as a layer file.
  EXPECT_EQ(CountOpenArchiveLayerFiles(), 2);
  EndArchiveLayer();
  EXPECT_EQ(CountOpenArchiveLayerFiles(), 0);
  EXPECT_EQ(CountLiveArchives(), 0);
  // Ending the layer leaves the archive stream's handle naming nothing.
  EXPECT_EQ(table.close(fromArchive), -1);
  // The layer starts again by itself.
  EXPECT_EQ(ReadWhole("Data/Picture/Title.png"), "title from the archive");
  EXPECT_EQ(CountLiveArchives(), 1);
  // The platform's end reaches the layer through its hook.
  ShutDownPlatform();
  EXPECT_EQ(CountLiveArchives(), 0);
}

}  // namespace
}  // namespace zark::test
