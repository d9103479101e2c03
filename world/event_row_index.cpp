/*
 * Keeps the row index in step with the map's event list. Rebuild files every event from scratch,
 * and Refile moves a single event after it changes cell. Each event sits either under its row's
 * slot, in one of the first kInline inline entries or in the row's overflow list, or else in
 * offMap_. filedSlot_ records which of these holds it, so a move finds the old place without
 * scanning every row. MapState::NoteCharacterMoved chooses between rebuilding and refiling.
 */
#include "world/event_row_index.h"

#include <algorithm>

#include "world/map_state.h"

EventRowIndex::Entry& EventRowIndex::At(std::size_t slot, std::size_t position) {
  // Positions past the inline entries continue into the slot's overflow list, in order.
  if (position < kInline) return slots_[slot].entries[position];
  return overflow_[slot][position - kInline];
}

void EventRowIndex::File(std::size_t index, int row, int x) {
  const int slot = SlotOf(row);
  filedSlot_[index] = slot;
  const Entry entry{static_cast<int>(index), x};
  // A row that SlotOf places off the map files the event in offMap_, with filedSlot_ set to -1.
  if (slot < 0) {
    offMap_.push_back(entry);
    return;
  }
  const auto at = static_cast<std::size_t>(slot);
  Slot& s = slots_[at];
  const auto count = static_cast<std::size_t>(s.count);
  if (count < kInline) {
    s.entries[count] = entry;
  } else {
    overflow_[at].push_back(entry);
  }
  ++s.count;
}

bool EventRowIndex::Unfile(std::size_t slot, std::size_t index) {
  Slot& s = slots_[slot];
  const auto count = static_cast<std::size_t>(s.count);
  for (std::size_t p = 0; p < count; ++p) {
    if (At(slot, p).index != static_cast<int>(index)) continue;
    // The row's last entry takes the freed place: the order within a row
    // does not matter.
    At(slot, p) = At(slot, count - 1);
    // The pop is needed only when the last entry lay in the overflow list; otherwise the count
    // alone shrinks the row.
    if (count > kInline) overflow_[slot].pop_back();
    --s.count;
    return true;
  }
  return false;
}

void EventRowIndex::Rebuild(const MapState& map) {
  listData_ = map.events.data();
  listSize_ = map.events.size();
  // A negative height counts as 0, and the two extra slots cover row -1 and row 2 x height.
  halfTileRows_ = 2 * std::max(map.Height(), 0);
  width_ = map.Width();
  loopX_ = map.loopX != 0;
  loopY_ = map.loopY != 0;
  const std::size_t slots = static_cast<std::size_t>(halfTileRows_) + 2;
  slots_.assign(slots, Slot{});
  // Overflow lists are cleared rather than rebuilt when the slot count stays the same, so they
  // keep their capacity.
  if (overflow_.size() != slots) overflow_.resize(slots);
  for (std::vector<Entry>& row : overflow_) row.clear();
  offMap_.clear();
  filedSlot_.assign(listSize_, -1);
  for (std::size_t i = 0; i < listSize_; ++i) {
    File(i, map.WrapY(map.events[i].y), map.WrapX(map.events[i].x));
  }
}

void EventRowIndex::Refile(const MapState& map, std::size_t index) {
  const Game_Event& event = map.events[index];
  const int row = map.WrapY(event.y);
  const int x = map.WrapX(event.x);
  const int old = filedSlot_[index];
  if (old < 0) {
    const auto found = std::find_if(offMap_.begin(), offMap_.end(), [index](const Entry& entry) {
      return entry.index == static_cast<int>(index);
    });
    // An off-map event that stays off the map only has its x updated.
    if (SlotOf(row) < 0 && found != offMap_.end()) {
      found->x = x;
      return;
    }
    if (found != offMap_.end()) offMap_.erase(found);
  } else {
    const auto slot = static_cast<std::size_t>(old);
    // An event staying in its slot has only its x rewritten in place.
    if (SlotOf(row) == old) {
      const auto count = static_cast<std::size_t>(slots_[slot].count);
      for (std::size_t p = 0; p < count; ++p) {
        if (At(slot, p).index != static_cast<int>(index)) continue;
        At(slot, p).x = x;
        return;
      }
    } else {
      (void)Unfile(slot, index);
    }
  }
  File(index, row, x);
}

void MapState::NoteCharacterMoved(const Game_Character& character) {
  const int index = EventIndexOf(character);
  if (index < 0) return;
  // A stale index, built for another list or map shape, is rebuilt whole, which also files this
  // event.
  if (!eventRows.IsCurrent(*this)) {
    eventRows.Rebuild(*this);
    return;
  }
  eventRows.Refile(*this, static_cast<std::size_t>(index));
}
