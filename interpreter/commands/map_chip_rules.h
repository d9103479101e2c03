// Chip numbers as events give them, and the rule that joins an autotile
// cell with its neighbours of the same autotile.
#pragma once

#include <array>
#include <cstdint>

// The chip-number mapping for values that come from variables: direction 1
// turns an event's number into the internal chip number, -1 turns an
// internal number back; other directions leave it. Games whose data is
// UTF-8 from data version 230 on use the internal numbers themselves.
std::int32_t ConvertChipNumberForCommand(std::int32_t value, std::int32_t direction);

// The shape digit of one quarter from whether its vertical, horizontal and
// diagonal neighbours are the same autotile.
int AutotileQuarterShape(bool vertical, bool horizontal, bool diagonal);

// The four shape digits (top-left, top-right, bottom-left, bottom-right) as
// one number from the nine same-autotile flags of a 3 x 3 neighbourhood, row
// by row from the top-left, the cell itself in the middle.
int AutotileShapeFromNeighbours(const std::array<bool, 9>& flags);
