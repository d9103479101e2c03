// The reader of a ".dat" type block and its entries, shared by the ".dat"
// file (through the data-file cursor) and the variable database's save part
// (through the save buffer), so the two cannot drift.
//
// A Source provides:
//   bool Int32(std::int32_t& value);
//   bool Count(std::int32_t itemSize, std::int32_t& count);  // fails for a
//       negative count or one the remaining bytes cannot hold
//   bool CheckCount(std::int32_t itemSize, std::int32_t count);  // the same
//       test for a count already read
//   bool Text(std::string& text);
//   void Fail(std::string_view reason);
// and may provide, to read faster:
//   bool Int32s(std::span<std::int32_t> values);  // a run of Int32 items
//   bool TextOnto(std::vector<std::string>& texts);  // Text, appended
// Each returns false once the source has failed.
//
// Besides the bounds, the meaning is checked here, at the load boundary: the
// integer codes of a type must be 1000 to 1000 + I - 1 and its text codes
// 2000 to 2000 + S - 1, each once, so that every slot a code names exists.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/database.h"

namespace database_reading {

// Whether the codes of one kind ("base" 1000 or 2000) name each of their
// slots 0 to count - 1 exactly once.
inline bool CodesNameEachSlotOnce(const std::vector<std::int32_t>& codes, std::int32_t base,
                                  std::int32_t count) {
  std::vector<bool> seen(static_cast<std::size_t>(count), false);
  for (const std::int32_t code : codes) {
    if (code < base || code > base + 999) continue;
    const std::int32_t slot = code - base;
    if (slot >= count || seen[static_cast<std::size_t>(slot)]) return false;
    seen[static_cast<std::size_t>(slot)] = true;
  }
  return true;
}

// A source that appends each text it reads to a list (TextOnto) has its
// entries' texts made as they are read, not made empty and then assigned.
template <class Source>
concept AppendsTexts = requires(Source& in, std::vector<std::string>& texts) {
  { in.TextOnto(texts) } -> std::same_as<bool>;
};

// A source that reads a run of texts over a list's texts at once (TextsOver,
// returning how many it read, the caller reading on from there) has an
// entry's texts read so where it can.
template <class Source>
concept ReadsTextRuns = requires(Source& in, std::span<std::string> texts) {
  { in.TextsOver(texts) } -> std::same_as<std::size_t>;
};

// Reads one entry into `record`, whose integers are already sized to the
// slots; it gets `texts` texts. Texts it holds already (an entry read over
// again) are assigned in place, keeping their room; the rest are appended.
// A source that reads a run of integers at once (Int32s) reads them so.
template <class Source>
bool ReadDatabaseRecord(Source& in, DatabaseRecord& record, std::int32_t texts) {
  if constexpr (requires { in.Int32s(std::span<std::int32_t>(record.ints)); }) {
    if (!in.Int32s(std::span<std::int32_t>(record.ints))) return false;
  } else {
    for (std::int32_t& value : record.ints) {
      if (!in.Int32(value)) return false;
    }
  }
  const auto wanted = static_cast<std::size_t>(texts);
  const std::size_t kept = std::min(record.strings.size(), wanted);
  record.strings.resize(kept);
  std::size_t read = 0;
  if constexpr (ReadsTextRuns<Source>) read = in.TextsOver(std::span<std::string>(record.strings));
  for (; read < kept; ++read) {
    if (!in.Text(record.strings[read])) return false;
  }
  if constexpr (AppendsTexts<Source>) {
    record.strings.reserve(wanted);
    for (std::size_t i = kept; i < wanted; ++i) {
      if (!in.TextOnto(record.strings)) return false;
    }
  } else {
    record.strings.resize(wanted);
    for (std::size_t i = kept; i < wanted; ++i) {
      if (!in.Text(record.strings[i])) return false;
    }
  }
  return true;
}

// How far ahead an entry read over is fetched, and the fetch of its
// integers and of its list of texts (the texts themselves are short: they
// lie in the list).
inline constexpr std::size_t kEntriesAhead = 8;
inline void PrefetchEntry(const DatabaseRecord& record) {
  __builtin_prefetch(record.ints.data(), 1);
  const auto* const texts = reinterpret_cast<const char*>(record.strings.data());
  const std::size_t bytes = record.strings.size() * sizeof(std::string);
  for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(texts + at, 1);
}

// Reads one type block into `type`: a fresh one, or one read before whose
// entries are read over (their room kept) and cut to the block's; every
// value the block gives is set either way. False when the source failed;
// the type is then incomplete and the caller drops it.
template <class Source>
bool ReadDatabaseTypeData(Source& in, DatabaseTypeData& type) {
  std::int32_t first = 0;
  if (!in.Int32(first)) return false;
  type.dataNameMode = 0;
  std::int32_t fieldCount = first;
  if (first < 0) {
    if (first <= -2 && !in.Int32(type.dataNameMode)) return false;
    if (!in.Count(4, fieldCount)) return false;
  } else if (!in.CheckCount(4, fieldCount)) {
    return false;
  }
  type.fieldCodes.assign(static_cast<std::size_t>(fieldCount), 0);
  for (std::int32_t& code : type.fieldCodes) {
    if (!in.Int32(code)) return false;
  }
  const DatabaseSlotCounts slots = CountDatabaseSlots(type.fieldCodes);
  if (!CodesNameEachSlotOnce(type.fieldCodes, 1000, slots.ints) ||
      !CodesNameEachSlotOnce(type.fieldCodes, 2000, slots.texts)) {
    in.Fail("a field code names a slot its type does not have");
    return false;
  }
  std::int32_t dataCount = 0;
  if (!in.Count(4 * (slots.ints + slots.texts), dataCount)) return false;
  // Each entry is made (or sized) to its final size and read in place.
  const auto entries = static_cast<std::size_t>(dataCount);
  const auto ints = static_cast<std::size_t>(slots.ints);
  if (type.records.size() > entries) {
    type.records.erase(type.records.begin() + static_cast<std::ptrdiff_t>(entries),
                       type.records.end());
  }
  const std::size_t reused = type.records.size();
  type.records.reserve(entries);
  for (std::size_t d = 0; d < entries; ++d) {
    DatabaseRecord* record = nullptr;
    if (d < reused) {
      record = &type.records[d];
      // The entries read over lie apart on the heap, where the processor
      // does not see the next one coming: it is fetched a few entries ahead.
      if (d + kEntriesAhead < reused) PrefetchEntry(type.records[d + kEntriesAhead]);
      record->ints.resize(ints);
    } else {
      record = &type.records.emplace_back(DatabaseRecord{std::vector<std::int32_t>(ints), {}});
    }
    if (!ReadDatabaseRecord(in, *record, slots.texts)) return false;
  }
  return true;
}

}  // namespace database_reading
