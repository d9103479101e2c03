/*
 * Maps the key scheme number of a version 8 archive to its archive kind and back, and builds the
 * key text that belongs to each kind. The texts of kinds 10 and 11 are stored masked and unmasked
 * on each call, while the kind 12 text is generated from a linear congruential sequence. No state
 * is kept: every call returns a new string, the same one for the same kind.
 */
#include "data/archive_keys.h"

#include <array>
#include <cstddef>

namespace {

// The texts of kinds 10 and 11, each byte XORed with 0xA5 + 7 * its index.
constexpr std::array<std::uint8_t, 30> kScheme0Text = {
    0xDF, 0xCD, 0xC1, 0xD1, 0xEE, 0xA9, 0xBD, 0xB5, 0xB5, 0x8D, 0x9D, 0x97, 0xD4, 0x6B, 0x62,
    0x77, 0x3A, 0x6F, 0x40, 0x42, 0x54, 0x55, 0x5A, 0x6B, 0x7D, 0x7B, 0x30, 0x07, 0x19, 0x04};
constexpr std::array<std::uint8_t, 40> kScheme300Text = {
    0xDF, 0xCD, 0xC1, 0xD1, 0xEE, 0xA9, 0xBD, 0xB5, 0xB5, 0x8D, 0x9D, 0x97, 0xD4, 0x6B,
    0x62, 0x77, 0x3A, 0x6F, 0x40, 0x42, 0x54, 0x55, 0x5A, 0x6B, 0x7E, 0x64, 0x6B, 0x4D,
    0x02, 0x15, 0x07, 0x0A, 0xA8, 0xFC, 0xE1, 0xF3, 0xD7, 0xC9, 0xDB, 0xD3};

constexpr std::size_t kScheme314Length = 45;
constexpr std::uint32_t kScheme314Seed = 0x5A41524B;

template <std::size_t N>
std::string Unscramble(const std::array<std::uint8_t, N>& bytes) {
  std::string text(N, '\0');
  for (std::size_t i = 0; i < N; ++i) {
    // The mask is cut to 8 bits, so it wraps once the sum passes 255; applying the same XOR again
    // would restore the stored byte.
    text[i] = static_cast<char>(bytes[i] ^ static_cast<std::uint8_t>(0xA5 + 7 * i));
  }
  return text;
}

std::string DeriveScheme314Text() {
  std::string text(kScheme314Length, '\0');
  std::uint32_t state = kScheme314Seed;
  for (char& c : text) {
    // Each step wraps modulo 2^32. Bits 16 to 23 of the new state give the byte, and a zero byte
    // becomes a space, so no byte of the text is 0.
    state = state * 214013u + 2531011u;
    const auto byte = static_cast<std::uint8_t>(state >> 16);
    c = static_cast<char>(byte == 0 ? ' ' : byte);
  }
  return text;
}

}  // namespace

int ArchiveKindOfKeyScheme(std::uint32_t keyScheme) {
  switch (keyScheme) {
    case 0:
      return kArchiveKindScheme0;
    case 300:
      return kArchiveKindScheme300;
    case 314:
      return kArchiveKindScheme314;
    default:
      return kArchiveKindUnknownScheme;
  }
}

std::optional<std::uint32_t> KeySchemeOfArchiveKind(int kind) {
  switch (kind) {
    case kArchiveKindScheme0:
      return 0;
    case kArchiveKindScheme300:
      return 300;
    case kArchiveKindScheme314:
      return 314;
    default:
      return std::nullopt;
  }
}

std::optional<std::string> ArchiveKeyTextForKind(int kind) {
  switch (kind) {
    case kArchiveKindScheme0:
      return Unscramble(kScheme0Text);
    case kArchiveKindScheme300:
      return Unscramble(kScheme300Text);
    case kArchiveKindScheme314:
      return DeriveScheme314Text();
    default:
      return std::nullopt;
  }
}
