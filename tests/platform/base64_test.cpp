/*
 * Checks that EncodeBase64 gives padded base64 for the usual short inputs. It must use '+' and '/'
 * for the two highest six-bit values and keep long output on a single line.
 */
#include "platform/text/base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(Base64, EncodesTheStandardTestVectors) {
  struct Case {
    std::string_view bytes;
    std::string_view text;
  } const cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeBase64(c.bytes), c.text) << c.bytes;
}

TEST(Base64, UsesTheFullAlphabetOnOneLine) {
  const std::vector<std::uint8_t> bytes = {0xFB, 0xFF, 0xBF, 0x00, 0x10, 0x83};
  EXPECT_EQ(EncodeBase64(bytes), "+/+/ABCD");
  // Long input stays one line: no CR or LF anywhere.
  const std::string text = EncodeBase64(std::string(1000, '\xAB'));
  // 1000 bytes make 334 groups of three, the last one padded, so the text is 334 x 4 = 1336
  // characters.
  EXPECT_EQ(text.size(), 1336u);
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

}  // namespace
