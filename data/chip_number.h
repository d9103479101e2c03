// Chip numbers as the chip event commands give them, turned into tile ids
// (the index into a tileset's attribute and tag tables).
#pragma once

#include <cstdint>
#include <string>

// 0 to 7 stay; 8 and above gain 24 (past the 32 autotile entries); -34 to
// -11 give 8 to 31 (-3 - n). Any other number is reported through the
// shell's error report (pending saves first) with `locationText`, the line
// that names the running event, as its third line, and gives 0.
std::int32_t ConvertChipNumber(std::int32_t chipNumber, const std::string& locationText);
