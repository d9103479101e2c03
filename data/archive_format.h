// The ".zark" archive format: a 64-byte header in clear, a data area with the
// stored form of every file, and a header block (names, files, folders) that
// is usually LZ- and Huffman-coded. Both the header block and each file are
// scrambled by XOR with a 7-byte key derived from a key text; each file has
// its own key, derived from the key text followed by its names.
//
// All integers are little-endian and read byte by byte; nothing here trusts a
// size or offset it is given beyond the bytes it is handed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::uint16_t kArchiveMagic = 0x5844;  // the bytes 0x44 0x58
inline constexpr std::uint16_t kArchiveVersion = 8;     // the only version read
inline constexpr std::size_t kArchiveHeaderSize = 64;
inline constexpr std::uint64_t kArchiveNone = ~std::uint64_t{0};  // "all ones"

inline constexpr std::uint32_t kArchiveFlagNotEncrypted = 1u << 0;
inline constexpr std::uint32_t kArchiveFlagHeaderBlockPlain = 1u << 1;
inline constexpr std::uint64_t kArchiveAttributeFolder = 0x10;
inline constexpr std::uint8_t kArchiveHuffmanWhole = 255;  // Huffman amount: code whole inputs

inline constexpr std::size_t kArchiveFileEntrySize = 72;
inline constexpr std::size_t kArchiveDirectoryEntrySize = 32;

// The key text used when the caller supplies none.
inline constexpr std::string_view kDefaultArchiveKeyText = "KPLWNQTS";
// A supplied key text counts only up to this many bytes.
inline constexpr std::size_t kArchiveKeyTextMaxLength = 63;

using ArchiveKey = std::array<std::uint8_t, 7>;

struct ArchiveHeader {
  std::uint16_t magic = 0;
  std::uint16_t version = 0;
  std::uint32_t headerBlockSize = 0;
  std::uint64_t dataOffset = 0;
  std::uint64_t headerBlockOffset = 0;
  std::uint64_t fileTableOffset = 0;
  std::uint64_t directoryTableOffset = 0;
  std::uint32_t nameCodePage = 0;
  std::uint32_t flags = 0;
  std::uint8_t huffmanAmount = 0;  // in KB; kArchiveHuffmanWhole = whole inputs

  // Bits 16 to 31 of the flags: the key scheme the archive was made with.
  std::uint32_t KeyScheme() const { return flags >> 16; }
};

struct ArchiveFileEntry {
  std::uint64_t nameOffset = 0;
  std::uint64_t attributes = 0;
  std::uint64_t creationTime = 0;  // FILETIME
  std::uint64_t lastAccessTime = 0;
  std::uint64_t lastWriteTime = 0;
  std::uint64_t dataOffset = 0;  // a folder: its entry in the directory table
  std::uint64_t size = 0;
  std::uint64_t lzSize = kArchiveNone;
  std::uint64_t huffmanSize = kArchiveNone;

  bool IsFolder() const { return (attributes & kArchiveAttributeFolder) != 0; }
  bool IsLzCoded() const { return lzSize != kArchiveNone; }
  bool IsHuffmanCoded() const { return huffmanSize != kArchiveNone; }
};

struct ArchiveDirectoryEntry {
  std::uint64_t ownEntry = 0;           // in the file table
  std::uint64_t parent = kArchiveNone;  // in the directory table; all ones for the root
  std::uint64_t entryCount = 0;
  std::uint64_t firstEntry = 0;  // in the file table
};

// Little-endian reads from a span that the caller has checked to be long enough.
std::uint16_t ReadArchiveU16(const std::uint8_t* bytes);
std::uint32_t ReadArchiveU32(const std::uint8_t* bytes);
std::uint64_t ReadArchiveU64(const std::uint8_t* bytes);

// The header from the first 64 bytes of a file; nothing when fewer are given.
// Magic and version are reported as found, not judged.
std::optional<ArchiveHeader> ParseArchiveHeader(std::span<const std::uint8_t> bytes);
// The 64 header bytes of `header` (reserved bytes zero).
std::array<std::uint8_t, kArchiveHeaderSize> SerializeArchiveHeader(const ArchiveHeader& header);

// Decoders of one table entry from exactly its size in bytes.
ArchiveFileEntry ParseArchiveFileEntry(const std::uint8_t* bytes);
ArchiveDirectoryEntry ParseArchiveDirectoryEntry(const std::uint8_t* bytes);

// Standard CRC-32 (reflected 0xEDB88320, initial all ones, result complemented),
// the one of zlib. Its table is built once, on first use, thread-safely.
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count);

// The 7-byte key of a key text of `length` bytes (0: up to its first zero
// byte). A text shorter than 4 bytes is followed by the default key text
// first. Bytes 0..3 are the CRC-32 of the bytes at even positions, 4..6 the
// three low bytes of the CRC-32 of those at odd positions.
ArchiveKey MakeArchiveKey(std::string_view text, std::size_t length = 0);

// The key text an archive holds: the supplied text up to its first zero byte
// and cut to 63 bytes, or the default key text when none is supplied. An empty
// supplied text stays empty: its per-file keys differ from those of no text.
std::string ArchiveKeyTextOf(std::optional<std::string_view> supplied);

// XORs `count` bytes that stand at `position` of a keyed stretch: byte i gets
// key byte (position + i) mod 7, so a stretch can be split anywhere.
void XorArchiveKey(std::uint8_t* bytes, std::uint64_t count, std::uint64_t position,
                   const ArchiveKey& key);

// The name code page of a header: one of the supported ones, else 932.
int ValidArchiveCodePage(std::uint32_t codePage);
