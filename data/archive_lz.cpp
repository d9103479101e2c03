// LZ decoding of the archive format.
#include <algorithm>
#include <cstring>

#include "data/archive_decoders.h"
#include "data/archive_format.h"

namespace {

// The most a copy code can make (length field 31 + 255 * 32, plus 4) and the
// fewest code bytes such a code takes (escape, code, length byte, distance).
constexpr std::uint64_t kLongestCopy = 8195;
constexpr std::uint64_t kShortestLongCopyCode = 4;

// Layout of the coded stream's header: the decoded size at byte 0, the coded size (header
// included) at byte 4 and the escape byte at byte 8.
struct LzHeader {
  std::uint32_t decodedSize;
  std::uint32_t codedSize;
  std::uint8_t escape;
};

// Besides the bounds, the decoded size is capped by what the code bytes could ever produce. With 8
// code bytes the cap is (8 / 4 + 1) * 8195 = 24585 bytes.
bool ReadLzHeader(std::span<const std::uint8_t> coded, LzHeader& header) {
  if (coded.size() < kArchiveLzHeaderSize) return false;
  header.decodedSize = ReadArchiveU32(coded.data());
  header.codedSize = ReadArchiveU32(coded.data() + 4);
  header.escape = coded[8];
  if (header.codedSize < kArchiveLzHeaderSize || header.codedSize > coded.size()) return false;
  const std::uint64_t codeBytes = header.codedSize - kArchiveLzHeaderSize;
  const std::uint64_t most = (codeBytes / kShortestLongCopyCode + 1) * kLongestCopy;
  return header.decodedSize <= most;
}

// Copies `length` bytes that begin `distance` bytes back; an overlapping
// source repeats its pattern, in blocks that double each time.
inline void CopyBack(std::uint8_t* out, std::size_t distance, std::size_t length) {
  // With distance 2 and length 7, the blocks are 2, 4 and 1 bytes, because the span already
  // written grows as out advances.
  const std::uint8_t* source = out - distance;
  if (distance >= length) {
    std::memcpy(out, source, length);
    return;
  }
  while (length > 0) {
    const std::size_t block = std::min(length, static_cast<std::size_t>(out - source));
    std::memcpy(out, source, block);
    out += block;
    length -= block;
  }
}

}  // namespace

// Size-only form: it checks the header and returns the decoded size, or -1, without decoding
// anything.
std::int64_t DecodeArchiveLz(std::span<const std::uint8_t> coded) {
  LzHeader header;
  if (!ReadLzHeader(coded, header)) return -1;
  return header.decodedSize;
}

// Returns -1 when the header, a code or an output bound does not hold, or when the output is not
// filled exactly to the decoded size.
std::int64_t DecodeArchiveLz(std::span<const std::uint8_t> coded, std::span<std::uint8_t> output) {
  LzHeader header;
  if (!ReadLzHeader(coded, header)) return -1;
  if (output.size() < header.decodedSize) return -1;

  const std::uint8_t escape = header.escape;
  const std::uint8_t* in = coded.data() + kArchiveLzHeaderSize;
  const std::uint8_t* const inEnd = coded.data() + header.codedSize;
  std::uint8_t* const outStart = output.data();
  std::uint8_t* out = outStart;
  std::uint8_t* const outEnd = outStart + header.decodedSize;

  while (in < inEnd) {
    // Literals run up to the next escape byte.
    const auto* found =
        static_cast<const std::uint8_t*>(std::memchr(in, escape, static_cast<size_t>(inEnd - in)));
    const std::uint8_t* runEnd = found != nullptr ? found : inEnd;
    const auto run = static_cast<std::size_t>(runEnd - in);
    if (run > static_cast<std::size_t>(outEnd - out)) return -1;
    std::memcpy(out, in, run);
    out += run;
    in = runEnd;
    if (in == inEnd) break;

    // An escape byte must be followed by a code byte. An escape followed by another escape stands
    // for one literal escape byte.
    if (inEnd - in < 2) return -1;
    const std::uint8_t code = in[1];
    in += 2;
    if (code == escape) {
      if (out == outEnd) return -1;
      *out++ = escape;
      continue;
    }
    // Codes above the escape shift down by one, since the escape value itself is taken. The upper
    // five bits give the length, bit 2 adds an extra length byte scaled by 32, and the low two
    // bits give one to three distance bytes. With escape 0x10 and code 0x2A, v is 41: length 5 + 4
    // = 9, no extra byte and two distance bytes.
    const unsigned v = code > escape ? code - 1u : code;
    std::size_t length = v >> 3;
    if ((v & 4) != 0) {
      if (in == inEnd) return -1;
      length += static_cast<std::size_t>(*in++) << 5;
    }
    const unsigned width = v & 3;
    if (width == 3 || static_cast<unsigned>(inEnd - in) < width + 1) return -1;
    std::size_t distance = in[0];
    if (width >= 1) distance |= static_cast<std::size_t>(in[1]) << 8;
    if (width >= 2) distance |= static_cast<std::size_t>(in[2]) << 16;
    in += width + 1;
    length += 4;
    distance += 1;
    // The source must lie inside what is already written, and the copy must fit inside the
    // declared size.
    if (distance > static_cast<std::size_t>(out - outStart)) return -1;
    if (length > static_cast<std::size_t>(outEnd - out)) return -1;
    CopyBack(out, distance, length);
    out += length;
  }
  if (out != outEnd) return -1;
  return header.decodedSize;
}
