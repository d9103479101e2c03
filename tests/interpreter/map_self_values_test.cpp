// The map events' self variables, kept in one block per map, against the
// nested lists they were kept in before (grown by resizing): the same
// values read, the same bytes saved, the same state after every load, cut
// or whole.
#include "interpreter/map_self_values.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "common/game_random.h"
#include "interpreter/variable_store.h"
#include "interpreter/variable_store_save.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/save_part_writer.h"
#include "tests/support/save_passes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Nested = MapSelfValues::Nested;
using zark::test::InterpreterTest;
using zark::test::SavedVariableTables;
using zark::test::WriteVariableStoreSavePart;

// The nested lists' own write and read.
void NestedWrite(Nested& maps, std::size_t m, std::size_t e, std::size_t s, std::int32_t value) {
  if (maps.size() <= m) maps.resize(m + 1);
  if (maps[m].size() <= e) maps[m].resize(e + 1);
  if (maps[m][e].size() <= s) maps[m][e].resize(s + 1, 0);
  maps[m][e][s] = value;
}

std::int32_t NestedRead(const Nested& maps, std::size_t m, std::size_t e, std::size_t s) {
  if (m >= maps.size() || e >= maps[m].size() || s >= maps[m][e].size()) return 0;
  return maps[m][e][s];
}

// The nested lists' reader of the part's map self variables (after the
// random state): each list resized as its count is read; a failure stops
// it where it is.
void NestedLoad(Nested& maps, const Bytes& bytes) {
  std::size_t at = 4;
  const auto left = [&] {
    return static_cast<std::int64_t>(bytes.size()) - static_cast<std::int64_t>(at);
  };
  const auto int32 = [&](std::int32_t& value) {
    if (left() < 4) return false;
    value = static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                      static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    at += 4;
    return true;
  };
  std::int32_t mapCount = 0;
  if (!int32(mapCount) || mapCount < 0 || mapCount * std::int64_t{4} > left()) return;
  maps.resize(static_cast<std::size_t>(mapCount));
  for (auto& events : maps) {
    std::int32_t eventCount = 0;
    if (!int32(eventCount) || eventCount < 0 || eventCount > left()) return;
    events.resize(static_cast<std::size_t>(eventCount));
    for (auto& slots : events) {
      if (left() < 1) return;
      const std::uint8_t slotCount = bytes[at++];
      if (slotCount * std::int64_t{4} > left()) return;
      slots.resize(slotCount);
      for (std::int32_t& value : slots) (void)int32(value);
    }
  }
}

SavedVariableTables TablesWith(const Nested& mapSelf) {
  SavedVariableTables t;
  t.random = 31;
  t.mapSelf = mapSelf;
  for (const int size : zark::test::kGroupSizes) {
    t.groups.push_back(std::vector<std::int32_t>(static_cast<std::size_t>(size), 3));
  }
  t.strings = {"a"};
  t.commonValues.assign(3, std::vector<std::int32_t>(100, 2));
  t.commonStrings.assign(3, std::vector<std::string>(5));
  return t;
}

bool Load(VariableStore& store, const Bytes& bytes) {
  SaveBuffer buffer;
  buffer.BeginRead(bytes, true, 140);
  return LoadVariableStore(store, buffer, false);
}

Bytes Saved(const VariableStore& store) {
  SaveBuffer buffer;
  return zark::test::WriteInBothSavePasses(buffer, [&] { SaveVariableStore(store, buffer); }).bytes;
}

struct Write {
  std::size_t map, event, slot;
};

struct Case {
  const char* what;
  Nested saved;               // what the loaded save holds
  std::vector<Write> writes;  // made afterwards, in order
};

Nested Events(std::size_t events, std::size_t slots) {
  Nested maps(2);
  for (std::size_t e = 0; e < events; ++e) {
    maps[1].push_back(std::vector<std::int32_t>(slots, static_cast<std::int32_t>(e)));
  }
  return maps;
}

using MapSelfValuesTest = InterpreterTest;

TEST_F(MapSelfValuesTest, ReadsWritesAndSavesAsTheNestedListsDid) {
  const std::vector<Case> cases = {
      {"no maps", {}, {}},
      {"empty maps and events", {{}, {{}, {}}, {}}, {{0, 3, 2}, {2, 0, 0}, {1, 1, 9}}},
      {"a map of 9000 events", Events(9000, 10), {{1, 8999, 9}, {1, 5000, 0}, {1, 9999, 4}}},
      {"events added later, out of order",
       {},
       {{3, 5, 3}, {3, 2, 9}, {3, 5, 9}, {3, 7, 0}, {3, 2, 0}, {3, 5, 1}, {0, 0, 9}, {3, 0, 4}}},
      {"slot counts a save holds beyond ten",
       {{std::vector<std::int32_t>(255, 7), {}, {1, 2, 3}}},
       {{0, 1, 9}, {0, 2, 5}, {0, 0, 9}, {0, 2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VariableStore store;
    ASSERT_TRUE(Load(store, WriteVariableStoreSavePart(TablesWith(c.saved), 140)));
    Nested expected = c.saved;
    std::int32_t value = 100;
    for (const Write& w : c.writes) {
      store.mapOverride = static_cast<std::int32_t>(w.map);
      AssignVariable(store, 1000000 + static_cast<std::int32_t>(w.event * 10 + w.slot), ++value);
      NestedWrite(expected, w.map, w.event, w.slot, value);
    }
    EXPECT_EQ(store.mapSelfValues.ToNested(), expected);
    EXPECT_EQ(store.mapSelfValues, MapSelfValues(expected));
    for (std::size_t m = 0; m <= expected.size(); ++m) {
      const std::size_t events = m < expected.size() ? expected[m].size() : 0;
      for (std::size_t e = 0; e <= events + 1; e += events > 20 ? 997 : 1) {
        for (std::size_t s = 0; s < 10; ++s) {
          store.mapOverride = static_cast<std::int32_t>(m);
          ASSERT_EQ(ReadVariable(store, 1000000 + static_cast<std::int32_t>(e * 10 + s)),
                    NestedRead(expected, m, e, s))
              << m << " " << e << " " << s;
        }
      }
    }
    (void)GameRandom(kGameRandomSet, 31);
    EXPECT_EQ(Saved(store), WriteVariableStoreSavePart(TablesWith(expected), 140));
    // A copy is the same table.
    const VariableStore copy = store;
    EXPECT_EQ(copy.mapSelfValues.ToNested(), expected);
  }
}

TEST_F(MapSelfValuesTest, ALoadOverAStoreLeavesWhatTheNestedListsLeftAtEveryCut) {
  // Each saved map has fewer events than the store held, and an event
  // whose slots the data may cut.
  const Nested before = {
      {{1, 1}, {2}, {3, 3, 3}, {4}, {5}}, {{6, 6}, {6}, {6, 6, 6}}, {{6}}, {{7, 7}}};
  const auto slots = [](std::size_t n, std::int32_t value) {
    std::vector<std::int32_t> run(n);
    for (std::size_t s = 0; s < n; ++s) run[s] = value + static_cast<std::int32_t>(s);
    return run;
  };
  // Events of no slots, of as many as one fixed-size copy takes (16) and
  // one more, of many more than a map's block is first made for, and of
  // the most a count can say.
  const Nested manySlots = {{{}, slots(16, 20), slots(17, 40), {}, slots(1, 60)},
                            {slots(40, 100), slots(3, 200), slots(255, 300), slots(16, 600)},
                            {}};
  // Runs of events with as many slots as the one before, ended by other
  // counts, among them runs of none and of more than one copy takes.
  const auto runs = [&slots](std::initializer_list<std::size_t> counts) {
    Nested maps(2);
    std::int32_t value = 0;
    for (const std::size_t n : counts) maps[1].push_back(slots(n, value += 100));
    return maps;
  };
  const Nested savedSets[] = {
      {{{8}, std::vector<std::int32_t>(12, 11)},
       {{9, 9, 9}, std::vector<std::int32_t>(12, 10)},
       {}},
      manySlots,
      runs({10, 10, 10, 10, 3, 3, 16, 16, 16, 17, 17, 0, 0, 10, 10, 1}),
  };
  for (const Nested& saved : savedSets) {
    const Bytes whole = WriteVariableStoreSavePart(TablesWith(saved), 140);
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
      SCOPED_TRACE(cut);
      VariableStore store;
      store.mapSelfValues = MapSelfValues(before);
      // A write moves an event's slots within the block before the load.
      store.mapOverride = 0;
      AssignVariable(store, 1000000 + 1 * 10 + 4, 44);
      Nested expected = before;
      NestedWrite(expected, 0, 1, 4, 44);

      const Bytes bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_EQ(Load(store, bytes), cut == whole.size());
      NestedLoad(expected, bytes);
      ASSERT_EQ(store.mapSelfValues.ToNested(), expected);
      // Later writes find every event where the load left it.
      store.mapOverride = 0;
      AssignVariable(store, 1000000 + 0 * 10 + 9, 99);
      NestedWrite(expected, 0, 0, 9, 99);
      EXPECT_EQ(store.mapSelfValues.ToNested(), expected);
    }
  }
}

// Cleared keeping its maps' room, a store loads (whole or cut) and takes
// writes to maps the load did not add exactly as a new store does.
TEST_F(MapSelfValuesTest, AStoreClearedKeepingItsRoomActsAsANewOne) {
  const Nested roomy = {{{1, 1}, {2}, {3, 3, 3}, {4}, {5}},
                        {{6, 6}, std::vector<std::int32_t>(30, 6), {6, 6, 6}},
                        {{6}},
                        {{7, 7}},
                        {{8}, {8}}};
  const Nested savedSets[] = {
      {{{8}, std::vector<std::int32_t>(12, 11)}, {{9, 9, 9}}},
      {{}, {{1}, std::vector<std::int32_t>(40, 2), {}, {3, 3}}, {{4}}, {}, {{5}}, {{6, 6}}},
  };
  for (const Nested& saved : savedSets) {
    const Bytes whole = WriteVariableStoreSavePart(TablesWith(saved), 140);
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
      SCOPED_TRACE(cut);
      const Bytes bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
      VariableStore kept;
      kept.mapSelfValues = MapSelfValues(roomy);
      kept.mapSelfValues.ClearKeepingRoom();
      VariableStore fresh;
      EXPECT_EQ(kept.mapSelfValues.MapCount(), 0u);
      EXPECT_EQ(Load(kept, bytes), Load(fresh, bytes));
      ASSERT_EQ(kept.mapSelfValues.ToNested(), fresh.mapSelfValues.ToNested());
      for (const std::size_t map : {std::size_t{1}, std::size_t{4}, std::size_t{6}}) {
        kept.mapSelfValues.Write(map, 2, 3, 77);
        fresh.mapSelfValues.Write(map, 2, 3, 77);
      }
      EXPECT_EQ(kept.mapSelfValues.ToNested(), fresh.mapSelfValues.ToNested());
    }
  }
}

TEST_F(MapSelfValuesTest, SlotsALoaderCouldNotFillAreZeroWhateverTheRoomHeld) {
  // Room given up by a grown event and room past the block's end alike.
  MapSelfValues values(Nested{{{1, 2}, {3}}});
  values.Write(0, 0, 3, 4);
  {
    MapSelfValues::MapLoader loader(values, 0, 3, 2);
    const auto fillWith = [](std::int32_t value, bool filled) {
      return [value, filled](std::span<std::int32_t> slots) {
        std::ranges::fill(slots, value);
        return filled;
      };
    };
    EXPECT_TRUE(loader.FillSlots(0, 2, fillWith(5, true)));
    EXPECT_FALSE(loader.FillSlots(1, 3, fillWith(7, false)));
    EXPECT_FALSE(loader.FillSlots(2, 4, fillWith(9, false)));
    loader.Finish();
  }
  EXPECT_EQ(values.ToNested(), (Nested{{{5, 5}, {0, 0, 0}, {0, 0, 0, 0}}}));
}

}  // namespace
