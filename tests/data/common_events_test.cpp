/*
 * Checks the common event readers against files built by the test writer: whole CommonEvent.dat
 * bodies read through ReadCommonEventsBytes in every header form and encoding, and .common files
 * inserted into an existing list at an index. The fixture sends error reports into
 * gCommonEventReports and captures the message boxes printed on stderr. Each test can then tell a
 * silent failure, a broken-file box and a damaged-file report apart. Several tests also pin how
 * the list is sized and renumbered when a read stops part way, and that rejected input leaves it
 * untouched.
 */
#include "data/common_events.h"

#include <gtest/gtest.h>

#include "common/error_report.h"

#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/text_encoding.h"
#include "data/data_services.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::CommonEventFileContents;
using zark::test::CommonEventFileHeader;
using zark::test::MakeCommand;
using zark::test::SampleCommonEvent;
using zark::test::StoredCommonEvent;
using zark::test::WriteCommonEventFile;
using zark::test::WriteCommonFile;
using Bytes = std::vector<std::uint8_t>;

// First line of each error report raised while a test runs; SetUp clears it, so what it holds
// belongs to one test.
std::vector<std::string> gCommonEventReports;

class CommonEventFileTest : public testing::Test {
 protected:
  void SetUp() override {
    gCommonEventReports.clear();
    // The handler keeps only the first line; the damaged-body test checks that this line names the
    // file.
    SetErrorReportHandler([](std::string line1, std::string, std::string, bool) {
      gCommonEventReports.push_back(line1);
    });
    // The broken-file box texts compared below are the English ones.
    gLanguage = kLanguageEnglish;
  }
  void TearDown() override {
    SetErrorReportHandler(nullptr);
    // InsertsCommonFiles changes the game character set, and putting it back keeps later tests
    // from reading code-page text with a changed set.
    gCharacterSet = 1;
  }

  // ReadCommonEventsBytes with the message boxes it showed.
  DataFileReadResult Read(CommonEventList& list, const Bytes& bytes) {
    // Message boxes reach stderr, so capturing it around this one call leaves boxes_ holding
    // exactly the boxes this read showed, or an empty string when it showed none.
    testing::internal::CaptureStderr();
    DataFileReadResult result = ReadCommonEventsBytes(list, bytes, "CommonEvent.dat");
    boxes_ = testing::internal::GetCapturedStderr();
    return result;
  }

  std::string boxes_;
  zark::test::TempDir dir_;
};

// Three stored events: one with a text command, one with number arguments and one whose name is
// not ASCII, so the code-page runs have text to convert.
CommonEventFileContents ThreeEvents() {
  CommonEventFileContents contents;
  contents.events = {
      SampleCommonEvent(0, "Start", {MakeCommand(101, {}, {"始まり"})}),
      SampleCommonEvent(1, "Second", {MakeCommand(121, {2000000, 1, 0}, {}, 2)}),
      SampleCommonEvent(2, "名前"),
  };
  // Event 1 is written with these markers; the read test expects it back with a fresh record's
  // values in every extension field.
  contents.events[1].markers = zark::test::CommonEventMarkers(0);
  return contents;
}

// Every header form and both encodings; stored ids give way to the index.
TEST_F(CommonEventFileTest, ReadsEveryFormAndEncoding) {
  const CommonEventFileContents contents = ThreeEvents();
  // Three forms times two encodings gives six reads, each into a new list.
  for (const DataFileForm form :
       {DataFileForm::kPlain, DataFileForm::kProtected, DataFileForm::kScrambled}) {
    for (const bool utf8 : {true, false}) {
      CommonEventList list;
      const DataFileReadResult result =
          Read(list, WriteCommonEventFile(contents, CommonEventFileHeader(form, utf8)));
      ASSERT_TRUE(result.ok) << result.failure;
      EXPECT_EQ(result.utf8, utf8);
      // A good file shows no box.
      EXPECT_EQ(boxes_, "");
      ASSERT_EQ(list.size(), 3u);
      for (int i = 0; i < 3; ++i) {
        CommonEvent expected = contents.events[i].record;
        // The reader sets each record's id to its index, whatever id was stored.
        expected.id = i;
        // The reader leaves kEndOfCommandsCode in the first argument of each record's last
        // command, whatever the writer put there, so the expectation is patched the same way.
        expected.commands.back().arguments[0] = kEndOfCommandsCode;
        if (i == 1) {
          // No extension blocks: a fresh record's values.
          const CommonEvent fresh;
          expected.textList = fresh.textList;
          expected.kindBytes = fresh.kindBytes;
          expected.textLists = fresh.textLists;
          expected.numberLists = fresh.numberLists;
          expected.numbers = fresh.numbers;
          expected.extraNumber = fresh.extraNumber;
          expected.slotTexts = fresh.slotTexts;
          expected.extraText1 = fresh.extraText1;
          expected.extraText2 = fresh.extraText2;
          expected.returnSlot = fresh.returnSlot;
        }
        EXPECT_EQ(list[i], expected) << i;
      }
    }
  }
}

TEST_F(CommonEventFileTest, VersionAndEndBytes) {
  // Each case pairs a version byte with an end byte and says whether the read should succeed.
  struct Case {
    std::uint8_t version;
    std::uint8_t end;
    bool ok;
  } cases[] = {
      {0x8F, 0x8F, true},  {0x90, 0x90, true},  {0xC9, 0x90, true},
      {0xC9, 0xC9, false}, {0x91, 0x8F, false}, {0x00, 0x8F, false},
  };
  for (const Case& c : cases) {
    CommonEventFileContents contents = ThreeEvents();
    contents.versionByte = c.version;
    contents.endByte = c.end;
    CommonEventList list;
    const DataFileReadResult result = Read(list, WriteCommonEventFile(contents));
    EXPECT_EQ(result.ok, c.ok) << int{c.version} << " " << int{c.end};
    EXPECT_EQ(boxes_, "");  // a wrong version or end byte shows nothing
    // A rejected version byte stops the read before the list is sized. A rejected end byte (0xC9
    // with 0xC9) fails only after the three records are already in the list.
    EXPECT_EQ(list.size(), c.version == 0x91 || c.version == 0 ? 0u : 3u);
  }
}

// A failed record stops the read with the "Error" box; the list keeps the
// stored length, the records after it as they were.
TEST_F(CommonEventFileTest, AFailedRecordIsReportedAsABrokenFile) {
  CommonEventFileContents contents = ThreeEvents();
  // With no commands, record 1 cannot be read, so the read stops there.
  contents.events[1].record.commands.clear();
  CommonEventList list;
  // Five stale records with id 9 show which entries the failed read touched.
  list.assign(5, SampleCommonEvent(9, "old").record);
  const DataFileReadResult result = Read(list, WriteCommonEventFile(contents));
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.failure.find("common event 1"), std::string::npos) << result.failure;
  EXPECT_EQ(boxes_, "[Error] Exception : \"CommonEvent.dat\" is broken.\n");
  // The list is sized to the stored three before any record is read: record 0 is the new one,
  // record 1 is renumbered though it failed, and record 2 keeps its old name but gets id 2.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "Start");
  EXPECT_EQ(list[1].id, 1);
  EXPECT_EQ(list[2].name, "old");
  EXPECT_EQ(list[2].id, 2);

  // A record count the data cannot hold is a broken file too, and sizes nothing.
  for (const std::int32_t count : {-1, 4, 0x7FFFFFFF}) {
    zark::test::ByteWriter file(
        WriteCommonEventFile(ThreeEvents(), CommonEventFileHeader(DataFileForm::kPlain)));
    // Offset 11 of the plain-form file holds the stored record count; each case overwrites it.
    file.PatchInt32(11, count);
    CommonEventList untouched;
    EXPECT_FALSE(Read(untouched, file.Data()).ok) << count;
    EXPECT_EQ(boxes_, "[Error] Exception : \"CommonEvent.dat\" is broken.\n") << count;
    // A count of 4 is only required to fail; the other two counts must also leave the list
    // unsized.
    if (count != 4) {
      EXPECT_TRUE(untouched.empty());
    }
  }
}

// A file cut anywhere, even to nothing, fails and is reported as broken:
// the game must not end as if nothing were wrong.
TEST_F(CommonEventFileTest, EveryTruncationFailsCleanly) {
  const Bytes whole = WriteCommonEventFile(ThreeEvents());
  // Every prefix, from empty up to one byte short of the whole file.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    CommonEventList list;
    EXPECT_FALSE(Read(list, Bytes(whole.begin(), whole.begin() + size)).ok) << size;
    EXPECT_EQ(boxes_, "[Error] Exception : \"CommonEvent.dat\" is broken.\n") << size;
  }
}

TEST_F(CommonEventFileTest, LoadsFromTheDataFolderOrSaysItCannot) {
  dir_.Write("Data/BasicData/CommonEvent.dat",
             zark::test::AsText(WriteCommonEventFile(ThreeEvents())));
  CommonEventList list;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LoadCommonEvents(list, dir_.Text() + "Data/BasicData/CommonEvent.dat"));
  // A clean load prints nothing.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(list.size(), 3u);

  testing::internal::CaptureStderr();
  // A missing file shows the read-error box and returns false. The list from the first load stays
  // as it was, and no damaged-file report is raised.
  EXPECT_FALSE(LoadCommonEvents(list, dir_.Text() + "Missing/BasicData/CommonEvent.dat"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[Read Error] Failed to read Common event deta.\n");
  EXPECT_EQ(list.size(), 3u);
  EXPECT_TRUE(gCommonEventReports.empty());
}

TEST_F(CommonEventFileTest, ADamagedBodyIsSetAsideAndReported) {
  Bytes bytes = WriteCommonEventFile(ThreeEvents());
  bytes[40] ^= 0x40;  // a change the descrambling cannot undo
  dir_.Write("Data/BasicData/CommonEvent.dat", zark::test::AsText(bytes));
  CommonEventList list;
  testing::internal::CaptureStderr();
  const bool loaded = LoadCommonEvents(list, dir_.Text() + "Data/BasicData/CommonEvent.dat");
  // The boxes are captured only to keep them off the test output.
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(loaded);
  // The damaged file is moved aside: its old name reads as empty and its bytes sit under the
  // .broken name.
  EXPECT_EQ(dir_.Read("Data/BasicData/CommonEvent.dat"), "");
  EXPECT_EQ(dir_.Read("Data/BasicData/CommonEvent.dat.broken"), zark::test::AsText(bytes));
  // Exactly one damaged-file report, whose first line names the file.
  ASSERT_EQ(gCommonEventReports.size(), 1u);
  EXPECT_NE(gCommonEventReports[0].find("CommonEvent.dat"), std::string::npos)
      << gCommonEventReports[0];
}

TEST_F(CommonEventFileTest, EnsureAndResizeKeepIdsAsIndexes) {
  CommonEventList list;
  list.clear();
  // On an empty list Ensure adds one record with id 0. On a non-empty list it adds nothing, and
  // the kept name shows the first record was not replaced.
  EnsureCommonEventEntry(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, 0);
  list[0].name = "kept";
  EnsureCommonEventEntry(list);
  EXPECT_EQ(list.size(), 1u);
  // Growing keeps the existing records and numbers each new one by its index; shrinking to 2 drops
  // the tail.
  ResizeCommonEventList(list, 4);
  ASSERT_EQ(list.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list[i].id, i);
  EXPECT_EQ(list[0].name, "kept");
  ResizeCommonEventList(list, 2);
  EXPECT_EQ(list.size(), 2u);
}

// ".common" files: inserted in place from the first index, the list only
// growing, the texts in the encoding the magic names.
TEST_F(CommonEventFileTest, InsertsCommonFiles) {
  const std::vector<StoredCommonEvent> three = {
      SampleCommonEvent(0, "one"), SampleCommonEvent(1, "二"), SampleCommonEvent(2, "three")};
  dir_.Write("three.common", zark::test::AsText(WriteCommonFile(three)));
  CommonEventList list;
  // Five fresh records, then three stored events inserted from index 10: the list grows to 13, and
  // indexes 5 to 9 are filled with fresh records numbered by position.
  ResizeCommonEventList(list, 5);
  EXPECT_EQ(InsertCommonEventFile(list, dir_.Text() + "three.common", 10), 3);
  ASSERT_EQ(list.size(), 13u);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(list[i].id, i);
  // A gap record equals a default CommonEvent apart from its id.
  EXPECT_EQ(list[7], [] {
    CommonEvent fresh;
    fresh.id = 7;
    return fresh;
  }());
  // Stored event 1 lands at index 10 + 1 = 11.
  EXPECT_EQ(list[11].name, "二");

  // Into the middle of a longer list: it keeps its length, and blocks the
  // stored records lack keep the replaced records' values.
  std::vector<StoredCommonEvent> bare = {SampleCommonEvent(5, "bare")};
  // With markers 1 the record keeps the slotTexts that index 10 had from three[0], while numbers
  // comes from the new record.
  bare[0].markers = zark::test::CommonEventMarkers(1);
  EXPECT_EQ(InsertCommonEventBytes(list, WriteCommonFile(bare), 10).count, 1);
  EXPECT_EQ(list.size(), 13u);
  EXPECT_EQ(list[10].name, "bare");
  EXPECT_EQ(list[10].slotTexts, three[0].record.slotTexts);
  EXPECT_EQ(list[10].numbers, bare[0].record.numbers);

  // The magic decides the encoding, whatever the game's character set.
  gCharacterSet = 5;
  const std::vector<StoredCommonEvent> japanese = {SampleCommonEvent(3, "日本語の名前")};
  const CommonEventInsertResult utf8 =
      InsertCommonEventBytes(list, WriteCommonFile(japanese, {true, 5}), 0);
  // Each insert reports in utf8 the encoding its magic named, and both runs give back the same
  // UTF-8 name.
  EXPECT_EQ(utf8.count, 1);
  EXPECT_TRUE(utf8.utf8);
  EXPECT_EQ(list[0].name, "日本語の名前");
  gCharacterSet = 1;
  const CommonEventInsertResult codePage =
      InsertCommonEventBytes(list, WriteCommonFile(japanese, {false, 1}), 1);
  EXPECT_EQ(codePage.count, 1);
  EXPECT_FALSE(codePage.utf8);
  EXPECT_EQ(list[1].name, "日本語の名前");
}

TEST_F(CommonEventFileTest, UnreadableCommonFilesChangeNothing) {
  CommonEventList list;
  ResizeCommonEventList(list, 2);
  // Copy of the list, to show that each failed insert changes nothing.
  const CommonEventList before = list;
  zark::test::ByteWriter wrongMagic(WriteCommonFile({SampleCommonEvent(0, "x")}));
  // Each damaged copy spoils one field of a one-event file: the magic at offset 0, or the count at
  // offset 4.
  wrongMagic.PatchInt32(0, 0x30C386E);
  zark::test::ByteWriter hugeCount(WriteCommonFile({SampleCommonEvent(0, "x")}));
  hugeCount.PatchInt32(4, 0x10000000);
  zark::test::ByteWriter negativeCount(WriteCommonFile({SampleCommonEvent(0, "x")}));
  negativeCount.PatchInt32(4, -3);
  // Empty input is rejected the same way; every case returns -1 and leaves the list equal to the
  // copy.
  for (const Bytes& bytes : {wrongMagic.Data(), hugeCount.Data(), negativeCount.Data(), Bytes{}}) {
    EXPECT_EQ(InsertCommonEventBytes(list, bytes, 2).count, -1);
    EXPECT_EQ(list, before);
  }
  // Negative and very large insert indexes are rejected without touching the list.
  EXPECT_EQ(InsertCommonEventBytes(list, WriteCommonFile({SampleCommonEvent(0, "x")}), -1).count,
            -1);
  EXPECT_EQ(
      InsertCommonEventBytes(list, WriteCommonFile({SampleCommonEvent(0, "x")}), 0x7FFFFFFF).count,
      -1);
  EXPECT_EQ(list, before);
  // A file that cannot be opened also gives -1.
  EXPECT_EQ(InsertCommonEventFile(list, dir_.Text() + "missing.common", 0), -1);

  // A failed record stops the insert; the list is still grown and numbered.
  std::vector<StoredCommonEvent> broken = {SampleCommonEvent(0, "a"), SampleCommonEvent(1, "b"),
                                           SampleCommonEvent(2, "c")};
  // A start byte of 0 makes record 1 unreadable.
  broken[1].startByte = 0;
  const CommonEventInsertResult result = InsertCommonEventBytes(list, WriteCommonFile(broken), 2);
  // count stays at the stored 3 and failure is set. The list was already grown to 2 + 3 = 5 and
  // renumbered, so index 4 is a fresh record with id 4 and an empty name.
  EXPECT_EQ(result.count, 3);
  EXPECT_NE(result.failure, "");
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[2].name, "a");
  EXPECT_EQ(list[4].name, "");
  EXPECT_EQ(list[4].id, 4);
}

}  // namespace
