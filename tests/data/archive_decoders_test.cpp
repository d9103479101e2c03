#include "data/archive_decoders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/archive_writer.h"

namespace {

using namespace std::string_literals;
using zark::test::EncodeArchiveHuffman;
using zark::test::EncodeArchiveLz;
using zark::test::SampleArchiveContent;

// An LZ form from its escape byte and codes; the sizes are filled in.
std::string LzForm(std::uint32_t decodedSize, std::uint8_t escape, std::string codes) {
  std::string form(9, '\0');
  const auto coded = static_cast<std::uint32_t>(codes.size() + 9);
  for (int i = 0; i < 4; ++i) {
    form[i] = static_cast<char>(decodedSize >> (8 * i));
    form[4 + i] = static_cast<char>(coded >> (8 * i));
  }
  form[8] = static_cast<char>(escape);
  return form + codes;
}

std::span<const std::uint8_t> Span(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The decoded text, or "<damaged>" when the decoder refuses.
std::string DecodeLz(const std::string& form) {
  const std::int64_t size = DecodeArchiveLz(Span(form));
  if (size < 0) return "<damaged>";
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
  if (DecodeArchiveLz(Span(form), out) != size) return "<damaged>";
  return std::string(out.begin(), out.end());
}

std::string DecodeHuffman(const std::string& stream) {
  const std::int64_t size = DecodeArchiveHuffman(Span(stream));
  if (size < 0) return "<damaged>";
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
  if (DecodeArchiveHuffman(Span(stream), out) != size) return "<damaged>";
  return std::string(out.begin(), out.end());
}

TEST(ArchiveLz, CodesAsTheFormatDefinesThem) {
  // E followed by E + 1 is a copy code with v = E = 0x45: length field 8,
  // bit 2 set (a length byte follows), width 1 (two distance bytes).
  std::string copied = "abc";
  for (int i = 0; i < 8 + 1 * 32 + 4; ++i) copied.push_back(copied[copied.size() - 3]);
  struct Case {
    const char* what;
    std::string form;
    std::string expected;
  } cases[] = {
      {"no codes", LzForm(0, 0x10, ""), ""},
      {"literals", LzForm(3, 0x10, "abc"), "abc"},
      {"escape twice is the escape byte", LzForm(2, 'E', "EEa"), "Ea"},
      {"code E + 1 means v = E", LzForm(47, 'E', "abcEF\x01\x02\x00"s), copied},
      {"distance 1 repeats the last byte", LzForm(11, 0xF0, "z\xF0\x30\x00"s),
       std::string(11, 'z')},
      {"overlap repeats a pattern", LzForm(9, 0xF0, "abc\xF0\x10\x02"s), "abcabcabc"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeLz(c.form), c.expected) << c.what;
}

TEST(ArchiveLz, LongestCopy) {
  // v: length bits all set, bit 2 set, width 0; x = 255: 31 + 255 * 32 + 4 = 8195 bytes.
  const std::string form = LzForm(8196, 0x00, "q\0\xFD\xFF\x00"s);
  EXPECT_EQ(DecodeLz(form), std::string(8196, 'q'));
}

TEST(ArchiveLz, DamagedFormsAreRefused) {
  struct Case {
    const char* what;
    std::string form;
  } cases[] = {
      {"cut header", std::string("\x01\x00\x00\x00\x09", 5)},
      {"coded size beyond the input", LzForm(1, 0xF0, "a").substr(0, 9)},
      {"distance width 3", LzForm(5, 0xF0, "a\xF0\x03\x00"s)},
      {"copy before the start", LzForm(6, 0xF0, "ab\xF0\x00\x05"s)},
      {"escape at the end", LzForm(2, 0xF0, "a\xF0")},
      {"distance cut off", LzForm(8, 0xF0, "abcd\xF0\x01\x00"s)},
      {"length byte cut off", LzForm(40, 0xF0, "abcd\xF0\x04")},
      {"output longer than declared", LzForm(2, 0xF0, "abc")},
      {"copy longer than declared", LzForm(4, 0xF0, "a\xF0\x00\x00"s)},
      {"output shorter than declared", LzForm(4, 0xF0, "abc")},
      {"a size no codes can make", LzForm(100000, 0xF0, "abc")},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeLz(c.form), "<damaged>") << c.what;
  // A form whose coded size is less than 9.
  std::string form = LzForm(0, 0, "");
  form[4] = 8;
  EXPECT_EQ(DecodeLz(form), "<damaged>");
  // An output smaller than the decoded size.
  std::vector<std::uint8_t> small(2);
  EXPECT_EQ(DecodeArchiveLz(Span(LzForm(3, 0xF0, "abc")), small), -1);
}

TEST(ArchiveLz, RoundTripsThroughTheWritersEncoder) {
  for (std::size_t size : {0u, 1u, 4u, 100u, 70000u, 300000u}) {
    const std::string text = SampleArchiveContent(size, static_cast<std::uint32_t>(size));
    EXPECT_EQ(DecodeLz(EncodeArchiveLz(text)), text) << size;
  }
  const std::string runs = std::string(20000, 'a') + std::string(70000, '\0') + "end";
  EXPECT_EQ(DecodeLz(EncodeArchiveLz(runs)), runs);
}

// A Huffman stream from its header fields (MSB first) and symbol bytes.
class HuffmanStream {
 public:
  void Bits(std::uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits_.push_back(((value >> i) & 1) != 0);
  }
  std::string Finish(const std::string& symbols) {
    std::string out((bits_.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < bits_.size(); ++i) {
      if (bits_[i]) out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
    }
    return out + symbols;
  }

 private:
  std::vector<bool> bits_;
};

// Header of a stream of `size` symbols with weights all given by (n, sign, value).
HuffmanStream HeaderWithZeroWeights(std::uint64_t size) {
  HuffmanStream stream;
  stream.Bits(63, 6);
  stream.Bits(size, 64);
  stream.Bits(0, 6);
  stream.Bits(0, 1);
  for (int s = 0; s < 256; ++s) stream.Bits(0, 6);  // n 0, sign 0, value 0 (2 bits)
  return stream;
}

TEST(ArchiveHuffman, ZeroWeightsGiveEightBitCodesInIndexOrder) {
  std::array<std::uint16_t, 256> weights{};
  const auto nodes = BuildArchiveHuffmanTree(weights);
  for (int s = 0; s < 256; ++s) EXPECT_EQ(nodes[s].codeLength, 8) << s;
  // Ties go to the lower index: symbol s's code is its bits from bit 7 down,
  // and the stream takes each code bit from bit 0 of a byte up.
  EXPECT_EQ(DecodeHuffman(HeaderWithZeroWeights(3).Finish("\x82\x42\xC2")), "ABC");
  EXPECT_EQ(DecodeHuffman(HeaderWithZeroWeights(0).Finish("")), "");
}

TEST(ArchiveHuffman, WeightsWrapAt16Bits) {
  // Weight 1 = 0 - 1 = 65535, weight 2 = 65535 + 1 = 0: symbol 1 alone is
  // heavy and joins last, as the second choice: its code is the single bit 1.
  HuffmanStream stream;
  stream.Bits(3, 6);
  stream.Bits(8, 4);
  stream.Bits(0, 6);
  stream.Bits(1, 1);
  stream.Bits(0, 6);                     // weight 0: 0
  stream.Bits(0, 3), stream.Bits(1, 1);  // weight 1: minus 1
  stream.Bits(1, 2);
  stream.Bits(0, 3), stream.Bits(0, 1);  // weight 2: plus 1
  stream.Bits(1, 2);
  for (int s = 3; s < 256; ++s) stream.Bits(0, 6);
  EXPECT_EQ(DecodeHuffman(stream.Finish("\xFF")), std::string(8, '\x01'));
}

TEST(ArchiveHuffman, RoundTripsAcrossTheFastAndSlowSteps) {
  for (std::size_t size : {1u, 16u, 17u, 18u, 19u, 1000u, 100000u}) {
    const std::string text = SampleArchiveContent(size, static_cast<std::uint32_t>(size) * 3);
    EXPECT_EQ(DecodeHuffman(EncodeArchiveHuffman(text)), text) << size;
  }
  // Skewed counts give codes far longer than 9 bits.
  std::string skewed;
  for (int s = 0; s < 256; ++s) {
    skewed += std::string(s < 18 ? std::size_t{1} << (18 - s) : 1u, static_cast<char>(s));
  }
  EXPECT_EQ(DecodeHuffman(EncodeArchiveHuffman(skewed)), skewed);
}

TEST(ArchiveHuffman, DamagedStreamsAreRefused) {
  const std::string text = SampleArchiveContent(5000, 7);
  const std::string stream = EncodeArchiveHuffman(text);
  // Cut in the header, cut in the symbols, cut by one byte.
  for (std::size_t keep :
       {std::size_t{0}, std::size_t{5}, std::size_t{100}, stream.size() / 2, stream.size() - 1}) {
    EXPECT_EQ(DecodeHuffman(stream.substr(0, keep)), "<damaged>") << keep;
  }
  // A decoded size no stream of this length can hold, and one beyond 63 bits.
  EXPECT_EQ(DecodeHuffman(HeaderWithZeroWeights(100).Finish("abc")), "<damaged>");
  EXPECT_EQ(DecodeArchiveHuffman(Span(HeaderWithZeroWeights(~0ull).Finish(""))), -1);
  std::vector<std::uint8_t> small(10);
  EXPECT_EQ(DecodeArchiveHuffman(Span(stream), small), -1);
}

TEST(ArchiveBits, ReadsMostSignificantFirstAndFlagsTheEnd) {
  const std::uint8_t bytes[] = {0b10110000, 0xFF};
  ArchiveBitReader reader{bytes};
  EXPECT_EQ(ReadArchiveBits(reader, 3), 0b101u);
  EXPECT_EQ(ReadArchiveBits(reader, 9), 0b100001111u);
  EXPECT_FALSE(reader.failed);
  EXPECT_EQ(ReadArchiveBits(reader, 8), 0b11110000u);
  EXPECT_TRUE(reader.failed);
}

}  // namespace
