// The map events filed by their wrapped row, so that the collision test of
// a step looks only at the events of the rows it can meet.
#pragma once

#include <cstddef>
#include <vector>

struct MapState;
class Game_Event;

class EventRowIndex {
 public:
  // Whether the index was built for this event list and map shape.
  bool IsCurrent(const MapState& map) const;
  void Rebuild(const MapState& map);
  // Files event `index` again under its current row.
  void Refile(const MapState& map, std::size_t index);
  // The events filed under row `row` (wrapped), or none.
  const std::vector<int>& Row(int row) const;
  // Events whose row lies off the map; always looked at.
  const std::vector<int>& OffMap() const { return offMap_; }

 private:
  // The slot of a wrapped row: rows -1 to 2 x height; -1 when off the map.
  int SlotOf(int row) const;
  void File(std::size_t index, int row);

  std::vector<std::vector<int>> rows_;
  std::vector<int> offMap_;
  // Per event, the slot it is filed under (-1 in offMap_).
  std::vector<int> filedSlot_;
  const Game_Event* listData_ = nullptr;
  std::size_t listSize_ = 0;
  int halfTileRows_ = -1;
  bool loopY_ = false;
};
