// The variable store's save part: the layout against a hand-written part,
// every table read back, the sizes a read keeps and takes, old versions and
// old text forms, and damaged parts.
#include "interpreter/variable_store_save.h"

#include <initializer_list>

#include "common/game_random.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/save_part_writer.h"
#include "tests/support/save_passes.h"

namespace {

using zark::test::InterpreterTest;
using zark::test::SavedVariableTables;
using zark::test::WriteVariableStoreSavePart;

// Three common events, groups of the sizes the test databases give.
SavedVariableTables FullTables() {
  // The saved random state; the test seeds the game random with the same 777 so that the written
  // bytes match the hand-written part.
  SavedVariableTables t;
  t.random = 777;
  // No self values on map 0; on map 1, three events holding two values, ten values of -5 and none.
  t.mapSelf = {{}, {{1, 2}, std::vector<std::int32_t>(10, -5), {}}};
  for (const int size : zark::test::kGroupSizes) {
    std::vector<std::int32_t> group;
    // Values start at -7, so negative numbers go through the layout as well.
    for (int i = 0; i < size; ++i) group.push_back(i * 1000 - 7);
    t.groups.push_back(group);
  }
  // A plain text, a multibyte one, an empty one and one holding a control-byte run.
  t.strings = {"a", "日本語", "", "\x01\x02\x0Bz"};
  for (int e = 0; e < 3; ++e) {
    std::vector<std::int32_t> slots;
    // Each of the three common events gets 100 slots, numbered e * 100 + s so that every slot
    // differs.
    for (int s = 0; s < 100; ++s) slots.push_back(e * 100 + s);
    t.commonValues.push_back(slots);
    t.commonStrings.push_back({"c" + std::to_string(e), "", "x", "y", "z"});
  }
  return t;
}

// Common values are copied into the store's existing slots for each entry, which take the 100 that
// FullTables gives.
VariableStore StoreOf(const SavedVariableTables& t) {
  VariableStore store;
  store.mapSelfValues = MapSelfValues(t.mapSelf);
  store.variableGroups = t.groups;
  store.stringVariables = t.strings;
  store.commonSelfValues.assign(t.commonValues.size(), {});
  for (std::size_t e = 0; e < t.commonValues.size(); ++e) {
    std::copy(t.commonValues[e].begin(), t.commonValues[e].end(),
              store.commonSelfValues[e].begin());
  }
  store.commonSelfStrings = t.commonStrings;
  return store;
}

// Common values are compared by copying them into a vector, since the store does not keep them as
// one.
void ExpectTables(const VariableStore& store, const SavedVariableTables& t) {
  EXPECT_EQ(store.mapSelfValues.ToNested(), t.mapSelf);
  EXPECT_EQ(store.variableGroups, t.groups);
  EXPECT_EQ(store.stringVariables, t.strings);
  ASSERT_EQ(store.commonSelfValues.size(), t.commonValues.size());
  for (std::size_t e = 0; e < t.commonValues.size(); ++e) {
    EXPECT_EQ(std::vector<std::int32_t>(store.commonSelfValues[e].begin(),
                                        store.commonSelfValues[e].end()),
              t.commonValues[e])
        << e;
  }
  EXPECT_EQ(store.commonSelfStrings, t.commonStrings);
}

// Runs the save in both passes and checks that the size the measuring pass reports equals the
// bytes written.
std::vector<std::uint8_t> Saved(const VariableStore& store) {
  SaveBuffer buffer;
  const zark::test::SavePasses passes =
      zark::test::WriteInBothSavePasses(buffer, [&] { SaveVariableStore(store, buffer); });
  EXPECT_EQ(passes.measured, static_cast<std::int32_t>(passes.bytes.size()));
  return passes.bytes;
}

struct ReadOutcome {
  bool ok = false;
  bool overrun = false;
  bool atEnd = false;
};

// Version 140, UTF-8 and no random restore by default. The outcome records the result, whether the
// buffer overran, and whether every byte was consumed.
ReadOutcome Read(VariableStore& store, const std::vector<std::uint8_t>& bytes,
                 std::int16_t version = 140, bool utf8 = true, bool restoreRandom = false) {
  SaveBuffer buffer;
  buffer.BeginRead(bytes, utf8, version);
  ReadOutcome outcome;
  outcome.ok = LoadVariableStore(store, buffer, restoreRandom);
  outcome.overrun = buffer.Overrun();
  outcome.atEnd = buffer.Remaining() == 0;
  return outcome;
}

// Four little-endian bytes for each value, so -1 gives FF FF FF FF and 1 gives 01 00 00 00.
std::vector<std::uint8_t> Ints(std::initializer_list<std::int32_t> values) {
  std::vector<std::uint8_t> bytes;
  for (const std::int32_t v : values) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  return bytes;
}

class VariableStoreSaveTest : public InterpreterTest {
 protected:
  void TearDown() override {
    // The old-version test sets the character set, so it is put back here.
    gCharacterSet = 0;
    InterpreterTest::TearDown();
  }
};

TEST_F(VariableStoreSaveTest, WritesTheLayoutAndReadsEveryTableBack) {
  const SavedVariableTables tables = FullTables();
  (void)GameRandom(kGameRandomSet, 777);
  const VariableStore store = StoreOf(tables);
  const std::vector<std::uint8_t> bytes = Saved(store);
  EXPECT_EQ(bytes, WriteVariableStoreSavePart(tables, 140));

  (void)GameRandom(kGameRandomSet, 5);
  VariableStore cached;
  const ReadOutcome outcome = Read(cached, bytes);
  EXPECT_TRUE(outcome.ok && outcome.atEnd);
  ExpectTables(cached, tables);
  EXPECT_EQ(GameRandom(kGameRandomRead), 5u) << "a cached read leaves the game's random state";

  VariableStore live;
  EXPECT_TRUE(Read(live, bytes, 140, true, true).ok);
  EXPECT_EQ(GameRandom(kGameRandomRead), 777u);
  // Written again, the read store gives the same bytes.
  EXPECT_EQ(Saved(cached), bytes);
}

TEST_F(VariableStoreSaveTest, ReadKeepsOrTakesTheSizesAsEachTableAsks) {
  SavedVariableTables file = FullTables();
  file.mapSelf.clear();
  file.groups[0].assign(500, 1);
  file.strings = {"only"};
  file.commonValues = {std::vector<std::int32_t>(3, 9)};  // a short entry
  file.commonStrings = {{"s"}};

  VariableStore store;
  // The store has map self values and the file has none, so the read empties them.
  store.mapSelfValues = MapSelfValues(MapSelfValues::Nested{{{4}}});
  // Group 0 keeps its 1000 entries: the file's first 500 are read, and the rest read as 0.
  store.variableGroups[0].assign(1000, 8);
  store.variableGroups[1].assign(50, 8);
  // Three strings against one in the file: the count stays at 3, and the extra strings are
  // cleared.
  store.stringVariables = {"a", "b", "c"};
  store.commonSelfValues[0].fill(6);
  store.commonSelfValues[2].fill(6);
  // Six texts on common event 2, which the file does not hold: the read keeps five, including
  // "kept", and drops the sixth.
  store.commonSelfStrings[2] = {"kept", "", "", "", "", "dropped"};
  ASSERT_TRUE(Read(store, WriteVariableStoreSavePart(file, 140)).ok);

  EXPECT_TRUE(store.mapSelfValues.Empty());
  ASSERT_EQ(store.variableGroups[0].size(), 1000u);
  EXPECT_EQ(store.variableGroups[0][499], 1);
  EXPECT_EQ(store.variableGroups[0][500], 0);
  EXPECT_EQ(store.variableGroups[1].size(), 50u) << "a group is never shrunk";
  EXPECT_EQ(store.variableGroups[1][2], 0);
  EXPECT_EQ(store.stringVariables, (std::vector<std::string>{"only", "", ""}));
  // The file's one common event with 3 slots: the rest of its 100 are 0.
  EXPECT_EQ(store.commonSelfValues[0][2], 9);
  EXPECT_EQ(store.commonSelfValues[0][3], 0);
  // The game's common events beyond the file's keep their entries.
  ASSERT_EQ(store.commonSelfValues.size(), 3u);
  EXPECT_EQ(store.commonSelfValues[2][99], 6);
  EXPECT_EQ(store.commonSelfValues[1][0], 0);
  EXPECT_EQ(store.commonSelfStrings[0], std::vector<std::string>{"s"});
  EXPECT_EQ(store.commonSelfStrings[1].size(), 5u);
  EXPECT_EQ(store.commonSelfStrings[2], (std::vector<std::string>{"kept", "", "", "", ""}));

  // A larger group and more common events than the game has grow the store;
  // slots beyond the 100th are read and dropped.
  file.groups[0].assign(2000, 2);
  file.commonValues.assign(5, std::vector<std::int32_t>(120, 4));
  file.commonValues[4][99] = 77;
  file.commonStrings.assign(5, {"t", "u"});
  ASSERT_TRUE(Read(store, WriteVariableStoreSavePart(file, 140)).ok);
  EXPECT_EQ(store.variableGroups[0].size(), 2000u);
  ASSERT_EQ(store.commonSelfValues.size(), 5u);
  EXPECT_EQ(store.commonSelfValues[4][99], 77);
  EXPECT_EQ(store.commonSelfStrings.size(), 5u);
}

TEST_F(VariableStoreSaveTest, LongTextsAreCutOnACharacterAndCodeBoundary) {
  VariableStore store;
  std::string kana;
  while (kana.size() < 40000) kana += "あ";
  // 31998 + 3 + 3 = 32004 bytes; the cut drops the whole code run instead of splitting it, while
  // 32000 plain bytes fit exactly.
  const std::string coded = std::string(31998, 'a') + "\x01\x05\x03xyz";
  store.stringVariables = {kana, coded, std::string(32000, 'b')};
  store.commonSelfStrings[0][0] = kana;
  VariableStore read;
  ASSERT_TRUE(Read(read, Saved(store)).ok);
  EXPECT_EQ(read.stringVariables[0], kana.substr(0, 31998));
  EXPECT_EQ(read.stringVariables[1], std::string(31998, 'a'));
  EXPECT_EQ(read.stringVariables[2], store.stringVariables[2]);
  EXPECT_EQ(read.commonSelfStrings[0][0], kana.substr(0, 31998));
}

TEST_F(VariableStoreSaveTest, OldVersionsReadShortLengthsAndOldCodes) {
  struct Row {
    std::int16_t version;
    bool utf8;
    std::string stored;
    std::string read;
  };
  // Versions 110 and 124 read the stored run with an added 0x02 byte; from 125 on, the run reads
  // as stored.
  const std::vector<Row> rows = {
      {110, true,
       "a\x01\x0B"
       "b",
       "a\x01\x02\x0B"
       "b"},
      {124, true,
       "a\x01\x0B"
       "b",
       "a\x01\x02\x0B"
       "b"},
      {125, true,
       "a\x01\x0B"
       "b",
       "a\x01\x0B"
       "b"},
      // An old-format file: Shift-JIS text with an old code, upgraded, then
      // converted with the code run kept.
      {110, false, "\x82\xA0\x01\x0B\x82\xA2", "あ\x01\x02\x0Bい"},
  };
  // The character set the non-UTF-8 row is read with.
  gCharacterSet = 0;
  for (const Row& row : rows) {
    SavedVariableTables file = FullTables();
    file.strings = {row.stored, "plain"};
    for (auto& strings : file.commonStrings) strings = {row.stored};
    VariableStore store;
    const ReadOutcome outcome =
        Read(store, WriteVariableStoreSavePart(file, row.version), row.version, row.utf8);
    EXPECT_TRUE(outcome.ok && outcome.atEnd) << row.version;
    EXPECT_EQ(store.stringVariables, (std::vector<std::string>{row.read, "plain"})) << row.version;
    EXPECT_EQ(store.commonSelfStrings[2], std::vector<std::string>{row.read}) << row.version;
    EXPECT_EQ(store.variableGroups, file.groups) << row.version;
  }
}

TEST_F(VariableStoreSaveTest, DamagedPartsFail) {
  const std::vector<std::uint8_t> whole = WriteVariableStoreSavePart(FullTables(), 140);
  struct Row {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // Refused counts leave the flag clear: the save is judged by what
    // follows them.
    bool overrun;
  };
  const auto join = [](std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // noMaps is a leading 1 and a map count of 0. oneGroup adds a group count of 1 and a group size
  // of 0, so the next value read is the string count.
  const std::vector<std::uint8_t> noMaps = Ints({1, 0});
  const std::vector<std::uint8_t> oneGroup = join(noMaps, Ints({1, 0}));
  // The count limits are 9999 groups and 10000 common events, and a count above either is refused
  // without reading on. A map count of 0x7FFFFFFF, or exactly 10000 common events, is accepted and
  // then runs out of bytes.
  const std::vector<Row> rows = {
      {"cut inside a text", std::vector<std::uint8_t>(whole.begin(), whole.end() - 3), true},
      {"negative map count", Ints({1, -1}), false},
      {"impossible map count", Ints({1, 0x7FFFFFFF}), true},
      {"negative event count", Ints({1, 1, -2}), false},
      {"group count above 9999", join(noMaps, Ints({10000})), false},
      {"negative group count", join(noMaps, Ints({-1})), false},
      {"negative group size", join(noMaps, Ints({1, -1})), false},
      {"negative string count", join(oneGroup, Ints({-1})), false},
      {"negative text length", join(oneGroup, Ints({1, -1})), false},
      {"common count above 10000", join(oneGroup, Ints({0, 10001})), false},
      {"negative common string count", join(oneGroup, Ints({0, 0, -1})), false},
      {"impossible common count", join(oneGroup, Ints({0, 10000})), true},
  };
  for (const Row& row : rows) {
    VariableStore store;
    const ReadOutcome outcome = Read(store, row.bytes);
    EXPECT_FALSE(outcome.ok) << row.what;
    EXPECT_EQ(outcome.overrun, row.overrun) << row.what;
    // A refused item is the last one read.
    if (!row.overrun) {
      EXPECT_TRUE(outcome.atEnd) << row.what;
    }
  }
  // No maps, one empty group, no strings, no common events and no common texts make a whole part
  // that reads.
  VariableStore store;
  EXPECT_TRUE(Read(store, join(oneGroup, Ints({0, 0, 0}))).ok);
}

}  // namespace
