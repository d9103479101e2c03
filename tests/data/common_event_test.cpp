#include "data/common_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "tests/support/common_event_writer.h"

namespace {

using zark::test::ByteWriter;
using zark::test::CommonEventMarkers;
using zark::test::MakeCommand;
using zark::test::SampleCommonEvent;
using zark::test::StoredCommonEvent;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kWarning =
    "[Read Failure] Failed to read common event file. \nData version may be different. Download "
    "newest tools.\n";

Bytes Write(const StoredCommonEvent& event, bool utf8 = true) {
  ByteWriter out;
  zark::test::WriteCommonEvent(out, event, {utf8, 1});
  return out.Data();
}

struct ReadOutcome {
  bool ok;
  std::string boxes;  // message boxes of the headless run
  std::int32_t remaining;
};

ReadOutcome Read(const Bytes& bytes, CommonEvent& record, bool utf8 = true) {
  DataFileCursor cursor(bytes);
  cursor.SetUtf8(utf8);
  testing::internal::CaptureStderr();
  const bool ok = ReadCommonEvent(cursor, record);
  return {ok, testing::internal::GetCapturedStderr(), cursor.Remaining()};
}

class CommonEventTest : public testing::Test {
 protected:
  void SetUp() override { gLanguage = kLanguageEnglish; }
};

// A record with every block reads back every field, in both encodings.
TEST_F(CommonEventTest, RoundTripsEveryField) {
  EventCommand move = MakeCommand(201, {-1, 0}, {}, 1);
  move.route = MoveRoute();
  move.route->commands = {{3, {1, 2}, "x"}};
  StoredCommonEvent event =
      SampleCommonEvent(3, "共通イベント", {MakeCommand(101, {}, {"こんにちは"}), move});
  for (const bool utf8 : {true, false}) {
    CommonEvent read;
    const ReadOutcome outcome = Read(Write(event, utf8), read, utf8);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.boxes, "");
    EXPECT_EQ(outcome.remaining, 0);
    CommonEvent expected = event.record;
    expected.commands.back().arguments[0] = kEndOfCommandsCode;
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.id, 1003);  // the stored id; the list readers replace it
  }
}

// Each marker chain stores the blocks before its end marker; blocks a record
// lacks keep the values the record had, except block A, which is reset.
TEST_F(CommonEventTest, TheMarkerChainDecidesWhichBlocksAreRead) {
  const StoredCommonEvent stored = SampleCommonEvent(5, "chain");
  CommonEvent previous = SampleCommonEvent(8, "previous").record;
  const CommonEvent fresh;
  for (int blocks = 0; blocks <= 4; ++blocks) {
    StoredCommonEvent event = stored;
    event.markers = CommonEventMarkers(blocks);
    CommonEvent read = previous;
    const ReadOutcome outcome = Read(Write(event), read);
    ASSERT_TRUE(outcome.ok) << blocks;
    EXPECT_EQ(outcome.boxes, "");
    EXPECT_EQ(outcome.remaining, 0);
    const CommonEvent& from = event.record;
    EXPECT_EQ(read.name, "chain");
    EXPECT_EQ(read.textList, blocks >= 1 ? from.textList : fresh.textList) << blocks;
    EXPECT_EQ(read.kindBytes, blocks >= 1 ? from.kindBytes : fresh.kindBytes);
    EXPECT_EQ(read.textLists, blocks >= 1 ? from.textLists : fresh.textLists);
    EXPECT_EQ(read.numberLists, blocks >= 1 ? from.numberLists : fresh.numberLists);
    EXPECT_EQ(read.numbers, blocks >= 1 ? from.numbers : fresh.numbers);
    EXPECT_EQ(read.extraNumber, blocks >= 2 ? from.extraNumber : previous.extraNumber);
    EXPECT_EQ(read.slotTexts, blocks >= 2 ? from.slotTexts : previous.slotTexts);
    EXPECT_EQ(read.extraText1, blocks >= 3 ? from.extraText1 : previous.extraText1);
    EXPECT_EQ(read.extraText2, blocks >= 4 ? from.extraText2 : previous.extraText2);
    EXPECT_EQ(read.returnSlot, blocks >= 4 ? from.returnSlot : previous.returnSlot);
  }

  // 0x90 everywhere: block A, block B, then the end.
  StoredCommonEvent allNinety = stored;
  allNinety.markers = {0x90, 0x90, 0x90};
  CommonEvent read = previous;
  ASSERT_TRUE(Read(Write(allNinety), read).ok);
  EXPECT_EQ(read.slotTexts, stored.record.slotTexts);
  EXPECT_EQ(read.extraText1, previous.extraText1);
}

TEST_F(CommonEventTest, UnknownMarkersWarnAndZeroMarkersFail) {
  struct Case {
    std::vector<std::uint8_t> markers;
    bool ok;
    int warnings;
    int blocksRead;
  } cases[] = {
      {{0x95, 0x8F}, true, 1, 1},  // an unknown first marker still leads to block A
      {{0x90, 0x95}, true, 1, 1},  // an unknown second marker ends the record
      {{0x90, 0x90, 0x95}, true, 1, 2},
      {{0x90, 0x90, 0x91, 0x95}, true, 1, 3},
      {{0x90, 0x90, 0x91, 0x92, 0x95}, true, 1, 4},
      {{0x90, 0x90, 0x91, 0x92, 0x00}, true, 1, 4},  // a fifth marker of 0 only warns
      {{0x00}, false, 0, 0},
      {{0x90, 0x00}, false, 0, 1},
      {{0x90, 0x90, 0x00}, false, 0, 2},
      {{0x90, 0x90, 0x91, 0x00}, false, 0, 3},
  };
  const StoredCommonEvent stored = SampleCommonEvent(2, "markers");
  for (const Case& c : cases) {
    StoredCommonEvent event = stored;
    event.markers = c.markers;
    CommonEvent read;
    const ReadOutcome outcome = Read(Write(event), read);
    EXPECT_EQ(outcome.ok, c.ok) << c.markers.size();
    std::string warnings;
    for (int i = 0; i < c.warnings; ++i) warnings += kWarning;
    EXPECT_EQ(outcome.boxes, warnings) << c.markers.size();
    if (c.ok) {
      EXPECT_EQ(outcome.remaining, 0);
    }
    EXPECT_EQ(read.numbers == stored.record.numbers, c.blocksRead >= 1);
    EXPECT_EQ(read.slotTexts == stored.record.slotTexts, c.blocksRead >= 2);
    EXPECT_EQ(read.returnSlot == stored.record.returnSlot, c.blocksRead >= 4);
  }
}

// Block-A lists grow to the stored counts but never below their defaults,
// the kind bytes take the stored length, and the byte list never shrinks.
TEST_F(CommonEventTest, ListsGrowButKeepTheirLength) {
  StoredCommonEvent event = SampleCommonEvent(1, "lists");
  CommonEvent& record = event.record;
  record.textList = {"a", "b", "c"};
  record.kindBytes = {7, 7};
  record.textLists = {{"x"}, {}, {"y", "z"}};
  record.numberLists = std::vector<std::vector<std::int32_t>>(12, {4});
  record.numbers = {1, 2, 3, 4, 5, 6, 7};
  record.bytes.clear();
  record.noteText = "never written";

  CommonEvent read;
  read.bytes = {1, 2, 3, 4};
  read.noteText = "kept";
  ASSERT_TRUE(Read(Write(event), read).ok);
  EXPECT_EQ(read.textList,
            (std::vector<std::string>{"a", "b", "c", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(read.kindBytes, (std::vector<std::uint8_t>{7, 7}));
  ASSERT_EQ(read.textLists.size(), 10u);
  EXPECT_EQ(read.textLists[2], (std::vector<std::string>{"y", "z"}));
  EXPECT_EQ(read.numberLists, record.numberLists);
  EXPECT_EQ(read.numbers, record.numbers);
  EXPECT_EQ(read.bytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(read.noteText, "kept");

  record.bytes = {9};
  record.noteText = "note";
  ASSERT_TRUE(Read(Write(event), read).ok);
  EXPECT_EQ(read.bytes, (std::vector<std::uint8_t>{9, 2, 3, 4}));
  EXPECT_EQ(read.noteText, "note");
}

TEST_F(CommonEventTest, DamagedRecordsFail) {
  const StoredCommonEvent good = SampleCommonEvent(4, "good");
  const auto with = [&](auto change) {
    StoredCommonEvent event = good;
    change(event);
    return Write(event);
  };
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"start byte 0", with([](StoredCommonEvent& e) { e.startByte = 0; })},
      {"no commands", with([](StoredCommonEvent& e) { e.record.commands.clear(); })},
      {"a command without arguments",
       with([](StoredCommonEvent& e) { e.record.commands[0].arguments.clear(); })},
      {"a name of 512 bytes",
       with([](StoredCommonEvent& e) { e.record.name = std::string(512, 'n'); })},
      {"a slot text of 260 bytes",
       with([](StoredCommonEvent& e) { e.record.slotTexts[50] = std::string(260, 's'); })},
      {"an extra text of 2048 bytes",
       with([](StoredCommonEvent& e) { e.record.extraText2 = std::string(2048, 'e'); })},
      {"a list text of 512 bytes",
       with([](StoredCommonEvent& e) { e.record.textLists[3] = {std::string(512, 'l')}; })},
  };
  for (const Case& c : cases) {
    CommonEvent read;
    const ReadOutcome outcome = Read(c.bytes, read);
    EXPECT_FALSE(outcome.ok) << c.name;
    EXPECT_EQ(outcome.boxes, "") << c.name;
  }

  // The limits count the terminating zero: one byte less is read.
  StoredCommonEvent longest = good;
  longest.record.name = std::string(511, 'n');
  longest.record.slotTexts[50] = std::string(259, 's');
  longest.record.extraText1 = std::string(2047, 'e');
  CommonEvent read;
  ASSERT_TRUE(Read(Write(longest), read).ok);
  EXPECT_EQ(read.slotTexts[50].size(), 259u);

  // A text that fits as stored but not once converted to UTF-8 is cut at
  // the start of the character that would cross the limit: 255 half-width
  // katakana, one byte each in the code page and three in UTF-8, keep 170.
  longest.record.name.clear();
  for (int i = 0; i < 255; ++i) longest.record.name += "ｱ";
  const Bytes stored = Write(longest, false);
  ASSERT_TRUE(Read(stored, read, false).ok);
  EXPECT_EQ(read.name, longest.record.name.substr(0, 170 * 3));
  EXPECT_TRUE(Read(stored, read, true).ok);

  // Every shorter piece of a good record fails, and never reads past it.
  const Bytes whole = Write(good);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    CommonEvent partial;
    EXPECT_FALSE(Read(Bytes(whole.begin(), whole.begin() + size), partial).ok) << size;
  }
}

TEST_F(CommonEventTest, CountsThatTheDataCannotHoldFailBeforeAnythingIsAllocated) {
  // A block-A count patched to a huge or negative value, in each of its places.
  StoredCommonEvent event = SampleCommonEvent(6, "");
  event.record.commands = {MakeCommand(0)};
  event.record.bytes.clear();
  event.markers = {0x8F, 0x8F};
  event.record.textList.clear();
  event.record.kindBytes.clear();
  event.record.textLists.clear();
  event.record.numberLists.clear();
  event.record.numbers.clear();
  const Bytes base = Write(event);
  // Start, id, trigger, variable, value, two option bytes, name, count, the
  // command, byte count, marker: block A's five counts follow.
  const std::size_t blockA = 1 + 4 + 1 + 4 + 4 + 2 + 5 + 4 + 8 + 4 + 1;
  ASSERT_EQ(base.size(), blockA + 5 * 4 + 1);
  for (std::size_t count = 0; count < 5; ++count) {
    for (const std::int32_t value : {-1, 0x7FFFFFFF, 0x40000000}) {
      ByteWriter patched(base);
      patched.PatchInt32(blockA + 4 * count, value);
      CommonEvent read;
      EXPECT_FALSE(Read(patched.Data(), read).ok) << count << " " << value;
    }
  }
}

}  // namespace
