// Where characters may stand and move: the chip attributes of the map, its
// edge and looping, and the collision with the events and the player.
#include <algorithm>
#include <cstdint>
#include <span>

#include "common/int_range.h"
#include "world/map_state.h"
#include "world/world_options.h"

namespace {

constexpr std::int32_t kAttrWall = 0x0F;
constexpr std::int32_t kAttrLayerBelow = 0x10;
constexpr std::int32_t kAttrQuarters = 0x20;
constexpr std::int32_t kAttrBush = 0x40;
constexpr std::int32_t kAttrCounter = 0x80;
constexpr std::int32_t kAttrTestBelow = 0x200;

// The closed-edge bit of an orthogonal direction; 0 for the others.
std::int32_t SideBit(int direction) {
  switch (direction) {
    case 2:
      return 0x01;
    case 4:
      return 0x02;
    case 6:
      return 0x04;
    case 8:
      return 0x08;
    default:
      return 0;
  }
}

bool IsOdd(int value) { return (value & 1) != 0; }

bool HasGraphic(const Game_Character& character) {
  return !character.graphicFile.empty() || character.tileGraphic != -1;
}

// Whether `other` stands where it blocks a step onto (tx, ty).
bool StandsOnTarget(const MapState& map, const Game_Character& other, int tx, int ty) {
  const int ex = map.WrapX(other.x);
  // One unsigned compare for the three columns: the side `other` lies on
  // is as good as random, the answer mostly the same.
  if (static_cast<unsigned>(ex) - (static_cast<unsigned>(tx) - 1u) > 2u) return false;
  const int ey = map.WrapY(other.y);
  return ey == ty || (other.tallCollision && ey == ty + 1);
}

}  // namespace

int MapState::WrapX(int value) const { return loopX ? WrapIntoSize(value, 2 * Width()) : value; }
int MapState::WrapY(int value) const { return loopY ? WrapIntoSize(value, 2 * Height()) : value; }

namespace {

// The one of d's values round a loop of `span` nearest to 0; of two equally
// near, the one on d's side.
// `d` may lie past the int range (a tile position from variables, in half
// tiles): round a loop only its remainder counts, which fits.
std::int64_t ShortestWay(std::int64_t d, int span) {
  if (span <= 0) return d;
  const int near = WrapIntoSize(static_cast<int>(d % span), span);
  const int other = near - span;
  if (-other < near || (-other == near && d < 0)) return other;
  return near;
}

}  // namespace

std::int64_t MapState::ShortestX(std::int64_t d) const {
  return loopX ? ShortestWay(d, 2 * Width()) : d;
}
std::int64_t MapState::ShortestY(std::int64_t d) const {
  return loopY ? ShortestWay(d, 2 * Height()) : d;
}

namespace {

int TileIdOfValue(std::int32_t v) { return v < kEmptyMapCell ? v + 32 : v / kEmptyMapCell - 1; }

}  // namespace

bool MapState::CellIndexAt(int x, int y, std::size_t& index) const {
  const int width = Width();
  const int height = Height();
  if (width <= 0 || height <= 0) return false;
  // Most positions lie on the map already: no division for them.
  const int cx = (x >= 0 && x < 2 * width ? x : WrapIntoSize(x, 2 * width)) / 2;
  const int cy = (y >= 0 && y < 2 * height ? y : WrapIntoSize(y, 2 * height)) / 2;
  index = static_cast<std::size_t>(cx) * static_cast<std::size_t>(height) +
          static_cast<std::size_t>(cy);
  return true;
}

int MapState::TileIdOfCell(std::size_t index, int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= mapData.layers.size()) return -1;
  const std::span<const std::int32_t> cells =
      mapData.layers[static_cast<std::size_t>(layer)].Cells();
  if (index >= cells.size()) return -1;
  return TileIdOfValue(cells[index]);
}

int MapState::TileIdAt(int x, int y, int layer) const {
  std::size_t index = 0;
  if (!CellIndexAt(x, y, index)) return -1;
  return TileIdOfCell(index, layer);
}

bool MapState::ChipAttributes(int tileId, std::int32_t& attributes) const {
  // A negative id (a cell below -32) lies outside the table as well.
  if (tileId < 0 || static_cast<std::size_t>(tileId) >= chipAttributes.size()) return false;
  attributes = chipAttributes[static_cast<std::size_t>(tileId)];
  return true;
}

namespace {

// The quarter of its tile that half-tile cell (c, r) lies on.
std::int32_t QuarterBit(int c, int r) {
  if (!IsOdd(c)) return IsOdd(r) ? 0x02 : 0x08;
  return IsOdd(r) ? 0x01 : 0x04;
}

// Whether the side bits `a` of the chip under foot `i` (0 left, 1 right)
// close a step in direction `d` from (x, y); `side` is the bit of `d`.
bool SideBitsClose(std::int32_t a, std::int32_t side, int d, int i, int x, int y, int stepSize) {
  if (d == 6 && i == 0 && (a & 0x04) && IsOdd(x)) return true;
  if (d == 4 && i == 1 && (a & 0x02) && IsOdd(x)) return true;
  if ((a & side) && stepSize == 1) {
    if (d == 6 && i == 0 && !IsOdd(x)) return true;
    if (d == 4 && i == 0 && !IsOdd(x)) return true;
    if (d == 2 && !IsOdd(y)) return true;
    if (d == 8 && IsOdd(y)) return true;
  } else if (stepSize == 2 && (a & side)) {
    return true;
  }
  return false;
}

// Hands `visit` the attributes of each chip a step test looks at in `cell`:
// the top chip of the layers from 2 down, then, while a chip asks for the
// test below, the top chip under it. False when a cell is missing, a chip
// lies outside the table, or `visit` answers false (closed).
template <typename Visit>
bool ForEachChipTested(const MapState& map, std::size_t cell, Visit visit) {
  int layer = 2;
  for (;;) {
    int id = 0;
    int found = layer;
    for (; found >= 0; --found) {
      id = map.TileIdOfCell(cell, found);
      if (id == -1) return false;
      if (id != 0) break;
    }
    if (found < 0) id = 0;
    std::int32_t a = 0;
    if (!map.ChipAttributes(id, a)) return false;
    if (!visit(a)) return false;
    if ((a & kAttrTestBelow) == 0 || found <= 0) return true;
    layer = found - 1;
  }
}

}  // namespace

bool MapState::IsAreaPassableUncached(int x, int y, int d, int stepSize, bool tall) const {
  if (!IsInBounds(x, y, tall)) return false;
  const int r = y + 1;
  const std::int32_t side = SideBit(d);
  for (int i = 0; i < 2; ++i) {
    const int c = x + i;
    std::size_t cell = 0;
    if (!CellIndexAt(c, r, cell)) return false;
    const bool open = ForEachChipTested(*this, cell, [&](std::int32_t a) {
      if (a & kAttrQuarters) {
        if (stepSize == 2 && (a & 0x0F) != 0) return false;
        if (c >= 0 && (a & QuarterBit(c, r)) != 0) return false;
      } else {
        if (SideBitsClose(a, side, d, i, x, y, stepSize)) return false;
        if ((a & kAttrWall) == kAttrWall) return false;
      }
      return true;
    });
    if (!open) return false;
  }
  return true;
}

std::uint8_t MapState::PassabilityOfCell(std::size_t cell) const {
  std::int32_t sides = 0;
  std::int32_t quarters = 0;
  const bool open = ForEachChipTested(*this, cell, [&](std::int32_t a) {
    if (a & kAttrQuarters) {
      quarters |= a & 0x0F;
      return true;
    }
    if ((a & kAttrWall) == kAttrWall) return false;
    sides |= a & 0x0F;
    return true;
  });
  if (!open) return PassabilityCells::kClosed;
  return static_cast<std::uint8_t>(sides | quarters << PassabilityCells::kQuarterShift);
}

namespace {

// Whether the cell byte `closed` under foot `i` (0 left, 1 right) of the
// feet at (x, y) closes a step in direction `d`.
[[gnu::always_inline]] inline bool FootCloses(std::uint8_t closed, int i, int x, int y, int d,
                                              int stepSize) {
  const std::int32_t quarters = closed >> PassabilityCells::kQuarterShift;
  if (quarters != 0 && (stepSize == 2 || (quarters & QuarterBit(x + i, y + 1)) != 0)) return true;
  const std::int32_t a = closed & PassabilityCells::kSideMask;
  return a != 0 && SideBitsClose(a, SideBit(d), d, i, x, y, stepSize);
}

// IsAreaPassable once the passability cells are current.
[[gnu::always_inline]] inline bool AreaPassableOnCells(const MapState& map, int x, int y, int d,
                                                       int stepSize, bool tall) {
  if (!map.IsInBounds(x, y, tall)) return false;
  // Feet left of column 0 on a looping map have no quarter test: rare
  // enough to be worked out in full.
  if (x < 0) return map.IsAreaPassableUncached(x, y, d, stepSize, tall);
  const int width = map.Width();
  const int height = map.Height();
  if (width <= 0 || height <= 0) return false;
  const int r = y + 1;
  // Most positions lie on the map already: no division for them.
  const int cy = (r >= 0 && r < 2 * height ? r : WrapIntoSize(r, 2 * height)) / 2;
  for (int i = 0; i < 2; ++i) {
    const int c = x + i;
    const int cx = (c < 2 * width ? c : WrapIntoSize(c, 2 * width)) / 2;
    const std::uint8_t closed =
        map.passCells.At(static_cast<std::size_t>(cx) * static_cast<std::size_t>(height) +
                         static_cast<std::size_t>(cy));
    if (FootCloses(closed, i, x, y, d, stepSize)) return false;
  }
  return true;
}

// Both ends of a step once the passability cells are current: the feet at
// (px, py) and those at the target (tx, ty), which is in bounds and wrapped
// already. Inlined into the step test, so that the loads of both ends'
// cells are under way together.
[[gnu::always_inline]] inline bool StepPassableOnCells(const MapState& map, int px, int py, int tx,
                                                       int ty, int d, int stepSize, bool tall) {
  const int width = map.Width();
  const int height = map.Height();
  // Feet in bounds whose cells need no wrapping: most steps, read straight
  // from their four cells, and mostly all of them open.
  const auto inside = [&](int x, int y) {
    return static_cast<unsigned>(x) < static_cast<unsigned>(2 * width - 1) &&
           static_cast<unsigned>(y + tall) < static_cast<unsigned>(2 * height - 1 + tall);
  };
  if (width > 0 && height > 0 && inside(px, py) && inside(tx, ty)) {
    const auto cell = [&](int c, int r) {
      return map.passCells.At(static_cast<std::size_t>(c / 2) * static_cast<std::size_t>(height) +
                              static_cast<std::size_t>(r / 2));
    };
    const std::uint8_t from0 = cell(px, py + 1);
    const std::uint8_t from1 = cell(px + 1, py + 1);
    const std::uint8_t to0 = cell(tx, ty + 1);
    const std::uint8_t to1 = cell(tx + 1, ty + 1);
    if ((from0 | from1 | to0 | to1) == 0) return true;
    return !FootCloses(from0, 0, px, py, d, stepSize) &&
           !FootCloses(from1, 1, px, py, d, stepSize) &&
           !FootCloses(to0, 0, tx, ty, 10 - d, stepSize) &&
           !FootCloses(to1, 1, tx, ty, 10 - d, stepSize);
  }
  return AreaPassableOnCells(map, px, py, d, stepSize, tall) &&
         AreaPassableOnCells(map, tx, ty, 10 - d, stepSize, tall);
}

}  // namespace

bool MapState::IsAreaPassable(int x, int y, int d, int stepSize, bool tall) const {
  if (!passCells.IsCurrent(*this)) passCells.Rebuild(*this);
  return AreaPassableOnCells(*this, x, y, d, stepSize, tall);
}

bool MapState::IsCellPassable(int x, int y) const {
  if (mapId < 0) return false;
  if (!loopX && (x < 0 || x >= 2 * Width())) return false;
  if (!loopY && (y < 0 || y >= 2 * Height())) return false;
  for (int layer = 2; layer >= 0; --layer) {
    const int id = TileIdAt(x, y, layer);
    if (id == -1) return false;
    if (id == 0) continue;
    std::int32_t a = 0;
    if (!ChipAttributes(id, a)) return false;
    if ((a & kAttrWall) == kAttrWall) return false;
    const bool passesDown = (a & kAttrTestBelow) || ((a & kAttrLayerBelow) && !(a & kAttrQuarters));
    if (passesDown) continue;
    if (!(a & kAttrQuarters)) return true;
    std::int32_t quarter = 0;
    if (!IsOdd(x))
      quarter = IsOdd(y) ? 0x02 : 0x08;
    else
      quarter = IsOdd(y) ? 0x01 : 0x04;
    return (a & quarter) == 0;
  }
  return true;
}

bool MapState::IsBushCell(int x, int y) const {
  if (mapId < 0 || chipAttributes.empty()) return false;
  // An id outside the table counts as its last entry.
  const auto bush = [this](int id) {
    const std::size_t last = chipAttributes.size() - 1;
    const std::size_t index = id < 0 ? last : std::min(static_cast<std::size_t>(id), last);
    return (chipAttributes[index] & kAttrBush) != 0;
  };
  for (int layer = 2; layer >= 0; --layer) {
    if (bush(TileIdAt(x, y + 1, layer)) && bush(TileIdAt(x + 1, y + 1, layer))) return true;
  }
  return false;
}

bool MapState::IsCounterNear(int x, int y) const {
  if (mapId < 0) return false;
  const auto counter = [this](int cx, int cy, int layer) {
    std::int32_t a = 0;
    return ChipAttributes(TileIdAt(cx, cy, layer), a) && (a & kAttrCounter) != 0;
  };
  const auto inside = [this](int cx, int cy) {
    return cx >= 0 && cx < 2 * Width() && cy >= 0 && cy < 2 * Height();
  };
  if (MovementUnitOption() == 1) {
    if (!inside(x, y)) return false;
    for (int layer = 0; layer < 3; ++layer) {
      if (counter(x, y, layer)) return true;
    }
    return false;
  }
  for (int cy = y; cy <= y + 1; ++cy) {
    for (int cx = x - 1; cx <= x + 1; ++cx) {
      if (!inside(cx, cy)) return false;
    }
  }
  for (int layer = 2; layer >= 0; --layer) {
    for (int cy = y; cy <= y + 1; ++cy) {
      for (int cx = x - 1; cx <= x + 1; ++cx) {
        if (counter(cx, cy, layer)) return true;
      }
    }
  }
  return false;
}

std::uint8_t MapState::TagAt(int x, int y) const {
  if (mapId < 0) return 0;
  // Ids outside the tags have tag 0.
  const auto tag = [this](int id) -> std::uint8_t {
    if (id < 0 || static_cast<std::size_t>(id) >= chipTags.size()) return 0;
    return chipTags[static_cast<std::size_t>(id)];
  };
  for (int layer = 2; layer >= 0; --layer) {
    const std::uint8_t left = tag(TileIdAt(x, y + 1, layer));
    const std::uint8_t right = tag(TileIdAt(x + 1, y + 1, layer));
    if (left != 0 || right != 0) return std::max(left, right);
  }
  return 0;
}

bool Game_Character::CanPassRound(int px, int py, int d) const {
  const int s = stepSize;
  // From a table: the direction is as good as random from one step to the
  // next, and a mispredicted branch costs more than the load.
  static constexpr int kStepX[10] = {0, -1, 0, 1, -1, 0, 1, -1, 0, 1};
  static constexpr int kStepY[10] = {0, 1, 1, 1, 0, 0, 0, -1, -1, -1};
  const auto way = static_cast<unsigned>(d);
  int tx = px + (way < 10 ? kStepX[way] : 0) * s;
  int ty = py + (way < 10 ? kStepY[way] : 0) * s;
  const MapState& map = gMapState;
  const bool tall = tallCollision != 0;
  if (!map.IsInBounds(tx, ty, tall)) return false;
  tx = map.WrapX(tx);
  ty = map.WrapY(ty);
  if (through) return true;
  if (!map.passCells.IsCurrent(map)) map.passCells.Rebuild(map);
  if (!StepPassableOnCells(map, px, py, tx, ty, d, s, tall)) return false;

  const bool partyMember = isPlayer || isFollower;
  const auto blocks = [&](const Game_Character& other) {
    if (&other == this || other.through) return false;
    if (partyMember && !HasGraphic(other)) return false;
    return StandsOnTarget(map, other, tx, ty);
  };
  // Only events of the two rows and beside the target column can block.
  const EventRowIndex& index = map.EventRows();
  const auto blocksAt = [&](int event) {
    return blocks(map.events[static_cast<std::size_t>(event)]);
  };
  if (index.AnyInTwoRows(ty, tx - 1, tx + 1, map.EventIndexOf(*this), blocksAt)) return false;
  for (const EventRowIndex::Entry& entry : index.OffMap()) {
    if (entry.x >= tx - 1 && entry.x <= tx + 1 && blocksAt(entry.index)) return false;
  }

  if (!isPlayer && !gPlayer.through && HasGraphic(*this) && &gPlayer != this &&
      StandsOnTarget(map, gPlayer, tx, ty)) {
    return false;
  }
  return true;
}

bool Game_Character::CanPass(int px, int py, int d) const {
  // A tall figure on half-tile steps also has its upper row as feet.
  if (stepSize == 1 && tallCollision) return CanPassRound(px, py, d) && CanPassRound(px, py - 1, d);
  return CanPassRound(px, py, d);
}

bool Game_Character::IsPositionFreeOfEvents(int px, int py) const {
  for (const Game_Event& event : gMapState.events) {
    if (event.through || !HasGraphic(event)) continue;
    const int ex = gMapState.WrapX(event.x);
    if (ex != px - 1 && ex != px) continue;
    const int ey = gMapState.WrapY(event.y);
    if (ey == py || (event.tallCollision && ey == py - 1)) return false;
  }
  return true;
}
