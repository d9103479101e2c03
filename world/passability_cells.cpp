/*
 * Keeps one passability byte per map tile, worked out by MapState::PassabilityOfCell and stored
 * column by column (index x × height + y). Rebuild records the map's source and works out every
 * cell. Update works out only a rectangle again, and only while IsCurrent holds; otherwise it
 * marks the cells stale so that the next query rebuilds them.
 */
#include "world/passability_cells.h"

#include <algorithm>

#include "world/map_state.h"

void PassabilityCells::Rebuild(const MapState& map) {
  source_ = SourceOf(map);
  current_ = true;
  const std::size_t count =
      source_.width > 0 && source_.height > 0
          ? static_cast<std::size_t>(source_.width) * static_cast<std::size_t>(source_.height)
          : 0;
  cells_.resize(count);
  for (std::size_t i = 0; i < count; ++i) cells_[i] = map.PassabilityOfCell(i);
}

void PassabilityCells::Update(const MapState& map, int x, int y, int width, int height) {
  if (!IsCurrent(map)) {
    current_ = false;
    return;
  }
  const std::int64_t x0 = std::max(x, 0);
  const std::int64_t y0 = std::max(y, 0);
  // The ends are computed in 64 bits so that x + width cannot overflow, and they are clipped to
  // the map; a rectangle wholly off the map changes nothing.
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + width, source_.width);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + height, source_.height);
  for (std::int64_t cx = x0; cx < x1; ++cx) {
    for (std::int64_t cy = y0; cy < y1; ++cy) {
      const std::size_t index =
          static_cast<std::size_t>(cx) * static_cast<std::size_t>(source_.height) +
          static_cast<std::size_t>(cy);
      cells_[index] = map.PassabilityOfCell(index);
    }
  }
}
