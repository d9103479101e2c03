#include "interpreter/variable_store_save.h"

#include <algorithm>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "common/game_random.h"
#include "data/common_events.h"
#include "interpreter/variable_store.h"
#include "presentation/text_codes.h"

namespace {

// The most groups and common-event entries a save may name.
constexpr std::int32_t kMostGroups = 9999;
constexpr std::int32_t kMostCommonEntries = 10000;
// A per-entry count is one byte.
constexpr std::size_t kMostByteCount = 0xFF;
constexpr std::int32_t kInt32Size = 4;

std::string UpgradeOldCodes(std::string_view text) { return UpgradeTextCodes(text); }

SaveTextLength TextLengthOf(const SaveBuffer& buffer) {
  return buffer.DataVersion() < kSaveInt32TextsVersion ? SaveTextLength::kInt16
                                                       : SaveTextLength::kInt32;
}

// The smallest stored text: its length item and the terminating zero.
std::int32_t SmallestText(const SaveBuffer& buffer) {
  return TextLengthOf(buffer) == SaveTextLength::kInt16 ? 2 : kInt32Size;
}

void WriteText(const std::string& text, SaveBuffer& out) {
  out.WriteText(text, SaveTextLength::kInt32, kSavedVariableTextLimit);
}

// A negative length is refused like a negative count: false, the overrun
// flag clear, the position after the length.
bool ReadText(std::string& text, SaveBuffer& in) {
  std::int32_t length = 0;
  if (TextLengthOf(in) == SaveTextLength::kInt16) {
    std::int16_t shortLength = 0;
    if (!in.ReadInt16(shortLength)) return false;
    length = shortLength;
  } else if (!in.ReadInt32(length)) {
    return false;
  }
  if (length < 0) return false;
  return in.ReadTextBytes(text, length, &UpgradeOldCodes);
}

// ReadText over each text in order: false where it fails, the texts after
// that one as they were. Most texts are read as a run.
bool ReadTexts(std::span<std::string> texts, SaveBuffer& in) {
  std::size_t read = 0;
  if (TextLengthOf(in) == SaveTextLength::kInt32) {
    read = in.ReadShortTextsOver(texts, &UpgradeOldCodes);
  }
  for (; read < texts.size(); ++read) {
    if (!ReadText(texts[read], in)) return false;
  }
  return true;
}

std::size_t ByteCount(std::size_t size) { return std::min(size, kMostByteCount); }

// A count that must lie within [0, most] and that the rest of the data can
// hold at `itemSize` bytes an item. One outside [0, most] is refused: false
// with the overrun flag clear, so that the save is judged by what follows.
// One the data cannot hold fails like the overrun its items would meet.
bool ReadBoundedCount(SaveBuffer& in, std::int32_t& count, std::int32_t most,
                      std::int32_t itemSize) {
  std::int32_t read = 0;
  if (!in.ReadInt32(read)) return false;
  if (read < 0 || read > most) return false;
  if (!in.CheckCount(read, itemSize)) return false;
  count = read;
  return true;
}

// A count with no upper bound of its own: only a negative one is refused.
bool ReadCount(SaveBuffer& in, std::int32_t& count, std::int32_t itemSize) {
  return ReadBoundedCount(in, count, std::numeric_limits<std::int32_t>::max(), itemSize);
}

// The slots a map's events usually have: the map's block is reserved for
// that many an event, within what the rest of the data can hold.
constexpr std::size_t kUsualSlots = 10;

bool ReadMapSelfValues(VariableStore& store, SaveBuffer& in) {
  std::int32_t maps = 0;
  if (!ReadCount(in, maps, kInt32Size)) return false;
  MapSelfValues& values = store.mapSelfValues;
  values.ResizeMaps(static_cast<std::size_t>(maps));
  for (std::size_t m = 0; m < values.MapCount(); ++m) {
    std::int32_t eventCount = 0;
    if (!ReadCount(in, eventCount, 1)) return false;
    const auto events = static_cast<std::size_t>(eventCount);
    MapSelfValues::MapLoader loader(
        values, m, events,
        std::min(events * kUsualSlots, static_cast<std::size_t>(in.Remaining() / kInt32Size)));
    // The events whose bytes are all there at once; the rest (one cut short)
    // item by item, which fails them as it should.
    std::size_t e = 0;
    in.Pass(loader.FillStoredEvents(e, events, in.Unread()));
    for (; e < events; ++e) {
      std::uint8_t slotCount = 0;
      if (!in.ReadByte(slotCount) || !in.CheckCount(slotCount, kInt32Size)) return false;
      if (!loader.FillSlots(e, slotCount, [&in](std::span<std::int32_t> slots) {
            return in.ReadInt32s(slots);
          })) {
        return false;
      }
    }
    loader.Finish();
  }
  return true;
}

bool ReadGroups(VariableStore& store, SaveBuffer& in) {
  std::int32_t groups = 0;
  if (!ReadBoundedCount(in, groups, kMostGroups, kInt32Size)) return false;
  store.variableGroups.resize(static_cast<std::size_t>(groups));
  for (auto& group : store.variableGroups) {
    std::int32_t size = 0;
    if (!ReadCount(in, size, kInt32Size)) return false;
    const auto n = static_cast<std::size_t>(size);
    if (group.size() < n) group.resize(n);
    if (!in.ReadInt32s(std::span(group).first(n))) return false;
    std::fill(group.begin() + static_cast<std::ptrdiff_t>(n), group.end(), 0);
  }
  return true;
}

bool ReadStrings(VariableStore& store, SaveBuffer& in) {
  std::int32_t count = 0;
  if (!ReadCount(in, count, SmallestText(in))) return false;
  const auto n = static_cast<std::size_t>(count);
  if (store.stringVariables.size() < n) store.stringVariables.resize(n);
  if (!ReadTexts(std::span(store.stringVariables).first(n), in)) return false;
  for (std::size_t i = n; i < store.stringVariables.size(); ++i) store.stringVariables[i].clear();
  return true;
}

bool ReadCommonSelfValues(VariableStore& store, SaveBuffer& in) {
  std::int32_t count = 0;
  if (!ReadBoundedCount(in, count, kMostCommonEntries, 1)) return false;
  const auto n = static_cast<std::size_t>(count);
  // Entries beyond the file's keep their values; new ones start at 0.
  store.commonSelfValues.resize(std::max(n, gCommonEvents.size()));
  for (std::size_t e = 0; e < n; ++e) {
    auto& slots = store.commonSelfValues[e];
    std::uint8_t slotCount = 0;
    if (!in.ReadByte(slotCount) || !in.CheckCount(slotCount, kInt32Size)) return false;
    const std::size_t kept = std::min<std::size_t>(slotCount, slots.size());
    if (!in.ReadInt32s(std::span(slots).first(kept))) return false;
    // Slots beyond the 100th name no variable.
    for (std::size_t s = kept; s < slotCount; ++s) {
      std::int32_t dropped = 0;
      if (!in.ReadInt32(dropped)) return false;
    }
    std::fill(slots.begin() + static_cast<std::ptrdiff_t>(kept), slots.end(), 0);
  }
  return true;
}

bool ReadCommonSelfStrings(VariableStore& store, SaveBuffer& in) {
  std::int32_t count = 0;
  if (!ReadBoundedCount(in, count, kMostCommonEntries, 1)) return false;
  const auto n = static_cast<std::size_t>(count);
  const std::size_t commonEvents = gCommonEvents.size();
  if (n < commonEvents) {
    store.commonSelfStrings.resize(commonEvents);
    for (std::size_t e = n; e < commonEvents; ++e) {
      store.commonSelfStrings[e].resize(kCommonSelfStringCount);
    }
  } else {
    store.commonSelfStrings.resize(n);
  }
  for (std::size_t e = 0; e < n; ++e) {
    auto& strings = store.commonSelfStrings[e];
    std::uint8_t stringCount = 0;
    if (!in.ReadByte(stringCount) || !in.CheckCount(stringCount, SmallestText(in))) return false;
    strings.resize(stringCount);
    if (!ReadTexts(strings, in)) return false;
  }
  return true;
}

}  // namespace

void SaveVariableStore(const VariableStore& store, SaveBuffer& out) {
  out.WriteInt32(static_cast<std::int32_t>(GameRandom(kGameRandomRead)));

  const MapSelfValues& mapSelf = store.mapSelfValues;
  out.WriteInt32(static_cast<std::int32_t>(mapSelf.MapCount()));
  for (std::size_t m = 0; m < mapSelf.MapCount(); ++m) {
    out.WriteInt32(static_cast<std::int32_t>(mapSelf.EventCount(m)));
    for (std::size_t e = 0; e < mapSelf.EventCount(m); ++e) {
      const std::span<const std::int32_t> slots = mapSelf.Slots(m, e);
      const std::size_t n = ByteCount(slots.size());
      out.WriteByte(static_cast<std::uint8_t>(n));
      out.WriteInt32s(slots.first(n));
    }
  }

  out.WriteInt32(static_cast<std::int32_t>(store.variableGroups.size()));
  for (const auto& group : store.variableGroups) {
    out.WriteInt32(static_cast<std::int32_t>(group.size()));
    out.WriteInt32s(group);
  }

  out.WriteInt32(static_cast<std::int32_t>(store.stringVariables.size()));
  for (const std::string& text : store.stringVariables) WriteText(text, out);

  out.WriteInt32(static_cast<std::int32_t>(store.commonSelfValues.size()));
  for (const auto& slots : store.commonSelfValues) {
    out.WriteByte(static_cast<std::uint8_t>(slots.size()));
    out.WriteInt32s(slots);
  }

  out.WriteInt32(static_cast<std::int32_t>(store.commonSelfStrings.size()));
  for (const auto& strings : store.commonSelfStrings) {
    const std::size_t n = ByteCount(strings.size());
    out.WriteByte(static_cast<std::uint8_t>(n));
    for (std::size_t k = 0; k < n; ++k) WriteText(strings[k], out);
  }
}

bool LoadVariableStore(VariableStore& store, SaveBuffer& in, bool restoreRandom) {
  std::int32_t random = 0;
  if (!in.ReadInt32(random)) return false;
  if (restoreRandom) (void)GameRandom(kGameRandomSet, static_cast<std::uint32_t>(random));
  return ReadMapSelfValues(store, in) && ReadGroups(store, in) && ReadStrings(store, in) &&
         ReadCommonSelfValues(store, in) && ReadCommonSelfStrings(store, in);
}
