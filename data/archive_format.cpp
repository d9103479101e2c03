/*
 * Reads and writes the fixed little-endian layout of the archive header and table entries. It also
 * builds the CRC-32 used for keys, derives the 7-byte XOR key from a key text and applies that
 * key. Header fields and entries sit at fixed byte offsets, and SerializeArchiveHeader writes the
 * same offsets back. MakeArchiveKey splits the key text into its even and odd bytes and takes a
 * CRC-32 of each. XorArchiveKey cycles the key by absolute position mod 7, giving long runs to a
 * vectorised helper. ValidArchiveCodePage maps any code page not in its list to 932.
 */
#include "data/archive_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "data/cpu_clones.h"

namespace {

void WriteU16(std::uint8_t* out, std::uint16_t value) {
  out[0] = static_cast<std::uint8_t>(value);
  out[1] = static_cast<std::uint8_t>(value >> 8);
}

void WriteU32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void WriteU64(std::uint8_t* out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A static local is built once, on first call, and its initialisation is thread-safe under C++11
// and later.
const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> built{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t value = i;
      for (int bit = 0; bit < 8; ++bit)
        value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
      built[i] = value;
    }
    return built;
  }();
  return table;
}

// CRC-32 over every second byte from start; start 0 gives the even bytes and start 1 the odd ones.
std::uint32_t Crc32OfStride(std::string_view text, std::size_t start) {
  const auto& table = CrcTable();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = start; i < text.size(); i += 2) {
    crc = table[(crc ^ static_cast<std::uint8_t>(text[i])) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
}

}  // namespace

std::uint16_t ReadArchiveU16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t ReadArchiveU32(const std::uint8_t* bytes) {
  std::uint32_t value = 0;
  // On a little-endian host the raw copy gives the same value as the byte loop, with no alignment
  // demand on bytes.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, bytes, sizeof value);
  } else {
    // The loop starts from the highest byte, so the byte at offset 0 ends lowest.
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes[i];
  }
  return value;
}

std::uint64_t ReadArchiveU64(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, bytes, sizeof value);
  } else {
    for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  }
  return value;
}

std::optional<ArchiveHeader> ParseArchiveHeader(std::span<const std::uint8_t> bytes) {
  // Anything shorter than the 64-byte header is rejected before any field is read.
  if (bytes.size() < kArchiveHeaderSize) return std::nullopt;
  const std::uint8_t* b = bytes.data();
  ArchiveHeader header;
  header.magic = ReadArchiveU16(b);
  header.version = ReadArchiveU16(b + 2);
  header.headerBlockSize = ReadArchiveU32(b + 4);
  header.dataOffset = ReadArchiveU64(b + 8);
  header.headerBlockOffset = ReadArchiveU64(b + 16);
  header.fileTableOffset = ReadArchiveU64(b + 24);
  header.directoryTableOffset = ReadArchiveU64(b + 32);
  header.nameCodePage = ReadArchiveU32(b + 40);
  header.flags = ReadArchiveU32(b + 44);
  header.huffmanAmount = b[48];
  return header;
}

std::array<std::uint8_t, kArchiveHeaderSize> SerializeArchiveHeader(const ArchiveHeader& header) {
  // The array is zero-initialised, so bytes 49..63 come out zero.
  std::array<std::uint8_t, kArchiveHeaderSize> out{};
  WriteU16(out.data(), header.magic);
  WriteU16(out.data() + 2, header.version);
  WriteU32(out.data() + 4, header.headerBlockSize);
  WriteU64(out.data() + 8, header.dataOffset);
  WriteU64(out.data() + 16, header.headerBlockOffset);
  WriteU64(out.data() + 24, header.fileTableOffset);
  WriteU64(out.data() + 32, header.directoryTableOffset);
  WriteU32(out.data() + 40, header.nameCodePage);
  WriteU32(out.data() + 44, header.flags);
  out[48] = header.huffmanAmount;
  return out;
}

// There are nine 8-byte fields at offsets 0..64, which fill the 72 bytes of kArchiveFileEntrySize.
ArchiveFileEntry ParseArchiveFileEntry(const std::uint8_t* bytes) {
  ArchiveFileEntry entry;
  entry.nameOffset = ReadArchiveU64(bytes);
  entry.attributes = ReadArchiveU64(bytes + 8);
  entry.creationTime = ReadArchiveU64(bytes + 16);
  entry.lastAccessTime = ReadArchiveU64(bytes + 24);
  entry.lastWriteTime = ReadArchiveU64(bytes + 32);
  entry.dataOffset = ReadArchiveU64(bytes + 40);
  entry.size = ReadArchiveU64(bytes + 48);
  entry.lzSize = ReadArchiveU64(bytes + 56);
  entry.huffmanSize = ReadArchiveU64(bytes + 64);
  return entry;
}

ArchiveDirectoryEntry ParseArchiveDirectoryEntry(const std::uint8_t* bytes) {
  ArchiveDirectoryEntry entry;
  entry.ownEntry = ReadArchiveU64(bytes);
  entry.parent = ReadArchiveU64(bytes + 8);
  entry.entryCount = ReadArchiveU64(bytes + 16);
  entry.firstEntry = ReadArchiveU64(bytes + 24);
  return entry;
}

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count) {
  const auto& table = CrcTable();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

ArchiveKey MakeArchiveKey(std::string_view text, std::size_t length) {
  // A length past the text is cut to it; length 0 means up to the first zero byte, or the whole
  // text if there is none.
  length = std::min(length, text.size());
  if (length == 0) length = std::min(text.find('\0'), text.size());
  std::string used(text.substr(0, length));
  // A text of fewer than 4 bytes has the 8-byte default appended; a two-byte text becomes 10
  // bytes. A zero byte inside it still ends it there.
  if (length < 4) {
    // The copy ends at its first zero byte, and the default key text is
    // written over it from byte `length` on.
    used += kDefaultArchiveKeyText;
    used.resize(std::min(used.find('\0'), used.size()));
  }
  const std::uint32_t even = Crc32OfStride(used, 0);
  const std::uint32_t odd = Crc32OfStride(used, 1);
  ArchiveKey key{};
  // Key bytes 0..3 are the even CRC, lowest byte first; bytes 4..6 are the odd CRC's three low
  // bytes, and its top byte is dropped.
  for (int i = 0; i < 4; ++i) key[i] = static_cast<std::uint8_t>(even >> (8 * i));
  for (int i = 0; i < 3; ++i) key[4 + i] = static_cast<std::uint8_t>(odd >> (8 * i));
  return key;
}

std::string ArchiveKeyTextOf(std::optional<std::string_view> supplied) {
  // Only a missing text falls back to the default; an empty supplied one stays empty.
  if (!supplied) return std::string(kDefaultArchiveKeyText);
  std::string_view text = *supplied;
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  return std::string(text.substr(0, std::min(text.size(), kArchiveKeyTextMaxLength)));
}

namespace {

// XORs whole 224-byte stretches, the key's seven bytes repeated over seven
// 32-byte blocks, starting at key byte `phase`; the bytes done.
ZARK_AVX2_CLONES std::uint64_t XorWholeStretches(std::uint8_t* bytes, std::uint64_t count,
                                                 std::size_t phase, const ArchiveKey& key) {
  using Block = std::uint8_t __attribute__((vector_size(32)));
  constexpr std::size_t kBlocks = 7;
  // 224 bytes is a multiple of 7, so every stretch starts at the same key phase and the same seven
  // blocks serve each one.
  constexpr std::size_t kStretch = kBlocks * sizeof(Block);
  std::array<std::uint8_t, kStretch> pattern{};
  for (std::uint8_t& byte : pattern) {
    byte = key[phase];
    if (++phase == 7) phase = 0;
  }
  Block blocks[kBlocks];
  std::memcpy(blocks, pattern.data(), pattern.size());
  std::uint64_t i = 0;
  // Only whole stretches are done here; the caller XORs the tail byte by byte.
  for (; i + kStretch <= count; i += kStretch) {
    // Unrolled, the seven key blocks stay in registers.
#pragma GCC unroll 7
    for (std::size_t b = 0; b < kBlocks; ++b) {
      Block value;
      std::memcpy(&value, bytes + i + sizeof(Block) * b, sizeof(Block));
      value ^= blocks[b];
      std::memcpy(bytes + i + sizeof(Block) * b, &value, sizeof(Block));
    }
  }
  return i;
}

}  // namespace

void XorArchiveKey(std::uint8_t* bytes, std::uint64_t count, std::uint64_t position,
                   const ArchiveKey& key) {
  if (count == 0) return;
  // The phase comes from the absolute position, so split runs line up with one unbroken run.
  std::size_t phase = static_cast<std::size_t>(position % 7);
  // Runs shorter than 256 bytes go straight to the byte loop.
  const std::uint64_t i = count >= 256 ? XorWholeStretches(bytes, count, phase, key) : 0;
  // i is a multiple of 224, so the phase stays the same. For example, count 500 at position 10
  // gives phase 3, and after 448 bytes it is still 3.
  phase = static_cast<std::size_t>((phase + i) % 7);
  for (std::uint64_t at = i; at < count; ++at) {
    bytes[at] ^= key[phase];
    if (++phase == 7) phase = 0;
  }
}

int ValidArchiveCodePage(std::uint32_t codePage) {
  switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1200:
    case 1201:
    case 1252:
    case 32764:
    case 32766:
    case 32767:
    case 65001:
      // A supported code page is passed through as it is.
      return static_cast<int>(codePage);
    default:
      return 932;
  }
}
