#include "data/data_file_scrambling.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/system/crt_random.h"
#include "tests/support/data_file_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The XOR pattern over zero bytes, written out from the runtime generator's
// known sequence: seed 1 draws 41, 18467, 6334, 26500, 19169, 15724, 11478,
// 29358, whose bits 12 and up are 0 4 1 6 4 3 2 7. A drifted generator,
// shift or pass step cannot reproduce these.
TEST(DataFileScrambling, PinsTheRuntimeSequence) {
  struct Case {
    std::vector<std::uint8_t> keys;
    Bytes expected;
  } cases[] = {
      {{1}, {0, 4, 1, 6, 4, 3, 2, 7, 6, 5, 1, 6}},
      {{1, 42}, {0, 4, 1, 6, 0, 3, 5, 7, 5, 5, 2, 6}},
      {{1, 42, 255}, {0, 4, 1, 6, 0, 4, 5, 7, 5, 5, 7, 6}},
  };
  for (const Case& c : cases) {
    Bytes bytes(12, 0);
    DescrambleDataFile(bytes, 0, 12, c.keys, 0, nullptr, "");
    EXPECT_EQ(bytes, c.expected) << c.keys.size() << " keys";
  }
}

TEST(DataFileScrambling, IsItsOwnInverseAndTouchesOnlyTheLowBits) {
  Bytes plain(1000);
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 37);
  const std::array<std::uint8_t, 3> keys = {7, 0, 200};
  Bytes bytes = plain;
  DescrambleDataFile(bytes, 10, 1000, keys, 0, nullptr, "");
  EXPECT_NE(bytes, plain);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_EQ(bytes[i] & 0xF8, plain[i] & 0xF8) << i;
    if (i < 10) {
      ASSERT_EQ(bytes[i], plain[i]) << "before the range";
    }
  }
  DescrambleDataFile(bytes, 10, 1000, keys, 0, nullptr, "");
  EXPECT_EQ(bytes, plain);
}

// The writer scrambles with its own loop; both must give the same bytes.
TEST(DataFileScrambling, MatchesTheWritersScrambling) {
  Bytes plain(333, 0x5A);
  const std::array<std::uint8_t, 3> keys = {3, 99, 250};
  Bytes byReader = plain;
  Bytes byWriter = plain;
  DescrambleDataFile(byReader, 0, 333, keys, 0, nullptr, "");
  zark::test::ScrambleBytes(byWriter, keys);
  EXPECT_EQ(byReader, byWriter);
}

TEST(DataFileScrambling, ZeroKeysEmptyRangesAndNoKeysChangeNothing) {
  const Bytes plain = {1, 2, 3, 4, 5, 6};
  Bytes bytes = plain;
  std::uint8_t check = 77;
  // Keys given but all 0: no pass and not even the checksum.
  const std::array<std::uint8_t, 3> zeroKeys = {};
  EXPECT_TRUE(DescrambleDataFile(bytes, 0, 6, zeroKeys, -1, &check, ""));
  EXPECT_EQ(check, 77);
  // An empty or reversed range sums to 0.
  const std::array<std::uint8_t, 1> key = {9};
  EXPECT_TRUE(DescrambleDataFile(bytes, 4, 4, key, -1, &check, ""));
  EXPECT_EQ(check, 0);
  EXPECT_TRUE(DescrambleDataFile(bytes, 5, 2, key, 0, nullptr, ""));
  // No keys: only the sum.
  EXPECT_TRUE(DescrambleDataFile(bytes, 0, 6, {}, -1, &check, ""));
  EXPECT_EQ(check, 21);
  EXPECT_EQ(bytes, plain);
  // A range reaching outside the buffer is clipped to it.
  EXPECT_TRUE(DescrambleDataFile(bytes, -5, 1000, {}, -1, &check, ""));
  EXPECT_EQ(check, 21);
}

TEST(DataFileScrambling, WriterSumsPlainBytesAndReaderChecksAfterThePasses) {
  Bytes bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  const std::array<std::uint8_t, 3> keys = {1, 2, 3};
  std::uint8_t check = 0;
  DescrambleDataFile(bytes, 0, 300, keys, -1, &check, "");
  EXPECT_EQ(check, 50);  // (0 + 1 + ... + 299) mod 256, taken before the passes
  EXPECT_TRUE(DescrambleDataFile(bytes, 0, 300, keys, 0, nullptr, ""));
  EXPECT_TRUE(DescrambleDataFile(bytes, 0, 300, {}, 3, &check, ""));
}

TEST(DataFileScrambling, SeedsEachPassAfreshWhateverWasDrawnBefore) {
  const std::array<std::uint8_t, 3> keys = {11, 22, 33};
  Bytes first(50, 0);
  Bytes second(50, 0);
  DescrambleDataFile(first, 0, 50, keys, 0, nullptr, "");
  CrtSrand(12345);
  CrtRand();
  DescrambleDataFile(second, 0, 50, keys, 0, nullptr, "");
  EXPECT_EQ(first, second);
}

// The passes draw in several lanes at once; they must give exactly the bytes
// of drawing one number per byte, at any start, length and key count, and
// leave the shared generator where that drawing leaves it.
TEST(DataFileScrambling, MatchesOneDrawPerByteAtAnyOffsetAndLength) {
  const std::array<std::uint8_t, 3> keys = {0xC3, 0x01, 0xFF};
  const int steps[] = {1, 2, 5};
  for (const std::size_t keyCount : {1u, 2u, 3u}) {
    for (const std::int32_t start : {0, 1, 3, 7}) {
      for (const std::int32_t length :
           {0,  1,  2,   5,   15,  16,  17,  31,  32,  33,  63,  64,  65,
            80, 81, 127, 128, 129, 159, 160, 161, 319, 320, 321, 1001}) {
        for (const std::int32_t after : {0, 3}) {
          // The range ends at the buffer's end, or bytes after it must stay.
          Bytes plain(static_cast<std::size_t>(start + length + after));
          for (std::size_t i = 0; i < plain.size(); ++i) {
            plain[i] = static_cast<std::uint8_t>(i * 73 + 11);
          }
          Bytes expected = plain;
          for (std::size_t pass = 0; pass < keyCount; ++pass) {
            CrtSrand(keys[pass]);
            for (std::int32_t i = start; i < start + length; i += steps[pass]) {
              expected[static_cast<std::size_t>(i)] ^= static_cast<std::uint8_t>(CrtRand() >> 12);
            }
          }
          const int nextExpected = CrtRand();

          Bytes bytes = plain;
          DescrambleDataFile(bytes, start, start + length, std::span(keys).first(keyCount), 0,
                             nullptr, "");
          ASSERT_EQ(bytes, expected)
              << keyCount << " keys, start " << start << ", length " << length;
          ASSERT_EQ(CrtRand(), nextExpected)
              << keyCount << " keys, start " << start << ", length " << length;
        }
      }
    }
  }
}

// The wide sweep (where this processor has it) and the plain passes give
// the same bytes, the same sum and the same generator state, at every offset
// and across block edges; on a processor without the wide sweep both runs
// take the plain way.
TEST(DataFileScrambling, WideSweepMatchesThePlainPasses) {
  const std::array<std::uint8_t, 3> keys = {0x5A, 0xFF, 0x01};
  Bytes source(64 + 4200);
  for (std::size_t i = 0; i < source.size(); ++i) {
    source[i] = static_cast<std::uint8_t>(i * 89 + (i >> 7) + 3);
  }
  for (const std::size_t keyCount : {1u, 2u, 3u}) {
    for (std::size_t start = 0; start < 64; ++start) {
      for (const std::size_t length :
           {0u, 5u, 319u, 320u, 321u, 639u, 640u, 645u, 961u, 1280u, 1919u, 2561u, 4099u, 4200u}) {
        const auto keySpan = std::span(keys).first(keyCount);
        Bytes plain = source;
        SetPlainDescramblingForTests(true);
        const std::uint8_t plainSum =
            DescrambleAndSum(std::span(plain).subspan(start, length), keySpan);
        const int plainNext = CrtRand();
        SetPlainDescramblingForTests(false);
        Bytes wide = source;
        const std::uint8_t wideSum =
            DescrambleAndSum(std::span(wide).subspan(start, length), keySpan);
        ASSERT_EQ(wide, plain) << keyCount << " keys, start " << start << ", length " << length;
        ASSERT_EQ(wideSum, plainSum)
            << keyCount << " keys, start " << start << ", length " << length;
        ASSERT_EQ(wideSum, DataChecksum(std::span(wide).subspan(start, length)));
        ASSERT_EQ(CrtRand(), plainNext)
            << keyCount << " keys, start " << start << ", length " << length;
      }
    }
  }
}

TEST(DataFileScrambling, ChecksumIsTheByteSumAtAnyOffsetAndLength) {
  Bytes bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 151 + 29);
  for (const std::size_t start : {0u, 1u, 7u}) {
    for (const std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 64u, 200u, 293u}) {
      std::uint8_t expected = 0;
      for (std::size_t i = start; i < start + length; ++i) {
        expected = static_cast<std::uint8_t>(expected + bytes[i]);
      }
      ASSERT_EQ(DataChecksum(std::span(bytes).subspan(start, length)), expected)
          << "start " << start << ", length " << length;
    }
  }
}

}  // namespace
