#include "world/event_row_index.h"

#include <algorithm>

#include "world/map_state.h"

namespace {

const std::vector<EventRowIndex::Entry> kNoEvents;

}  // namespace

bool EventRowIndex::IsCurrent(const MapState& map) const {
  return listData_ == map.events.data() && listSize_ == map.events.size() &&
         halfTileRows_ == 2 * std::max(map.Height(), 0) && width_ == map.Width() &&
         loopX_ == (map.loopX != 0) && loopY_ == (map.loopY != 0);
}

int EventRowIndex::SlotOf(int row) const {
  // Rows -1 (a tall figure's top) to 2 x height; the rest are off the map.
  if (row < -1 || row > halfTileRows_) return -1;
  return row + 1;
}

void EventRowIndex::File(std::size_t index, int row, int x) {
  const int slot = SlotOf(row);
  filedSlot_[index] = slot;
  const Entry entry{static_cast<int>(index), x};
  if (slot < 0) {
    offMap_.push_back(entry);
  } else {
    rows_[static_cast<std::size_t>(slot)].push_back(entry);
  }
}

void EventRowIndex::Rebuild(const MapState& map) {
  listData_ = map.events.data();
  listSize_ = map.events.size();
  halfTileRows_ = 2 * std::max(map.Height(), 0);
  width_ = map.Width();
  loopX_ = map.loopX != 0;
  loopY_ = map.loopY != 0;
  const std::size_t slots = static_cast<std::size_t>(halfTileRows_) + 2;
  if (rows_.size() != slots) rows_.resize(slots);
  for (std::vector<Entry>& row : rows_) row.clear();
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
  std::vector<Entry>& from = old < 0 ? offMap_ : rows_[static_cast<std::size_t>(old)];
  const auto found = std::find_if(from.begin(), from.end(), [index](const Entry& entry) {
    return entry.index == static_cast<int>(index);
  });
  if (SlotOf(row) == old && found != from.end()) {
    found->x = x;
    return;
  }
  if (found != from.end()) from.erase(found);
  File(index, row, x);
}

const std::vector<EventRowIndex::Entry>& EventRowIndex::Row(int row) const {
  const int slot = SlotOf(row);
  if (slot < 0 || static_cast<std::size_t>(slot) >= rows_.size()) return kNoEvents;
  return rows_[static_cast<std::size_t>(slot)];
}

const EventRowIndex& MapState::EventRows() const {
  if (!eventRows.IsCurrent(*this)) eventRows.Rebuild(*this);
  return eventRows;
}

void MapState::NoteCharacterMoved(const Game_Character& character) {
  if (events.empty()) return;
  const auto* event = dynamic_cast<const Game_Event*>(&character);
  if (event == nullptr || event < events.data() || event >= events.data() + events.size()) return;
  if (!eventRows.IsCurrent(*this)) {
    eventRows.Rebuild(*this);
    return;
  }
  eventRows.Refile(*this, static_cast<std::size_t>(event - events.data()));
}
