// Integers stored in files little-endian (RIFF chunks, BMP headers), read
// from any address.
#pragma once

#include <cstdint>

inline std::uint32_t LittleEndian32(const void* at) {
  const auto* p = static_cast<const std::uint8_t*>(at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
