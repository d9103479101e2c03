// The map events filed by their wrapped row, so that the collision test of
// a step looks only at the events of the rows it can meet.
#pragma once

#include <cstddef>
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
  // The events filed under row `row` (wrapped), or none.
  const std::vector<Entry>& Row(int row) const;
  // Events whose row lies off the map; always looked at.
  const std::vector<Entry>& OffMap() const { return offMap_; }

 private:
  // The slot of a wrapped row: rows -1 to 2 x height; -1 when off the map.
  int SlotOf(int row) const;
  void File(std::size_t index, int row, int x);

  std::vector<std::vector<Entry>> rows_;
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
