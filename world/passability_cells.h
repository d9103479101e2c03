// What the three tile layers of each map cell close to a step, summed into
// one byte per cell, so that a step test reads one byte per foot instead of
// three layers and their chip attributes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct MapState;

class PassabilityCells {
 public:
  // The low nibble holds the side bits of the side-mode chips met from
  // layer 2 down, the high nibble the quarter bits of the quarter-mode ones.
  static constexpr std::uint8_t kSideMask = 0x0F;
  static constexpr int kQuarterShift = 4;
  // Every quarter closed: also what a cell that cannot be entered at all
  // (a wall, a tile id outside the table, a missing layer) holds, since a
  // foot on a cell with every quarter closed never passes either.
  static constexpr std::uint8_t kClosed = 0xF0;

  // Whether the cells were worked out for this map's layers, size and
  // attribute table; a write in place needs MarkStale or Update.
  bool IsCurrent(const MapState& map) const;
  void Rebuild(const MapState& map);
  void MarkStale() { current_ = false; }
  // Works out the cells of a rectangle in tiles again, when the rest is
  // current; otherwise everything is worked out at the next query.
  void Update(const MapState& map, int x, int y, int width, int height);
  std::uint8_t At(std::size_t index) const { return cells_[index]; }

 private:
  // The layers' cell data and the attribute table the cells were built on;
  // a reallocation or resize makes them stale without a note.
  struct Source {
    const std::int32_t* layers[3] = {};
    std::size_t layerSizes[3] = {};
    std::size_t layerCount = 0;
    const std::int32_t* attributes = nullptr;
    std::size_t attributeCount = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Source&) const = default;
  };
  static Source SourceOf(const MapState& map);

  std::vector<std::uint8_t> cells_;
  Source source_;
  bool current_ = false;
};
