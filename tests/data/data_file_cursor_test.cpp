/*
 * Checks DataFileCursor, which holds a data file's bytes, reads its header for a given layout and
 * kind letter, reads little-endian numbers, counts and texts from the body, and verifies a closing
 * checksum. The files come from the test writer in every layout, form and encoding. The order of
 * calls is loading (LoadFile or the byte constructor), then ReadHeader, the field reads and
 * finally VerifyChecksum. A failed read is sticky, and every later read gives zeros. Only a failed
 * checksum raises the damage report counted in gDamageReports.
 */
#include "data/data_file_cursor.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "common/error_report.h"
#include "common/text_encoding.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::ByteWriter;
using zark::test::DataFileHeaderOptions;
using zark::test::TempDir;
using zark::test::WriteDataFile;
using Bytes = std::vector<std::uint8_t>;

// Number of error reports raised; only a failed checksum is expected to raise one.
int gDamageReports = 0;

class DataFileCursorTest : public testing::Test {
 protected:
  void SetUp() override {
    gDamageReports = 0;
    SetErrorReportHandler([](std::string, std::string, std::string, bool) { ++gDamageReports; });
  }
  void TearDown() override {
    SetErrorReportHandler(nullptr);
    // One test switches the character set between reads, and resetting it keeps later code-page
    // texts converting with set 1.
    gCharacterSet = 1;
  }
};

// A small body: an int32, an int16, a byte and a text.
Bytes SampleBody() {
  ByteWriter body;
  body.Int32(-123456);
  body.Int16(-2);
  body.Byte(0xAB);
  body.Text("日本語");
  return body.Data();
}

// Reads the sample fields back in writing order, then checks that the cursor did not fail and
// stopped exactly at the end of the body.
void ExpectSampleFields(DataFileCursor& cursor) {
  EXPECT_EQ(cursor.ReadInt32(), -123456);
  EXPECT_EQ(cursor.ReadInt16(), -2);
  EXPECT_EQ(cursor.ReadByte(), 0xAB);
  EXPECT_EQ(cursor.ReadText(100), "日本語");
  EXPECT_FALSE(cursor.Failed()) << cursor.FailureText();
  EXPECT_EQ(cursor.Remaining(), 0);
}

TEST_F(DataFileCursorTest, ReadsEveryLayoutAndFormBack) {
  struct Case {
    DataFileLayout layout;
    DataFileForm form;
    char kind;
    bool utf8;
    std::array<std::uint8_t, 3> keys;
  } cases[] = {
      {DataFileLayout::kCommon, DataFileForm::kPlain, 'M', true, {0, 0, 0}},
      {DataFileLayout::kCommon, DataFileForm::kPlain, 'C', false, {5, 0, 0}},
      {DataFileLayout::kCommon, DataFileForm::kProtected, 'M', true, {1, 2, 3}},
      {DataFileLayout::kCommon, DataFileForm::kScrambled, 'C', true, {200, 100, 50}},
      {DataFileLayout::kCommon, DataFileForm::kScrambled, 'M', true, {0, 0, 0}},
      {DataFileLayout::kGameDat, DataFileForm::kPlain, 'M', true, {9, 9, 9}},
      {DataFileLayout::kGameDat, DataFileForm::kProtected, 'M', false, {4, 0, 6}},
      {DataFileLayout::kGameDat, DataFileForm::kScrambled, 'M', true, {1, 1, 1}},
      {DataFileLayout::kMap, DataFileForm::kPlain, 'M', true, {7, 8, 9}},
      {DataFileLayout::kMap, DataFileForm::kScrambled, 'M', false, {255, 128, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.layout) << "/" << static_cast<int>(c.form));
    // The protected block holds 0xEE, 0xFF, so protected forms should report a size of 2 with 0xEE
    // first.
    DataFileHeaderOptions written{c.layout, c.kind, c.form, c.keys, c.utf8, {0xEE, 0xFF}};
    Bytes body = SampleBody();
    // For code-page cases the body is rebuilt with the same fields and the text converted with
    // GameLocale, so ReadText has code-page bytes to convert back.
    if (!c.utf8) body = {};  // the text below is written in the code page
    ByteWriter plainBody(body);
    if (!c.utf8) {
      plainBody.Int32(-123456);
      plainBody.Int16(-2);
      plainBody.Byte(0xAB);
      plainBody.Text(Utf8ToCodePage("日本語", GameLocale()));
    }
    DataFileCursor cursor(WriteDataFile(written, plainBody.Data()));
    DataFileHeader header;
    ASSERT_TRUE(cursor.ReadHeader(c.layout, c.kind, "", header));
    EXPECT_EQ(header.form, c.form);
    EXPECT_EQ(header.utf8, c.utf8);
    EXPECT_EQ(cursor.IsUtf8(), c.utf8);
    // Plain kGameDat files are not checked for keys; every other case must give back the keys it
    // was written with.
    if (!(c.layout == DataFileLayout::kGameDat && c.form == DataFileForm::kPlain)) {
      EXPECT_EQ(header.keys, c.keys);
    }
    if (c.form == DataFileForm::kProtected) {
      EXPECT_EQ(header.protectedSize, 2);
      EXPECT_EQ(cursor.Bytes()[header.protectedStart], 0xEE);
    }
    // Scrambled and protected bodies must read back the same fields as plain ones.
    ExpectSampleFields(cursor);
    // Nothing is damaged, so the check passes in every case and no report is raised.
    EXPECT_TRUE(cursor.VerifyChecksum(header, ""));
  }
  EXPECT_EQ(gDamageReports, 0);
}

TEST_F(DataFileCursorTest, AnotherKindLetterIsNotThePlainForm) {
  const DataFileHeaderOptions written{
      DataFileLayout::kCommon, 'C', DataFileForm::kPlain, {}, true, {}};
  DataFileCursor cursor(WriteDataFile(written, SampleBody()));
  DataFileHeader header;
  // The file says 'C' where 'M' is asked for, and the header is then taken as the scrambled form,
  // not as an error.
  ASSERT_TRUE(cursor.ReadHeader(DataFileLayout::kCommon, 'M', "", header));
  EXPECT_EQ(header.form, DataFileForm::kScrambled);
  // With its key bytes all 0 the body reads unchanged all the same.
  ExpectSampleFields(cursor);
}

TEST_F(DataFileCursorTest, EmptyProtectedBlockTakesNineBytes) {
  const DataFileHeaderOptions written{
      DataFileLayout::kCommon, 'M', DataFileForm::kProtected, {3, 4, 5}, true, {}};
  DataFileCursor cursor(WriteDataFile(written, SampleBody()));
  DataFileHeader header;
  ASSERT_TRUE(cursor.ReadHeader(DataFileLayout::kCommon, 'M', "", header));
  // Position 19 after the header includes the nine bytes of the empty block.
  EXPECT_EQ(cursor.Position(), 19);
  EXPECT_EQ(header.protectedSize, 0);
}

TEST_F(DataFileCursorTest, HeadersThatCannotBeReadFail) {
  DataFileHeader header;
  // Nine bytes are too few for a common header and 19 too few for a map header, so both reads
  // fail.
  DataFileCursor shortFile(Bytes(9, 0));
  EXPECT_FALSE(shortFile.ReadHeader(DataFileLayout::kCommon, 'M', "", header));
  EXPECT_TRUE(shortFile.Failed());
  DataFileCursor shortMap(Bytes(19, 0));
  EXPECT_FALSE(shortMap.ReadHeader(DataFileLayout::kMap, 'M', "", header));

  // A protected block whose count runs past the end.
  DataFileHeaderOptions written{
      DataFileLayout::kCommon, 'M', DataFileForm::kProtected, {}, true, {}};
  written.protectedData = Bytes(40, 1);
  Bytes file = WriteDataFile(written, {});
  // Cutting one byte leaves the block's count promising more than remains, and the failure text
  // says so.
  file.resize(file.size() - 1);
  DataFileCursor cut(file);
  EXPECT_FALSE(cut.ReadHeader(DataFileLayout::kCommon, 'M', "", header));
  EXPECT_NE(cut.FailureText(), "");
}

TEST_F(DataFileCursorTest, ReadsPastTheEndGiveZerosAndStayFailed) {
  DataFileCursor cursor(Bytes{1, 2, 3});
  // Bytes 1 and 2 read as 0x0201. The second read needs two bytes where one remains, so it gives
  // 0, fails and leaves the position at 2.
  EXPECT_EQ(cursor.ReadInt16(), 0x0201);
  EXPECT_EQ(cursor.ReadInt16(), 0);
  EXPECT_TRUE(cursor.Failed());
  EXPECT_EQ(cursor.Position(), 2);
  // Sticky: even the byte that is there reads as 0 now.
  EXPECT_EQ(cursor.ReadByte(), 0);
  EXPECT_EQ(cursor.ReadInt32(), 0);
  EXPECT_EQ(cursor.ReadText(10), "");
  EXPECT_EQ(cursor.ByteAt(0), 0);

  DataFileCursor offsets(Bytes{1, 2, 3});
  // ByteAt reads by offset: offset 2 is the last byte, and offset 3 is past the end and fails the
  // cursor.
  EXPECT_EQ(offsets.ByteAt(2), 3);
  EXPECT_EQ(offsets.ByteAt(3), 0);
  EXPECT_TRUE(offsets.Failed());
  DataFileCursor seek(Bytes{1, 2, 3});
  // Seeking to the size is allowed; a negative position fails.
  seek.Seek(3);
  EXPECT_FALSE(seek.Failed());
  seek.Seek(-1);
  EXPECT_TRUE(seek.Failed());
}

TEST_F(DataFileCursorTest, CountsTheDataCannotHoldFail) {
  struct Case {
    std::int32_t count;
    std::int32_t itemSize;
    bool ok;
  } cases[] = {{2, 4, true}, {3, 4, false}, {-1, 1, false}, {0x7FFFFFFF, 1, false}, {8, 1, true}};
  // Each count is checked against the 8 bytes after it. Two items of 4 fit, three of 4 need 12 and
  // fail, eight of 1 fit, and a negative or huge count fails; a failed count reads as 0.
  for (const Case& c : cases) {
    ByteWriter bytes;
    bytes.Int32(c.count);
    bytes.Bytes(Bytes(8, 0));
    DataFileCursor cursor(bytes.Data());
    EXPECT_EQ(cursor.ReadCount(c.itemSize), c.ok ? c.count : 0) << c.count;
    EXPECT_EQ(cursor.Failed(), !c.ok) << c.count;
  }
}

TEST_F(DataFileCursorTest, TextsAreCutAtTheirFirstZeroAndHeldToTheLimit) {
  struct Case {
    Bytes stored;  // after the length
    std::int32_t length;
    std::int32_t limit;
    std::string expected;
    bool ok;
  } cases[] = {
      {{0}, 1, 512, "", true},
      {{'a', 'b', 0, 'c', 0}, 5, 512, "ab", true},
      {{'a', 'b', 'c'}, 3, 512, "abc", true},  // no zero at all
      {{}, 0, 512, "", true},                  // a malformed length 0 reads as empty
      {{'a', 'b', 0}, 3, 3, "ab", true},
      {{'a', 'b', 'c', 0}, 4, 3, "", false},  // over the reader's limit
      {{'a', 0}, -2, 512, "", false},
      {{'a', 0}, 3, 512, "", false},  // past the end
  };
  // The limit holds the stored length with its zero: a limit of 3 takes a, b, 0 but refuses a
  // length of 4. A failed text reads as empty.
  for (const Case& c : cases) {
    ByteWriter bytes;
    bytes.Int32(c.length);
    bytes.Bytes(c.stored);
    DataFileCursor cursor(bytes.Data());
    EXPECT_EQ(cursor.ReadText(c.limit), c.expected) << c.length;
    EXPECT_EQ(cursor.Failed(), !c.ok) << c.length;
  }
}

TEST_F(DataFileCursorTest, TextsOfCodePageFilesAreConvertedWithTheGameCharacterSet) {
  const DataFileHeaderOptions written{
      DataFileLayout::kCommon, 'M', DataFileForm::kPlain, {}, false, {}};
  ByteWriter body;
  body.Text("\x93\xFA\x96\x7B");  // 日本 in Shift-JIS
  body.Text("\xC7\xD1");          // 한 in the Korean code page
  gCharacterSet = 1;
  DataFileCursor cursor(WriteDataFile(written, body.Data()));
  DataFileHeader header;
  ASSERT_TRUE(cursor.ReadHeader(DataFileLayout::kCommon, 'M', "", header));
  EXPECT_EQ(cursor.ReadText(512), "日本");
  // Changing gCharacterSet between reads changes how the next text converts, so the set in force
  // at each ReadText is the one used.
  gCharacterSet = 2;
  EXPECT_EQ(cursor.ReadText(512), "한");
}

// The closing check covers the body up to the last field read and runs only
// when a key byte is set.
TEST_F(DataFileCursorTest, ChecksTheSumOfWhatWasReadWhenKeysAreSet) {
  TempDir dir;
  struct Case {
    DataFileForm form;
    std::array<std::uint8_t, 3> keys;
    bool damage;
    bool ok;
  } cases[] = {
      {DataFileForm::kPlain, {0, 0, 0}, true, true},   // no keys, no check
      {DataFileForm::kPlain, {0, 0, 1}, true, false},  // plain, but a key: checked
      {DataFileForm::kPlain, {0, 0, 1}, false, true},
      {DataFileForm::kScrambled, {0, 0, 0}, true, true},
      {DataFileForm::kScrambled, {1, 2, 3}, true, false},
      {DataFileForm::kProtected, {1, 2, 3}, true, false},
  };
  for (const Case& c : cases) {
    gDamageReports = 0;
    const DataFileHeaderOptions written{DataFileLayout::kCommon, 'M', c.form, c.keys, true, {}};
    Bytes file = WriteDataFile(written, SampleBody());
    if (c.damage) file[2] ^= 0x40;  // the check byte
    dir.Write("a.dat", zark::test::AsText(file));
    DataFileCursor cursor(file);
    DataFileHeader header;
    ASSERT_TRUE(cursor.ReadHeader(DataFileLayout::kCommon, 'M', dir.Text() + "a.dat", header));
    ExpectSampleFields(cursor);
    // A failed check returns false, raises one report and renames the file to a.dat.broken.
    // Removing the renamed file lets the next case start clean.
    EXPECT_EQ(cursor.VerifyChecksum(header, dir.Text() + "a.dat"), c.ok);
    EXPECT_EQ(gDamageReports, c.ok ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists(dir.Path() / "a.dat.broken"), !c.ok);
    std::filesystem::remove(dir.Path() / "a.dat.broken");
  }
}

TEST_F(DataFileCursorTest, BytesAfterTheLastFieldAreNotChecked) {
  ByteWriter body;
  body.Int32(42);
  const DataFileHeaderOptions written{
      DataFileLayout::kCommon, 'M', DataFileForm::kScrambled, {1, 2, 3}, true, {}};
  Bytes file = WriteDataFile(written, body.Data());
  file.push_back(0x55);  // outside the writer's sum
  DataFileCursor cursor(file);
  DataFileHeader header;
  ASSERT_TRUE(cursor.ReadHeader(DataFileLayout::kCommon, 'M', "", header));
  EXPECT_EQ(cursor.ReadInt32(), 42);
  // One byte is left unread, yet the check passes, since only the bytes up to the last field read
  // are summed.
  EXPECT_EQ(cursor.Remaining(), 1);
  EXPECT_TRUE(cursor.VerifyChecksum(header, ""));
  EXPECT_EQ(gDamageReports, 0);
}

// However many bytes follow the last field read (none, a few, more than a
// vector's width), only the body up to it is summed, in every form with keys.
TEST_F(DataFileCursorTest, TheCheckSumsTheBodyUpToTheLastFieldWhateverFollows) {
  for (const DataFileForm form :
       {DataFileForm::kPlain, DataFileForm::kScrambled, DataFileForm::kProtected}) {
    for (const std::size_t tail : {0, 1, 15, 16, 33}) {
      for (const bool damage : {false, true}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(form) << " " << tail << " " << damage);
        gDamageReports = 0;
        const DataFileHeaderOptions written{
            DataFileLayout::kCommon, 'M', form, {7, 8, 9}, true, {}};
        Bytes file = WriteDataFile(written, SampleBody());
        // Filler bytes after the body must not change the result; the damaged cases flip the check
        // byte instead.
        file.insert(file.end(), tail, 0xC3);
        if (damage) file[2] ^= 0x01;  // the check byte
        DataFileCursor cursor(file);
        DataFileHeader header;
        ASSERT_TRUE(cursor.ReadHeader(DataFileLayout::kCommon, 'M', "", header));
        cursor.ReadInt32();
        cursor.ReadInt16();
        cursor.ReadByte();
        EXPECT_EQ(cursor.ReadText(100), "日本語");
        EXPECT_EQ(cursor.VerifyChecksum(header, ""), !damage);
        EXPECT_EQ(gDamageReports, damage ? 1 : 0);
      }
    }
  }
}

TEST_F(DataFileCursorTest, ATruncatedBodyFailsWithoutACheckOrARename) {
  TempDir dir;
  const DataFileHeaderOptions written{
      DataFileLayout::kCommon, 'M', DataFileForm::kScrambled, {1, 2, 3}, true, {}};
  Bytes file = WriteDataFile(written, SampleBody());
  // Cutting three bytes ends the file inside the text.
  file.resize(file.size() - 3);
  dir.Write("a.dat", zark::test::AsText(file));
  DataFileCursor cursor;
  ASSERT_TRUE(cursor.LoadFile(dir.Text() + "a.dat"));
  DataFileHeader header;
  ASSERT_TRUE(cursor.ReadHeader(DataFileLayout::kCommon, 'M', dir.Text() + "a.dat", header));
  cursor.ReadInt32();
  cursor.ReadInt16();
  cursor.ReadByte();
  // The text cannot be read. The check then fails without a report, and the file keeps its name
  // and its bytes.
  EXPECT_EQ(cursor.ReadText(100), "");
  EXPECT_TRUE(cursor.Failed());
  EXPECT_FALSE(cursor.VerifyChecksum(header, dir.Text() + "a.dat"));
  EXPECT_EQ(gDamageReports, 0);
  EXPECT_EQ(dir.Read("a.dat"), zark::test::AsText(file));
}

TEST_F(DataFileCursorTest, LoadFileReadsThroughTheFileLayer) {
  TempDir dir;
  dir.Write("Data/BasicData/x.dat", "abc");
  DataFileCursor cursor;
  EXPECT_FALSE(cursor.LoadFile(dir.Text() + "Data/BasicData/missing.dat"));
  // Backslashes and a different letter case still find the file written with slashes.
  ASSERT_TRUE(cursor.LoadFile(dir.Text() + "data\\basicdata\\X.DAT"));  // a Windows path
  EXPECT_EQ(cursor.Size(), 3);
  EXPECT_EQ(cursor.ReadByte(), 'a');
  // Release drops the bytes and resets the position.
  cursor.Release();
  EXPECT_EQ(cursor.Size(), 0);
  EXPECT_EQ(cursor.Position(), 0);
}

// Cursors that load one file after another reuse the room of the files
// before: each sees exactly its own bytes, shorter or longer, and a file
// that cannot be read leaves none behind.
TEST_F(DataFileCursorTest, FilesLoadedOneAfterAnotherHoldOnlyTheirOwnBytes) {
  TempDir dir;
  const std::vector<std::string> contents = {std::string(5000, 'a'), "bc", "", "defgh",
                                             std::string(9000, 'i')};
  for (std::size_t i = 0; i < contents.size(); ++i) {
    dir.Write("f" + std::to_string(i), contents[i]);
  }
  DataFileCursor reused;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const std::string path = dir.Text() + "f" + std::to_string(i);
    DataFileCursor fresh;
    // The reused and the fresh cursor must agree on each file, whether it is longer or shorter
    // than the one before.
    for (DataFileCursor* cursor : {&reused, &fresh}) {
      ASSERT_TRUE(cursor->LoadFile(path)) << i;
      const std::span<const std::uint8_t> bytes = cursor->Bytes();
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), contents[i]) << i;
      EXPECT_EQ(cursor->Position(), 0);
      EXPECT_FALSE(cursor->Failed());
    }
    // A failed load leaves the reused cursor empty. Loading the file again means the next file is
    // loaded over a filled buffer.
    EXPECT_FALSE(reused.LoadFile(path + ".missing"));
    EXPECT_EQ(reused.Size(), 0);
    ASSERT_TRUE(reused.LoadFile(path));
  }
}

}  // namespace
