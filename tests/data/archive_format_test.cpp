/*
 * Checks the building blocks of the archive format. These are the CRC-32 function, the 7-byte key
 * made from the CRCs of a text's even-position and odd-position bytes, and the default text that
 * pads short key texts. The tests also cover XOR scrambling keyed by absolute file position, the
 * fixed header's round trip, the code pages that are accepted, and the mapping between archive
 * kinds, key schemes and their key texts.
 */
#include "data/archive_format.h"

#include <gtest/gtest.h>

#include <string>

#include "data/archive_keys.h"

namespace {

std::uint32_t CrcOf(std::string_view text) {
  return Crc32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Builds the expected key: bytes 0 to 3 are the even CRC, low byte first, and bytes 4 to 6 are the
// odd CRC's low three bytes; the odd CRC's top byte is not used.
ArchiveKey KeyFromCrcs(std::uint32_t even, std::uint32_t odd) {
  ArchiveKey key{};
  for (int i = 0; i < 4; ++i) key[i] = static_cast<std::uint8_t>(even >> (8 * i));
  for (int i = 0; i < 3; ++i) key[4 + i] = static_cast<std::uint8_t>(odd >> (8 * i));
  return key;
}

TEST(ArchiveFormat, Crc32IsTheStandardOne) {
  // The standard CRC-32 check value for "123456789"; the empty input gives 0.
  EXPECT_EQ(CrcOf("123456789"), 0xCBF43926u);
  EXPECT_EQ(CrcOf(""), 0u);
  EXPECT_EQ(CrcOf("a"), 0xE8B7BE43u);
}

// The key takes the CRC-32 of the even-position bytes and of the odd ones.
TEST(ArchiveFormat, KeysComeFromTheCrcsOfEvenAndOddBytes) {
  // Positions 0, 2, 4 and 6 of "ABCDEFG" give "ACEG"; positions 1, 3 and 5 give "BDF".
  EXPECT_EQ(MakeArchiveKey("ABCDEFG", 7), KeyFromCrcs(CrcOf("ACEG"), CrcOf("BDF")));
  // Length 0 reads up to the first zero byte.
  EXPECT_EQ(MakeArchiveKey(std::string_view("ABCDEFG\0XY", 10), 0), MakeArchiveKey("ABCDEFG", 7));
  // A given length keeps zero bytes (names in UTF-16).
  EXPECT_EQ(MakeArchiveKey(std::string_view("A\0B\0", 4), 4),
            KeyFromCrcs(CrcOf("AB"), CrcOf(std::string_view("\0\0", 2))));
}

TEST(ArchiveFormat, ShortKeyTextsAreFollowedByTheDefault) {
  // Texts of fewer than four bytes get "KPLWNQTS" appended, while the case with "abcd" shows that
  // four bytes are not padded.
  EXPECT_EQ(MakeArchiveKey("ab", 2), MakeArchiveKey("abKPLWNQTS", 10));
  EXPECT_EQ(MakeArchiveKey("", 0), MakeArchiveKey("KPLWNQTS", 8));
  EXPECT_EQ(MakeArchiveKey("abc", 3), MakeArchiveKey("abcKPLWNQTS", 11));
  EXPECT_NE(MakeArchiveKey("abcd", 4), MakeArchiveKey("abcdKPLWNQTS", 12));
  // A zero byte inside a short text ends the text: the default written after
  // it is cut off again.
  EXPECT_EQ(MakeArchiveKey(std::string_view("a\0", 2), 2), KeyFromCrcs(CrcOf("a"), CrcOf("")));
}

TEST(ArchiveFormat, KeyTextsAsHeld) {
  EXPECT_EQ(ArchiveKeyTextOf(std::nullopt), "KPLWNQTS");
  EXPECT_EQ(ArchiveKeyTextOf(""), "");  // empty is not none
  // Texts longer than 63 bytes are cut to 63.
  EXPECT_EQ(ArchiveKeyTextOf(std::string(70, 'x')), std::string(63, 'x'));
  EXPECT_EQ(ArchiveKeyTextOf(std::string_view("ab\0cd", 5)), "ab");
}

TEST(ArchiveFormat, XorDependsOnlyOnThePosition) {
  const ArchiveKey key = {1, 2, 4, 8, 16, 32, 64};
  // A file of size 10: stored byte 0 gets key byte 3, byte 4 key byte 0.
  std::uint8_t bytes[5] = {};
  // Byte i takes key[(10 + i) % 7]: byte 0 gets key[3] = 8, and byte 4 gets key[14 % 7] = key[0] =
  // 1.
  XorArchiveKey(bytes, 5, 10, key);
  EXPECT_EQ(bytes[0], 8);
  EXPECT_EQ(bytes[4], 1);

  std::vector<std::uint8_t> whole(1000);
  for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> pieces = whole;
  XorArchiveKey(whole.data(), whole.size(), 123456789012345ull, key);
  for (std::size_t at : {0u, 1u, 63u, 500u, 999u}) {
    std::vector<std::uint8_t> split = pieces;
    // Passing the second piece's start position as base + at keeps every byte on the same key byte
    // as in the single pass, so any split gives the same result.
    XorArchiveKey(split.data(), at, 123456789012345ull, key);
    XorArchiveKey(split.data() + at, split.size() - at, 123456789012345ull + at, key);
    EXPECT_EQ(split, whole) << "split at " << at;
  }
  for (std::size_t i = 0; i < whole.size(); ++i) {
    ASSERT_EQ(whole[i], pieces[i] ^ key[(123456789012345ull + i) % 7]) << i;
  }
}

TEST(ArchiveFormat, HeaderRoundTripsAndCodePagesFallBackTo932) {
  ArchiveHeader header;
  header.magic = kArchiveMagic;
  header.version = 8;
  header.headerBlockSize = 0x01020304;
  header.dataOffset = 0x1122334455667788ull;
  header.headerBlockOffset = 99;
  header.fileTableOffset = 7;
  header.directoryTableOffset = 8;
  header.nameCodePage = 65001;
  // The key scheme is held in the upper 16 bits of flags; KeyScheme() must return 314 no matter
  // what the low bits hold.
  header.flags = 314u << 16 | 3;
  header.huffmanAmount = 17;
  const auto bytes = SerializeArchiveHeader(header);
  EXPECT_EQ(bytes[0], 0x44);
  EXPECT_EQ(bytes[1], 0x58);
  const auto parsed = ParseArchiveHeader(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->dataOffset, header.dataOffset);
  EXPECT_EQ(parsed->headerBlockSize, header.headerBlockSize);
  EXPECT_EQ(parsed->KeyScheme(), 314u);
  EXPECT_EQ(parsed->huffmanAmount, 17);
  // A 63-byte prefix of the serialized header must not parse.
  EXPECT_FALSE(ParseArchiveHeader(std::span(bytes).first(63)));

  for (int page : {932, 936, 949, 950, 1200, 1201, 1252, 32764, 32766, 32767, 65001}) {
    EXPECT_EQ(ValidArchiveCodePage(page), page);
  }
  // Any page not in the accepted list falls back to 932, including 32765, which lies between the
  // accepted 32764 and 32766.
  for (std::uint32_t page : {0u, 437u, 32765u, 0xFFFFFFFFu})
    EXPECT_EQ(ValidArchiveCodePage(page), 932);
}

TEST(ArchiveKeys, EachKindHasItsOwnText) {
  // Kinds 10, 11 and 12 stand for key schemes 0, 300 and 314, as the checks below confirm.
  const auto scheme0 = ArchiveKeyTextForKind(10);
  const auto scheme300 = ArchiveKeyTextForKind(11);
  const auto scheme314 = ArchiveKeyTextForKind(12);
  ASSERT_TRUE(scheme0 && scheme300 && scheme314);
  EXPECT_EQ(scheme0->size(), 30u);
  EXPECT_EQ(scheme300->size(), 40u);
  EXPECT_EQ(scheme314->size(), 45u);
  EXPECT_EQ(scheme314->find('\0'), std::string::npos);
  EXPECT_EQ(*ArchiveKeyTextForKind(12), *scheme314);  // a fixed seed: the same every time
  EXPECT_NE(*scheme0, *scheme300);
  EXPECT_FALSE(ArchiveKeyTextForKind(0));
  EXPECT_FALSE(ArchiveKeyTextForKind(9));

  EXPECT_EQ(ArchiveKindOfKeyScheme(0), 10);
  EXPECT_EQ(ArchiveKindOfKeyScheme(300), 11);
  EXPECT_EQ(ArchiveKindOfKeyScheme(314), 12);
  // A scheme with no kind, such as 301, gives -3.
  EXPECT_EQ(ArchiveKindOfKeyScheme(301), -3);
  EXPECT_EQ(*KeySchemeOfArchiveKind(12), 314u);
}

}  // namespace
