/*
 * Tests SaveBuffer in its three modes. A measure pass only advances the position to size the data.
 * BeginWrite with that size then provides measured plus kSaveBufferSpare zeroed bytes, and the
 * same writer calls must end at the measured position. Reads are little-endian and check each item
 * against the bytes left. On a shortfall they leave the target and position as they were and set
 * an overrun flag that fails every later read. Texts carry a length prefix of byte, int16, uint16
 * or int32 width that counts a terminating zero, and read as their bytes up to the first zero. Run
 * readers must match item-by-item reads, and over-long texts are cut on whole characters and
 * codes.
 */
#include "save_buffer/save_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A few items of every kind, written the way every part's writer runs.
void WriteSample(SaveBuffer& buffer) {
  buffer.WriteByte(0x19);
  buffer.WriteInt32(-2);
  // An empty text still stores its length, 1, and the terminating zero: 5 bytes with an int32
  // length.
  buffer.WriteText("");
  // Six UTF-8 bytes plus the zero give a stored length of 7.
  buffer.WriteText("名前");
  buffer.WriteInt32(0x12345678);
}

TEST(SaveBuffer, MeasureAndWritePassesEndAtTheSamePosition) {
  SaveBuffer buffer;
  buffer.BeginMeasure();
  WriteSample(buffer);
  const std::int32_t measured = buffer.Position();
  EXPECT_TRUE(buffer.Data().empty()) << "the measure pass stores nothing";
  // Byte 1, int32 4, empty text 4 + 1, then "名前" as 4 + 7, then int32 4: 25 bytes in all.
  EXPECT_EQ(measured, 1 + 4 + 5 + 4 + 7 + 4);

  buffer.BeginWrite(measured);
  WriteSample(buffer);
  EXPECT_EQ(buffer.Position(), measured);
  // The write pass holds the measured bytes plus the spare tail, whatever the writers touched.
  EXPECT_EQ(buffer.Size(), measured + kSaveBufferSpare);
  // Little-endian throughout: -2 is FE FF FF FF, and each text is its int32 length, its bytes and
  // a zero.
  const Bytes expected = {0x19, 0xFE, 0xFF, 0xFF, 0xFF, 1,    0,    0, 0,    0,    7,    0,   0,
                          0,    0xE5, 0x90, 0x8D, 0xE5, 0x89, 0x8D, 0, 0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(Bytes(buffer.Data().begin(), buffer.Data().begin() + measured), expected);
}

// A buffer used for a second save keeps its storage, never its bytes: the
// room a writer skips or claims is fresh in each write pass.
TEST(SaveBuffer, AReusedBufferStartsEachWritePassZeroedAndClaimsRoomInBothPasses) {
  SaveBuffer buffer;
  buffer.BeginWrite(8);
  // Fills the storage with 0xAA so that any old byte showing through in the later pass would be
  // seen.
  for (int i = 0; i < 8; ++i) buffer.WriteByte(0xAA);
  buffer.BeginMeasure();
  buffer.WriteByte(1);
  // In a measure pass Claim returns no room but still advances by 5. A negative claim returns none
  // and does not move, so 1 + 5 + 2 gives 8.
  EXPECT_EQ(buffer.Claim(5), nullptr) << "the measure pass stores nothing";
  EXPECT_EQ(buffer.Claim(-3), nullptr);
  buffer.Skip(2);
  EXPECT_EQ(buffer.Position(), 8);

  buffer.BeginWrite(8);
  buffer.WriteByte(1);
  std::uint8_t* const room = buffer.Claim(5);
  ASSERT_NE(room, nullptr);
  // The room starts right after the one byte already written, and the position moves past it to 6.
  EXPECT_EQ(room, buffer.MutableData().data() + 1);
  EXPECT_EQ(buffer.Position(), 6);
  room[0] = 7;
  room[4] = 9;
  // A zero-length claim gives a pointer to the current position without moving it.
  EXPECT_EQ(buffer.Claim(0), buffer.MutableData().data() + 6);
  buffer.Skip(2);
  // Past the buffer's end the room grows, like any item's.
  std::uint8_t* const beyond = buffer.Claim(kSaveBufferSpare + 4);
  ASSERT_NE(beyond, nullptr);
  beyond[kSaveBufferSpare + 3] = 5;
  EXPECT_EQ(buffer.Position(), 8 + kSaveBufferSpare + 4);
  // Only the writer's own bytes show (1, then 7 and 9 in the claimed room); the skipped and
  // unfilled bytes read as zero, not 0xAA.
  EXPECT_EQ(Bytes(buffer.Data().begin(), buffer.Data().begin() + 8),
            (Bytes{1, 7, 0, 0, 0, 9, 0, 0}));
}

// Whatever a write pass leaves unstored reads as zero, however the pass
// leaves it and however the data is taken, in a buffer whose storage is
// full of the last pass's bytes. Bytes stored before a seek back stay.
TEST(SaveBuffer, AReusedBufferShowsNoByteOfTheLastPassWhereverAPassLeavesRoom) {
  constexpr std::int32_t kMeasured = 12;
  struct Case {
    const char* what;
    std::function<void(SaveBuffer&)> write;
    Bytes expected;  // the first kMeasured bytes; the spare after them is zero
  };
  const std::vector<Case> cases = {
      {"nothing at all", [](SaveBuffer&) {}, Bytes(kMeasured, 0)},
      {"a skip between items",
       [](SaveBuffer& b) {
         b.WriteByte(1);
         b.Skip(3);
         b.WriteInt32(0x05040302);
       },
       {1, 0, 0, 0, 2, 3, 4, 5, 0, 0, 0, 0}},
      {"room filled by its writer",
       [](SaveBuffer& b) {
         // ClaimToFill hands back four bytes for the writer to fill; the next byte, 9, follows at
         // offset 4.
         std::uint8_t* const room = b.ClaimToFill(4);
         for (std::uint8_t i = 0; i < 4; ++i) room[i] = static_cast<std::uint8_t>(7 + i);
         b.WriteByte(9);
       },
       {7, 8, 9, 10, 9, 0, 0, 0, 0, 0, 0, 0}},
      {"a seek forward over a gap",
       [](SaveBuffer& b) {
         b.WriteByte(1);
         b.Seek(6);
         b.WriteByte(2);
       },
       {1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}},
      {"a seek back, a skip over stored bytes and a skip past them",
       [](SaveBuffer& b) {
         // 1 to 4 land at 0–3. Seeking to 1 and skipping 2 reaches 3 and keeps 2 and 3; 9 replaces
         // 4, the skip of 3 leaves 4–6 zero, and 8 lands at 7.
         b.WriteInt32(0x04030201);
         b.Seek(1);
         b.Skip(2);
         b.WriteByte(9);
         b.Skip(3);
         b.WriteByte(8);
       },
       {1, 2, 3, 9, 0, 0, 0, 8, 0, 0, 0, 0}},
      {"a seek back into room not reached",
       [](SaveBuffer& b) {
         // 5 lands at 8 first; after the seek back, 6 lands at 2, and the bytes never written stay
         // zero on both sides.
         b.Seek(8);
         b.WriteByte(5);
         b.Seek(2);
         b.WriteByte(6);
       },
       {0, 0, 6, 0, 0, 0, 0, 0, 5, 0, 0, 0}},
  };
  // The three ways the data can be taken out of a buffer, each of which must show the same zeroed
  // storage.
  enum class Take { kData, kMutableData, kTakeData };
  for (const Case& c : cases) {
    for (const Take take : {Take::kData, Take::kMutableData, Take::kTakeData}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", taken " << static_cast<int>(take));
      SaveBuffer buffer;
      buffer.BeginWrite(300);
      // Fills all 300 + spare bytes so the smaller pass after it reuses storage that holds nothing
      // but 0xAA.
      for (int i = 0; i < 300 + kSaveBufferSpare; ++i) buffer.WriteByte(0xAA);
      buffer.BeginMeasure();
      EXPECT_TRUE(buffer.Data().empty()) << "the measure pass shows no stored byte";
      buffer.BeginWrite(kMeasured);
      c.write(buffer);
      Bytes data;
      if (take == Take::kData) {
        data.assign(buffer.Data().begin(), buffer.Data().end());
      } else if (take == Take::kMutableData) {
        data.assign(buffer.MutableData().begin(), buffer.MutableData().end());
      } else {
        data = buffer.TakeData();
      }
      // Whichever way it is taken, the data is exactly measured plus spare, not the larger old
      // storage.
      ASSERT_EQ(data.size(), static_cast<std::size_t>(kMeasured + kSaveBufferSpare));
      EXPECT_EQ(Bytes(data.begin(), data.begin() + kMeasured), c.expected);
      EXPECT_EQ(Bytes(data.begin() + kMeasured, data.end()), Bytes(kSaveBufferSpare, 0));
    }
  }
  // A measure pass hands over its storage with none of its old bytes.
  SaveBuffer buffer;
  buffer.BeginWrite(4);
  buffer.WriteInt32(-1);
  buffer.BeginMeasure();
  // TakeData after a measure pass gives nothing, not the storage left by the earlier write.
  EXPECT_TRUE(buffer.TakeData().empty());
}

TEST(SaveBuffer, ReadsBackWhatWasWritten) {
  SaveBuffer buffer;
  // A write pass measured at 0 still grows as items are written, so only the first Position()
  // bytes are the data.
  buffer.BeginWrite(0);
  WriteSample(buffer);
  const Bytes written(buffer.Data().begin(), buffer.Data().begin() + buffer.Position());
  buffer.BeginRead(written, true, 140);
  std::uint8_t marker = 0;
  std::int32_t a = 0, b = 0;
  std::string empty = "x", name;
  ASSERT_TRUE(buffer.ReadByte(marker));
  ASSERT_TRUE(buffer.ReadInt32(a));
  ASSERT_TRUE(buffer.ReadText(empty));
  ASSERT_TRUE(buffer.ReadText(name));
  ASSERT_TRUE(buffer.ReadInt32(b));
  EXPECT_EQ(marker, 0x19);
  EXPECT_EQ(a, -2);
  EXPECT_EQ(empty, "");
  EXPECT_EQ(name, "名前");
  EXPECT_EQ(b, 0x12345678);
  // The item reads consume the data exactly, with no bytes left and no overrun.
  EXPECT_EQ(buffer.Position(), buffer.Size()) << "the last item ends exactly at the end";
  EXPECT_FALSE(buffer.Overrun());
}

// A text is its stored bytes up to the first zero, whatever its length, where
// its zero lies, how near the data's end it ends and what the text read over
// held.
TEST(SaveBuffer, TextsOfEveryLengthReadUpToTheirFirstZero) {
  std::vector<std::string> stored = {"", std::string(1, '\0'),
                                     "名前\x01\x03"
                                     "ab",
                                     "é"};
  // For lengths 1 to 40: each text once with no zero and once with a zero at each place, covering
  // reads of every width and alignment.
  for (std::size_t n = 1; n <= 40; ++n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    stored.push_back(text);                         // no zero at all
    for (std::size_t zero = 0; zero < n; ++zero) {  // a zero at every place
      std::string cut = text;
      cut[zero] = '\0';
      stored.push_back(cut);
    }
  }
  // The long texts need two length bytes. The second one also has bytes after its zero that must
  // not be read as text.
  stored.push_back(std::string(5000, 'x') + '\0');
  stored.push_back(std::string(3000, 'y') + '\0' + "after");
  for (const std::string& bytes : stored) {
    // The expected text is everything before the first zero, or the whole of it when find gives
    // npos.
    const std::string expected = bytes.substr(0, bytes.find('\0'));
    // The text alone, then followed by 16 bytes of 0xFF: a word read past
    // it must not be taken for its bytes.
    for (const std::size_t after : {std::size_t{0}, std::size_t{16}}) {
      // Builds a little-endian int32 length; two bytes are enough because no stored text here
      // reaches 65536 bytes.
      Bytes data = {static_cast<std::uint8_t>(bytes.size()),
                    static_cast<std::uint8_t>(bytes.size() >> 8), 0, 0};
      data.insert(data.end(), bytes.begin(), bytes.end());
      data.insert(data.end(), after, 0xFF);
      SaveBuffer buffer;
      // Read over a text longer, shorter or as long as it.
      for (const char* before : {"old text in its place", "", "ab", "sixteen bytes..."}) {
        buffer.BeginRead(data, true, 140);
        std::string read = before;
        ASSERT_TRUE(buffer.ReadText(read)) << bytes.size();
        EXPECT_EQ(read, expected) << bytes.size() << " after " << after << " over " << before;
        // The position always moves past the whole stored length, even when the zero comes early.
        EXPECT_EQ(buffer.Position(), static_cast<std::int32_t>(4 + bytes.size()));
      }
      // Appended to a list, the same text, read to the same place.
      SaveBuffer onto;
      onto.BeginRead(data, true, 140);
      std::vector<std::string> texts = {"before"};
      ASSERT_TRUE(onto.ReadTextOnto(texts)) << bytes.size();
      EXPECT_EQ(texts, (std::vector<std::string>{"before", expected})) << bytes.size();
      // ReadTextOnto appends the same text, leaving what is already in the list alone, and stops
      // at the same place.
      EXPECT_EQ(onto.Position(), buffer.Position());
    }
  }
}

TEST(SaveBuffer, AReadPastTheEndSetsTheOverrunFlagAndEveryLaterReadFails) {
  SaveBuffer buffer;
  const Bytes three = {1, 2, 3};
  buffer.BeginRead(three, true, 140);
  std::int32_t value = 77;
  EXPECT_FALSE(buffer.ReadInt32(value));
  EXPECT_TRUE(buffer.Overrun());
  // A failed read leaves the target unchanged and the position at 0; it does not consume the three
  // bytes.
  EXPECT_EQ(value, 77);
  EXPECT_EQ(buffer.Position(), 0);
  std::uint8_t byte = 0;
  EXPECT_FALSE(buffer.ReadByte(byte)) << "the flag is sticky";
}

TEST(SaveBuffer, RunsOfInt32AreStoredAsSingleItemsAndReadWholeOrNotAtAll) {
  const std::vector<std::int32_t> values = {1, -2, 0x01020304};
  SaveBuffer buffer;
  buffer.BeginMeasure();
  buffer.WriteInt32s(values);
  // Three int32 items, 4 bytes each: 12.
  EXPECT_EQ(buffer.Position(), 12);
  buffer.BeginWrite(12);
  buffer.WriteInt32s(values);
  const Bytes expected = {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1};
  EXPECT_EQ(Bytes(buffer.Data().begin(), buffer.Data().begin() + 12), expected);

  buffer.BeginRead(expected, true, 140);
  std::vector<std::int32_t> read(3);
  ASSERT_TRUE(buffer.ReadInt32s(read));
  EXPECT_EQ(read, values);
  buffer.BeginRead(Bytes(expected.begin(), expected.end() - 1), true, 140);
  std::vector<std::int32_t> untouched(3, 9);
  // One byte short of three items: nothing is read and the target keeps its 9s.
  EXPECT_FALSE(buffer.ReadInt32s(untouched));
  EXPECT_TRUE(buffer.Overrun());
  EXPECT_EQ(untouched, std::vector<std::int32_t>(3, 9));
  EXPECT_EQ(buffer.Position(), 0);
}

// Runs of every length up to past the inline copies' widths, read whole
// against the same items read one at a time, from the start of the data
// and ending at its last byte, into a list whose neighbours stay as they were.
TEST(SaveBuffer, RunsOfInt32OfEveryLengthReadAsTheirItemsOneByOne) {
  for (std::size_t count = 0; count <= 40; ++count) {
    // A lead of 3 starts the run at an unaligned offset.
    for (const std::size_t lead : {std::size_t{0}, std::size_t{3}}) {
      Bytes data(lead, 0xAB);
      for (std::size_t i = 0; i < count * 4; ++i) {
        // The byte pattern depends on both the index and the count, so items read out of order or
        // misaligned would not match.
        data.push_back(static_cast<std::uint8_t>(i * 37 + count));
      }
      SaveBuffer plain;
      plain.BeginRead(data, true, 140);
      plain.Seek(static_cast<std::int32_t>(lead));
      // Sentinels of -7 on both sides of the run must survive, proving the run writes only its own
      // slots.
      std::vector<std::int32_t> expected(count + 2, -7);
      for (std::size_t i = 0; i < count; ++i) ASSERT_TRUE(plain.ReadInt32(expected[i + 1]));

      SaveBuffer buffer;
      buffer.BeginRead(data, true, 140);
      buffer.Seek(static_cast<std::int32_t>(lead));
      std::vector<std::int32_t> read(count + 2, -7);
      ASSERT_TRUE(buffer.ReadInt32s(std::span(read).subspan(1, count))) << count;
      EXPECT_EQ(read, expected) << count << " after " << lead;
      // Each run ends exactly at the data's last byte.
      EXPECT_EQ(buffer.Position(), static_cast<std::int32_t>(data.size()));
    }
  }
}

// Stand-ins for a code-page conversion and an upgrade of old text codes:
// a text that goes through either reads differently from its bytes.
std::string MarkConverted(std::string_view stored) { return "converted:" + std::string(stored); }
std::string MarkUpgraded(std::string_view stored) { return std::string(stored) + "+"; }

// A run of texts read at once gives what ReadText gives text by text: the
// same texts, position, item width and overrun flag, wherever the run stops
// (a long, negative or missing length, too few bytes after a text, a text
// that is converted or upgraded) and whatever the texts held before.
TEST(SaveBuffer, ARunOfShortTextsReadsAsEachTextAlone) {
  // Builds one stored text: a little-endian int32 length followed by the given bytes, which may
  // disagree with that length.
  const auto text = [](std::int32_t length, std::string_view bytes) {
    Bytes data;
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    data.insert(data.end(), bytes.begin(), bytes.end());
    return data;
  };
  const auto join = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  using namespace std::string_view_literals;
  // First run: texts of 1 to 17 bytes, with zeros inside and without, then 0xFF bytes. Second: a
  // negative length partway through. Third: an empty text, one with no zero, and UTF-8 bytes.
  const Bytes runs[] = {
      join({text(1, "\0"sv), text(2, "a\0"sv), text(7, "ab\0def\0"sv),
            text(16, "fifteen letters\0"sv), text(16, "sixteen letters!"sv),
            text(17, "seventeen letters"sv), text(4, "abc\0"sv), Bytes(16, 0xFF)}),
      join({text(3, "ab\0"sv), text(-1, ""), text(3, "cd\0"sv), Bytes(20, 0)}),
      join({text(0, ""), text(2, "\x01\x02"sv), text(5, "\xE5\x90\x8D\0\0"sv)}),
  };
  // The read settings: the UTF-8 flag and version passed to BeginRead, and the upgrade function
  // applied to texts.
  struct Mode {
    const char* what;
    bool utf8;
    std::int16_t version;
    SaveTextUpgrade upgrade;
  };
  const Mode modes[] = {
      {"UTF-8", true, 140, nullptr},
      {"UTF-8, upgrade not due", true, 140, &MarkUpgraded},
      {"UTF-8, old codes", true, 124, &MarkUpgraded},
      {"code page", false, 140, nullptr},
  };
  // Nine slots holding empty, long and mixed old texts, so leftover bytes from an old text would
  // show.
  const std::vector<std::string> befores[] = {
      std::vector<std::string>(9),
      std::vector<std::string>(9, "an old text longer than any here"),
      {"ab", "sixteen bytes...", "", "x", "", "abcdefgh", "1234", "", "y"},
  };
  // The decoder is set through a free function, not on a buffer, and is cleared at the end so
  // later tests read without it.
  SetSaveTextDecoder(&MarkConverted);
  for (const Bytes& whole : runs) {
    // Every prefix of each run, so the run reader is tried on every stopping point.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
      const Bytes bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
      for (const Mode& mode : modes) {
        for (const std::vector<std::string>& before : befores) {
          SCOPED_TRACE(testing::Message()
                       << mode.what << ", cut " << cut << " of " << whole.size());
          SaveBuffer plain;
          plain.BeginRead(bytes, mode.utf8, mode.version);
          std::vector<std::string> plainTexts = before;
          std::size_t plainRead = 0;
          // The reference: ReadText one text at a time until one fails or the slots run out.
          while (plainRead < plainTexts.size() &&
                 plain.ReadText(plainTexts[plainRead], SaveTextLength::kInt32, mode.upgrade)) {
            ++plainRead;
          }

          SaveBuffer run;
          run.BeginRead(bytes, mode.utf8, mode.version);
          std::vector<std::string> runTexts = before;
          std::size_t runRead = run.ReadShortTextsOver(runTexts, mode.upgrade);
          // The run reader may stop earlier than ReadText, but never later; ReadText then finishes
          // the rest.
          ASSERT_LE(runRead, plainRead);
          while (runRead < runTexts.size() &&
                 run.ReadText(runTexts[runRead], SaveTextLength::kInt32, mode.upgrade)) {
            ++runRead;
          }
          // After that the two buffers must agree in everything: count, texts, position, item
          // width and overrun flag.
          EXPECT_EQ(runRead, plainRead);
          EXPECT_EQ(runTexts, plainTexts);
          EXPECT_EQ(run.Position(), plain.Position());
          EXPECT_EQ(run.ItemWidth(), plain.ItemWidth());
          EXPECT_EQ(run.Overrun(), plain.Overrun());
        }
      }
    }
  }
  SetSaveTextDecoder(nullptr);
}

TEST(SaveBuffer, TextLengthsThatCannotBeRightOverrun) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Lengths that cannot be met: longer than the bytes left, negative, 0x7FFFFFFF, or a length with
  // only two of its four bytes.
  const Case cases[] = {
      {"length past the end", {5, 0, 0, 0, 'a', 'b'}},
      {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
      {"huge length", {0xFF, 0xFF, 0xFF, 0x7F}},
      {"length cut short", {1, 0}},
  };
  for (const Case& c : cases) {
    SaveBuffer buffer;
    buffer.BeginRead(c.bytes, true, 140);
    std::string text = "kept";
    EXPECT_FALSE(buffer.ReadText(text)) << c.what;
    EXPECT_TRUE(buffer.Overrun()) << c.what;
    // A failed text read leaves the old text in place.
    EXPECT_EQ(text, "kept") << c.what;
    SaveBuffer onto;
    onto.BeginRead(c.bytes, true, 140);
    std::vector<std::string> texts = {"kept"};
    EXPECT_FALSE(onto.ReadTextOnto(texts)) << c.what;
    EXPECT_TRUE(onto.Overrun()) << c.what;
    EXPECT_EQ(texts, std::vector<std::string>{"kept"}) << c.what;
    // ReadTextOnto must fail in the same way and stop at the same position, adding nothing to the
    // list.
    EXPECT_EQ(onto.Position(), buffer.Position()) << c.what;
  }
}

}  // namespace

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every item kind once, with the bytes it must give.
struct ItemCase {
  // A label, a writer of one item, a reader that checks the value read back, and the exact bytes
  // the writer must produce.
  const char* what;
  void (*write)(SaveBuffer&);
  bool (*readBack)(SaveBuffer&);
  Bytes bytes;
};

const ItemCase kItems[] = {
    {"byte",
     [](SaveBuffer& b) { b.WriteByte(0xAB); },
     [](SaveBuffer& b) {
       std::uint8_t v = 0;
       return b.ReadByte(v) && v == 0xAB;
     },
     {0xAB}},
    {"int16",
     [](SaveBuffer& b) { b.WriteInt16(-2); },
     [](SaveBuffer& b) {
       std::int16_t v = 0;
       return b.ReadInt16(v) && v == -2;
     },
     {0xFE, 0xFF}},
    {"uint16",
     [](SaveBuffer& b) { b.WriteUint16(0xFFFE); },
     [](SaveBuffer& b) {
       std::uint16_t v = 0;
       return b.ReadUint16(v) && v == 0xFFFE;
     },
     {0xFE, 0xFF}},
    {"int32",
     [](SaveBuffer& b) { b.WriteInt32(-300); },
     [](SaveBuffer& b) {
       std::int32_t v = 0;
       return b.ReadInt32(v) && v == -300;
     },
     {0xD4, 0xFE, 0xFF, 0xFF}},
    {"real -2.75",
     [](SaveBuffer& b) { b.WriteReal(-2.75); },
     [](SaveBuffer& b) {
       double v = 0;
       // WriteReal stores a truncated int32: -2.75 becomes -2, stored as FE FF FF FF.
       return b.ReadReal(v) && v == -2.0;
     },
     {0xFE, 0xFF, 0xFF, 0xFF}},
    {"real 2.75",
     [](SaveBuffer& b) { b.WriteReal(2.75); },
     [](SaveBuffer& b) {
       float v = 0;
       return b.ReadReal(v) && v == 2.0f;
     },
     {2, 0, 0, 0}},
    {"real out of range",
     [](SaveBuffer& b) { b.WriteReal(1e12); },
     [](SaveBuffer& b) {
       double v = 0;
       // 1e12 is beyond int32, so it is stored as the int32 maximum, 7F FF FF FF, and reads back
       // as 2147483647.
       return b.ReadReal(v) && v == 2147483647.0;
     },
     {0xFF, 0xFF, 0xFF, 0x7F}},
    {"float bits",
     [](SaveBuffer& b) { b.WriteFloatBits(0.5f); },
     [](SaveBuffer& b) {
       float v = 0;
       // WriteFloatBits stores the float's own IEEE 754 bits, so 0.5f reads back exactly.
       return b.ReadFloatBits(v) && v == 0.5f;
     },
     {0, 0, 0, 0x3F}},
    {"text, byte length",
     [](SaveBuffer& b) { b.WriteText("ab", SaveTextLength::kByte); },
     [](SaveBuffer& b) {
       std::string v;
       // The length counts the terminating zero: "ab" is stored as 3, 'a', 'b', 0.
       return b.ReadText(v, SaveTextLength::kByte) && v == "ab";
     },
     {3, 'a', 'b', 0}},
    {"text, int16 length",
     [](SaveBuffer& b) { b.WriteText("ab", SaveTextLength::kInt16); },
     [](SaveBuffer& b) {
       std::string v;
       return b.ReadText(v, SaveTextLength::kInt16) && v == "ab";
     },
     {3, 0, 'a', 'b', 0}},
    {"text, uint16 length",
     [](SaveBuffer& b) { b.WriteText("", SaveTextLength::kUint16); },
     [](SaveBuffer& b) {
       std::string v = "x";
       // An empty text with a uint16 length is stored as length 1 and a zero, and reading it
       // clears "x".
       return b.ReadText(v, SaveTextLength::kUint16) && v.empty();
     },
     {1, 0, 0}},
    {"text, int32 length",
     [](SaveBuffer& b) { b.WriteText("ab"); },
     [](SaveBuffer& b) {
       std::string v;
       return b.ReadText(v) && v == "ab";
     },
     {3, 0, 0, 0, 'a', 'b', 0}},
};

TEST(SaveBufferItems, EveryKindRoundTripsInBothPassesAndEndsAtTheEnd) {
  for (const ItemCase& item : kItems) {
    SCOPED_TRACE(item.what);
    SaveBuffer buffer;
    buffer.BeginMeasure();
    item.write(buffer);
    const std::int32_t measured = buffer.Position();
    buffer.BeginWrite(measured);
    item.write(buffer);
    // Both passes must reach the same position for each item kind.
    ASSERT_EQ(buffer.Position(), measured);
    const Bytes written(buffer.Data().begin(), buffer.Data().begin() + measured);
    EXPECT_EQ(written, item.bytes);

    buffer.BeginRead(written, true, 140);
    EXPECT_TRUE(item.readBack(buffer));
    EXPECT_EQ(buffer.Position(), buffer.Size());
    EXPECT_FALSE(buffer.Overrun());

    const Bytes shorter(written.begin(), written.end() - 1);
    buffer.BeginRead(shorter, true, 140);
    // Every item kind must fail with the overrun flag set when one byte of it is missing.
    EXPECT_FALSE(item.readBack(buffer)) << "one byte short";
    EXPECT_TRUE(buffer.Overrun());
  }
}

TEST(SaveBufferItems, TextsTooLongForTheirLengthAreCutOnACharacterAndCodeBoundary) {
  // "あ" is three bytes; a text-code run (byte 1, length 4, three more bytes)
  // straddles the int16 limit.
  std::string text;
  while (text.size() < 32764) text += "\xE3\x81\x82";  // 32766 bytes: fits exactly
  // 32766 is divisible by 3, so this keeps the whole text.
  const std::string exact = text.substr(0, 32766 - 32766 % 3);
  // The code run starts at 32763 and ends at 32768, beyond the 32766 limit, so the cut falls
  // before the whole run.
  std::string withRun = exact.substr(0, 32763) + std::string("\x01\x04\x10\x20\x30", 5) + "tail";
  struct Case {
    std::string text;
    SaveTextLength length;
    std::size_t kept;
  };
  // Limits per length width: 32766 for int16, 65534 for uint16 and 254 for a byte. For the
  // three-byte characters the cut is 32766, and for the code run it is 32763.
  const Case cases[] = {
      {std::string(40000, 'a'), SaveTextLength::kInt16, 32766},
      {std::string(70000, 'a'), SaveTextLength::kUint16, 65534},
      {std::string(300, 'a'), SaveTextLength::kByte, 254},
      {text + "\xE3\x81\x82", SaveTextLength::kInt16, 32766 - 32766 % 3},
      {withRun, SaveTextLength::kInt16, 32763},
  };
  for (const Case& c : cases) {
    SaveBuffer buffer;
    buffer.BeginWrite(0);
    buffer.WriteText(c.text, c.length);
    const Bytes written(buffer.Data().begin(), buffer.Data().begin() + buffer.Position());
    buffer.BeginRead(written, true, 140);
    std::string read;
    ASSERT_TRUE(buffer.ReadText(read, c.length)) << c.kept;
    EXPECT_EQ(read, c.text.substr(0, c.kept));
    EXPECT_EQ(buffer.Position(), buffer.Size());
  }
  // The same cut for an owner's own limit (a string variable's 32000 bytes).
  std::string variable;
  while (variable.size() < 40000) variable += "\xE3\x81\x82";
  // 32000 falls inside a character: 10666 whole three-byte characters give 31998.
  EXPECT_EQ(CutSaveText(variable, 32000).size(), 31998u);
  // The four bytes starting at 31999 would end at 32003, so the cut leaves out all of them and
  // keeps the 31999 'a's.
  EXPECT_EQ(CutSaveText(std::string(31999, 'a') + "\x01\x03\x05\x06", 32000).size(), 31999u);
}

TEST(SaveBufferItems, ImpossibleCountsAndNegativeLengthsFailWithoutReading) {
  struct Case {
    const char* what;
    Bytes bytes;
    SaveTextLength length;
  };
  const Case texts[] = {
      {"negative int16 length", {0xFF, 0xFF, 'a'}, SaveTextLength::kInt16},
      {"uint16 length past the end", {0xFF, 0xFF, 'a'}, SaveTextLength::kUint16},
      {"byte length past the end", {9, 'a'}, SaveTextLength::kByte},
  };
  for (const Case& c : texts) {
    SaveBuffer buffer;
    buffer.BeginRead(c.bytes, true, 140);
    std::string text = "kept";
    EXPECT_FALSE(buffer.ReadText(text, c.length)) << c.what;
    EXPECT_TRUE(buffer.Overrun()) << c.what;
    EXPECT_EQ(text, "kept") << c.what;
  }
  SaveBuffer buffer;
  const Bytes counts = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4};
  buffer.BeginRead(counts, true, 140);
  std::int32_t count = -5;
  // A count of 0x7FFFFFFF at least one byte each cannot fit in the 4 bytes left, so ReadCount
  // fails and leaves count as it was.
  EXPECT_FALSE(buffer.ReadCount(count, 1)) << "more items than bytes left";
  EXPECT_EQ(count, -5);
  buffer.BeginRead(counts, true, 140);
  EXPECT_FALSE(buffer.CheckCount(-1, 4));
  buffer.BeginRead(counts, true, 140);
  // With 8 bytes left, two 4-byte items fit but three (12 bytes) do not, and a negative count
  // never fits.
  EXPECT_TRUE(buffer.CheckCount(2, 4));
  EXPECT_FALSE(buffer.CheckCount(3, 4));
}

}  // namespace
