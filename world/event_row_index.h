// The map events filed by their wrapped row, so that the collision test of
// a step looks only at the events of the rows it can meet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct MapState;
class Game_Event;

class EventRowIndex {
 public:
  // An event filed under a row, with its wrapped x: most events of a row
  // are told apart by x without reading them.
  struct Entry {
    int index;
    int x;
  };

  // Whether the index was built for this event list and map shape.
  bool IsCurrent(const MapState& map) const;
  void Rebuild(const MapState& map);
  // Files event `index` again under its current row and x.
  void Refile(const MapState& map, std::size_t index);
  // Whether `test` answers true for some event filed under row `row` or
  // `row` + 1 (wrapped) whose x lies in [xFrom, xTo]; the others, and event
  // `skip` (the mover itself; -1 for none), are not handed over.
  template <typename Test>
  bool AnyInTwoRows(int row, int xFrom, int xTo, int skip, Test test) const;
  // Events whose row lies off the map; always looked at.
  const std::vector<Entry>& OffMap() const { return offMap_; }

 private:
  // The first events of a row lie in one flat array, a row's slot beside
  // the next row's, so that a step's two rows are read from one or two cache
  // lines; a crowded row keeps the rest in its overflow list.
  static constexpr std::size_t kInline = 3;
  struct alignas(32) Slot {
    std::int32_t count = 0;
    std::array<Entry, kInline> entries{};
  };

  // The slot of a wrapped row: rows -1 to 2 x height; -1 when off the map.
  int SlotOf(int row) const;
  void File(std::size_t index, int row, int x);
  // The entry at `position` of a slot's row, counting on into its overflow.
  Entry& At(std::size_t slot, std::size_t position);
  // Takes event `index` out of its slot's row; false when it is not there.
  bool Unfile(std::size_t slot, std::size_t index);

  std::vector<Slot> slots_;
  // Per slot, the entries past the inline ones (mostly empty).
  std::vector<std::vector<Entry>> overflow_;
  std::vector<Entry> offMap_;
  // Per event, the slot it is filed under (-1 in offMap_).
  std::vector<int> filedSlot_;
  const Game_Event* listData_ = nullptr;
  std::size_t listSize_ = 0;
  int halfTileRows_ = -1;
  int width_ = -1;
  bool loopX_ = false;
  bool loopY_ = false;
};

inline int EventRowIndex::SlotOf(int row) const {
  // Rows -1 (a tall figure's top) to 2 x height; the rest are off the map.
  if (row < -1 || row > halfTileRows_) return -1;
  return row + 1;
}

template <typename Test>
bool EventRowIndex::AnyInTwoRows(int row, int xFrom, int xTo, int skip, Test test) const {
  static constexpr Slot kNone{};
  const auto slotOf = [this](int r) -> const Slot& {
    const int slot = SlotOf(r);
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) return kNone;
    return slots_[static_cast<std::size_t>(slot)];
  };
  const Slot& first = slotOf(row);
  const Slot& second = slotOf(row + 1);
  // The inline entries of both rows are compared without a branch: their
  // count and x are as good as random from one step to the next, and a
  // mispredicted branch costs more than the compares. The mover is near
  // its own target on every sideways step: leaving it out here keeps the
  // branch below on its usual side.
  const auto span = static_cast<std::uint32_t>(xTo) - static_cast<std::uint32_t>(xFrom);
  const auto near = [&](const Slot& s) {
    unsigned found = 0;
#pragma GCC unroll 3
    for (std::size_t i = 0; i < kInline; ++i) {
      const auto offset =
          static_cast<std::uint32_t>(s.entries[i].x) - static_cast<std::uint32_t>(xFrom);
      // Both tests taken, not one after the other: the second would be
      // a branch on the same random outcome.
      const auto inRange = static_cast<unsigned>(offset <= span);
      const auto notSkipped = static_cast<unsigned>(s.entries[i].index != skip);
      found |= (inRange & notSkipped) << i;
    }
    const auto count = static_cast<unsigned>(s.count);
    return found & ((1u << (count < kInline ? count : kInline)) - 1u);
  };
  const unsigned nearFirst = near(first);
  const unsigned nearSecond = near(second);
  if ((nearFirst | nearSecond) != 0) {
    for (std::size_t i = 0; i < kInline; ++i) {
      if ((nearFirst >> i & 1u) != 0 && test(first.entries[i].index)) return true;
      if ((nearSecond >> i & 1u) != 0 && test(second.entries[i].index)) return true;
    }
  }
  if (static_cast<std::size_t>(first.count | second.count) <= kInline) return false;
  for (const int r : {row, row + 1}) {
    const int slot = SlotOf(r);
    if (slot < 0 || static_cast<std::size_t>(slot) >= overflow_.size()) continue;
    for (const Entry& entry : overflow_[static_cast<std::size_t>(slot)]) {
      if (entry.x >= xFrom && entry.x <= xTo && entry.index != skip && test(entry.index)) {
        return true;
      }
    }
  }
  return false;
}
