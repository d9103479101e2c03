#include "world/event_row_index.h"

#include <algorithm>

#include "world/map_state.h"

namespace {

const std::vector<int> kNoEvents;

}  // namespace

bool EventRowIndex::IsCurrent(const MapState& map) const {
  return listData_ == map.events.data() && listSize_ == map.events.size() &&
         halfTileRows_ == 2 * std::max(map.Height(), 0) && loopY_ == (map.loopY != 0);
}

int EventRowIndex::SlotOf(int row) const {
  // Rows -1 (a tall figure's top) to 2 x height; the rest are off the map.
  if (row < -1 || row > halfTileRows_) return -1;
  return row + 1;
}

void EventRowIndex::File(std::size_t index, int row) {
  const int slot = SlotOf(row);
  filedSlot_[index] = slot;
  if (slot < 0) {
    offMap_.push_back(static_cast<int>(index));
  } else {
    rows_[static_cast<std::size_t>(slot)].push_back(static_cast<int>(index));
  }
}

void EventRowIndex::Rebuild(const MapState& map) {
  listData_ = map.events.data();
  listSize_ = map.events.size();
  halfTileRows_ = 2 * std::max(map.Height(), 0);
  loopY_ = map.loopY != 0;
  const std::size_t slots = static_cast<std::size_t>(halfTileRows_) + 2;
  if (rows_.size() != slots) rows_.resize(slots);
  for (std::vector<int>& row : rows_) row.clear();
  offMap_.clear();
  filedSlot_.assign(listSize_, -1);
  for (std::size_t i = 0; i < listSize_; ++i) File(i, map.WrapY(map.events[i].y));
}

void EventRowIndex::Refile(const MapState& map, std::size_t index) {
  const int slot = SlotOf(map.WrapY(map.events[index].y));
  const int old = filedSlot_[index];
  if (slot == old) return;
  std::vector<int>& from = old < 0 ? offMap_ : rows_[static_cast<std::size_t>(old)];
  const auto found = std::find(from.begin(), from.end(), static_cast<int>(index));
  if (found != from.end()) from.erase(found);
  File(index, map.WrapY(map.events[index].y));
}

const std::vector<int>& EventRowIndex::Row(int row) const {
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
