#include "interpreter/map_self_values.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

MapSelfValues::MapSelfValues(const Nested& nested) {
  maps_.resize(nested.size());
  for (std::size_t m = 0; m < nested.size(); ++m) {
    std::size_t slots = 0;
    for (const auto& event : nested[m]) slots += event.size();
    MapLoader loader(*this, m, nested[m].size(), slots);
    for (std::size_t e = 0; e < nested[m].size(); ++e) {
      const auto& from = nested[m][e];
      (void)loader.FillSlots(e, static_cast<std::uint8_t>(std::min<std::size_t>(from.size(), 0xFF)),
                             [&from](std::span<std::int32_t> to) {
                               std::copy_n(from.begin(), to.size(), to.begin());
                               return true;
                             });
    }
    loader.Finish();
  }
}

MapSelfValues::Nested MapSelfValues::ToNested() const {
  Nested nested(maps_.size());
  for (std::size_t m = 0; m < maps_.size(); ++m) {
    nested[m].resize(EventCount(m));
    for (std::size_t e = 0; e < nested[m].size(); ++e) {
      const std::span<const std::int32_t> slots = Slots(m, e);
      nested[m][e].assign(slots.begin(), slots.end());
    }
  }
  return nested;
}

std::span<const std::int32_t> MapSelfValues::Slots(std::size_t map, std::size_t event) const {
  if (map >= maps_.size() || event >= maps_[map].counts.size()) return {};
  const Map& m = maps_[map];
  return std::span(m.values).subspan(m.starts[event], m.counts[event]);
}

std::int32_t MapSelfValues::Read(std::size_t map, std::size_t event, std::size_t slot) const {
  const std::span<const std::int32_t> slots = Slots(map, event);
  return slot < slots.size() ? slots[slot] : 0;
}

void MapSelfValues::Write(std::size_t map, std::size_t event, std::size_t slot,
                          std::int32_t value) {
  if (maps_.size() <= map) AddMaps(map + 1);
  Map& m = maps_[map];
  if (m.counts.size() <= event) {
    m.starts.resize(event + 1, static_cast<std::uint32_t>(m.values.size()));
    m.counts.resize(event + 1, 0);
  }
  if (m.counts[event] <= slot) GrowSlots(m, event, slot + 1);
  m.values[m.starts[event] + slot] = value;
}

void MapSelfValues::ClearKeepingRoom() {
  for (Map& map : maps_) {
    map.starts.clear();
    map.counts.clear();
    map.values.clear();
    room_.maps.push_back(std::move(map));
  }
  maps_.clear();
}

void MapSelfValues::AddMaps(std::size_t count) {
  // No reserve for exactly `count`: writes that add one map after another
  // would then move every map at each one.
  while (maps_.size() < count && !room_.maps.empty()) {
    maps_.push_back(std::move(room_.maps.back()));
    room_.maps.pop_back();
  }
  maps_.resize(count);
}

void MapSelfValues::GrowSlots(Map& map, std::size_t event, std::size_t count) {
  const std::size_t start = map.starts[event];
  const std::size_t old = map.counts[event];
  if (start + old == map.values.size()) {
    // The last slots of the block grow in place.
    map.values.resize(start + count, 0);
  } else {
    const std::size_t moved = map.values.size();
    map.values.resize(moved + count, 0);
    std::copy_n(map.values.begin() + static_cast<std::ptrdiff_t>(start), old,
                map.values.begin() + static_cast<std::ptrdiff_t>(moved));
    map.starts[event] = static_cast<std::uint32_t>(moved);
  }
  map.counts[event] = static_cast<std::uint8_t>(count);
}

MapSelfValues::MapLoader::MapLoader(MapSelfValues& values, std::size_t map, std::size_t events,
                                    std::size_t expectedSlots)
    : starts_(values.maps_[map].starts),
      counts_(values.maps_[map].counts),
      values_(values.maps_[map].values),
      before_(values_.size()),
      used_(before_),
      kept_(std::min(events, starts_.size())) {
  // The new events' starts and counts are left unset: most are filled, and
  // the rest are set at the end.
  starts_.resize(events);
  counts_.resize(events);
  values_.resize(before_ + expectedSlots);
}

MapSelfValues::MapLoader::~MapLoader() {
  // New events not filled have no slots, as a resize would have left them.
  for (std::size_t e = std::max(filled_, kept_); e < starts_.size(); ++e) {
    starts_[e] = static_cast<std::uint32_t>(before_);
    counts_[e] = 0;
  }
  values_.resize(used_);
  if (!finished_ || before_ == 0) return;
  values_.erase(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(before_));
  for (std::uint32_t& start : starts_) start -= static_cast<std::uint32_t>(before_);
}

std::size_t MapSelfValues::MapLoader::FillStoredEvents(std::size_t& event, std::size_t events,
                                                       std::span<const std::uint8_t> bytes) {
  if constexpr (std::endian::native != std::endian::little) return 0;
  // Most events' slots fit one fixed-size copy, which needs no call; it may
  // run past them where both the bytes and the block have that much left
  // (the block's room past the used slots is overwritten or cut later).
  constexpr std::size_t kChunk = 64;
  constexpr std::size_t kChunkSlots = kChunk / sizeof(std::int32_t);
  const std::size_t size = bytes.size();
  std::size_t at = 0;
  std::size_t used = used_;
  std::size_t e = event;
  // Kept in locals: stores through the block would otherwise make each
  // event wait on the last one's.
  std::uint32_t* const starts = starts_.data();
  std::uint8_t* const counts = counts_.data();
  std::int32_t* block = values_.data();
  std::size_t room = values_.size();
  while (e < events && at < size) {
    const std::size_t count = bytes[at];
    const std::size_t width = count * sizeof(std::int32_t);
    if (size - at - 1 < width) break;
    if (used + count > room) {
      Grow(used + count);
      block = values_.data();
      room = values_.size();
    }
    const std::uint8_t* const from = bytes.data() + at + 1;
    if (width <= kChunk && used + kChunkSlots <= room && size - at - 1 >= kChunk) {
      std::memcpy(block + used, from, kChunk);
    } else if (width != 0) {
      std::memcpy(block + used, from, width);
    }
    starts[e] = static_cast<std::uint32_t>(used);
    counts[e] = static_cast<std::uint8_t>(count);
    used += count;
    at += 1 + width;
    ++e;
    // Most events of a map have as many slots as the one before. Those that
    // follow with this one's count are taken with the count as a constant of
    // the run: where the next event starts then does not wait on the load of
    // this one's count byte, only the test of it does.
    if (width > kChunk) continue;
    const std::size_t stride = 1 + width;
    while (e < events && size - at > kChunk && bytes[at] == count && used + kChunkSlots <= room) {
      std::memcpy(block + used, bytes.data() + at + 1, kChunk);
      starts[e] = static_cast<std::uint32_t>(used);
      counts[e] = static_cast<std::uint8_t>(count);
      used += count;
      at += stride;
      ++e;
    }
  }
  used_ = used;
  event = e;
  filled_ = std::max(filled_, e);
  return at;
}

void MapSelfValues::MapLoader::Grow(std::size_t size) {
  values_.resize(std::max(size, 2 * values_.size()));
}

bool MapSelfValues::operator==(const MapSelfValues& other) const {
  if (maps_.size() != other.maps_.size()) return false;
  for (std::size_t m = 0; m < maps_.size(); ++m) {
    if (EventCount(m) != other.EventCount(m)) return false;
    for (std::size_t e = 0; e < EventCount(m); ++e) {
      if (!std::ranges::equal(Slots(m, e), other.Slots(m, e))) return false;
    }
  }
  return true;
}
