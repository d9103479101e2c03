// The input of the save-part fuzz targets: two bytes (low byte first) name
// the data version the part is read as, the rest is the part; the input's
// size picks the text form, so that both conversions reach every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "save_buffer/save_buffer.h"

namespace zark::fuzz {

// A seed's first two bytes, naming `version`; the part's bytes follow.
inline std::string VersionPrefix(std::int16_t version) {
  return {static_cast<char>(version & 0xFF), static_cast<char>(version >> 8)};
}

// Starts reading the input's part into `buffer`; false when the input is
// too short to name a version.
inline bool BeginVersionedRead(SaveBuffer& buffer, const std::uint8_t* data, std::size_t size) {
  if (size < 2) return false;
  const auto version = static_cast<std::int16_t>(data[0] | (data[1] << 8));
  buffer.BeginRead(std::span<const std::uint8_t>(data + 2, size - 2), size % 2 == 0, version);
  return true;
}

}  // namespace zark::fuzz
