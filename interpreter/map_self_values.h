// The self variables of map events: by map id, event number and slot.
//
// Each map keeps the slots of all its events in one block, each event's
// slots side by side with a count of their own (up to 10 from writes, up
// to 255 from a save), so a map of thousands of events is three
// allocations, not one per event. A missing map, event or slot reads as 0;
// a write grows the map list, the map's event list and the event's slots
// (new entries 0) as far as it needs, never further.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/unset_allocator.h"

class MapSelfValues {
  // A block's new room is not zeroed: a loader's room is filled by its
  // reader (or zeroed where that fails), a write's is zeroed by the write.
  using SlotBlock = std::vector<std::int32_t, UnsetAllocator<std::int32_t>>;
  // The same for the events' starts and counts: a loader sets those of the
  // events it fills, and those of the new events it did not fill once done.
  using EventStarts = std::vector<std::uint32_t, UnsetAllocator<std::uint32_t>>;
  using EventCounts = std::vector<std::uint8_t, UnsetAllocator<std::uint8_t>>;

 public:
  // The nested form: slots by event by map.
  using Nested = std::vector<std::vector<std::vector<std::int32_t>>>;

  MapSelfValues() = default;
  explicit MapSelfValues(const Nested& nested);
  Nested ToNested() const;

  std::size_t MapCount() const { return maps_.size(); }
  bool Empty() const { return maps_.empty(); }
  void Clear() { maps_.clear(); }
  // Clear, keeping the maps' lists (emptied) as room for the maps that
  // later loads and writes add: a store made fresh again for the next load
  // reads its maps into the room of the last one's.
  void ClearKeepingRoom();
  // Keeps the first `count` maps; maps added have no events.
  void ResizeMaps(std::size_t count) {
    if (count <= maps_.size()) {
      maps_.resize(count);
    } else {
      AddMaps(count);
    }
  }

  std::size_t EventCount(std::size_t map) const {
    return map < maps_.size() ? maps_[map].counts.size() : 0;
  }
  // The event's slots; empty when the map or the event is missing.
  std::span<const std::int32_t> Slots(std::size_t map, std::size_t event) const;
  std::int32_t Read(std::size_t map, std::size_t event, std::size_t slot) const;
  // `slot` below 255.
  void Write(std::size_t map, std::size_t event, std::size_t slot, std::int32_t value);

  // Loads a map (which must exist) as resizing its event list to `events`
  // and then each event's slot list in event order would: the events kept
  // hold their slots until their turn, new ones have none. Events are
  // filled in order from the first. Room for `expectedSlots` slots is made
  // at once.
  class MapLoader {
   public:
    MapLoader(MapSelfValues& values, std::size_t map, std::size_t events,
              std::size_t expectedSlots);
    // Gives the map's block back its unused room; after Finish, also the
    // room of the slots the events held before.
    ~MapLoader();
    MapLoader(const MapLoader&) = delete;
    MapLoader& operator=(const MapLoader&) = delete;

    // The event gets `count` slots (its slots until now given up), which
    // `fill` fills through the span it is handed; `fill` returns false when
    // it could not, and the slots are then 0. Returns what `fill` returned.
    // (Kept here: a save's map blocks call it once per event.)
    template <typename Fill>
    bool FillSlots(std::size_t event, std::uint8_t count, Fill fill) {
      if (used_ + count > values_.size()) Grow(used_ + count);
      const std::size_t start = used_;
      used_ += count;
      starts_[event] = static_cast<std::uint32_t>(start);
      counts_[event] = count;
      filled_ = event + 1;
      const std::span<std::int32_t> slots = std::span(values_).subspan(start, count);
      if (fill(slots)) return true;
      std::fill(slots.begin(), slots.end(), 0);
      return false;
    }
    // FillSlots for the events from `event` on, as long as whole ones remain
    // in `bytes`, which hold per event its slot count (a byte) and its
    // slots (little-endian int32s): the same slots, without a cursor step
    // per item. Moves `event` past the events filled and returns the bytes
    // they took (0 on a big-endian processor, where nothing is filled).
    std::size_t FillStoredEvents(std::size_t& event, std::size_t events,
                                 std::span<const std::uint8_t> bytes);
    // Every event of the map was loaded.
    void Finish() { finished_ = true; }

   private:
    // The block made room for at least `size` slots.
    void Grow(std::size_t size);

    EventStarts& starts_;
    EventCounts& counts_;
    SlotBlock& values_;
    std::size_t before_;
    std::size_t used_;
    // The events the map held before (those kept hold their own starts and
    // counts), and those filled so far.
    std::size_t kept_;
    std::size_t filled_ = 0;
    bool finished_ = false;
  };

  // Equal when every map holds the same events with the same slots.
  bool operator==(const MapSelfValues& other) const;

 private:
  struct Map {
    // Per event: where its slots start in `values`, and how many it has.
    EventStarts starts;
    EventCounts counts;
    // A slot grown by a write moves its event to the end: the room it
    // leaves is never reached again.
    SlotBlock values;
  };
  // The event's slots grown to `count`.
  static void GrowSlots(Map& map, std::size_t event, std::size_t count);
  // Maps without events added up to `count`, from the room kept first.
  void AddMaps(std::size_t count);

  // Emptied maps kept by ClearKeepingRoom. Only room, no part of the value:
  // a copy starts without any.
  struct Room {
    Room() = default;
    Room(const Room&) {}
    Room(Room&&) = default;
    Room& operator=(const Room&) { return *this; }
    Room& operator=(Room&&) = default;
    ~Room() = default;
    std::vector<Map> maps;
  };

  std::vector<Map> maps_;
  Room room_;
};
