/*
 * Checks that Unicode text put on the clipboard reads back unchanged, both before and after the
 * platform is initialised, and that text which is empty, or empty up to its first zero character,
 * is refused and leaves the earlier text in place. TearDown shuts the platform down after each
 * test.
 */
#include "platform/window/clipboard.h"

#include <gtest/gtest.h>

#include "platform/system/platform.h"
#include "tests/platform/platform_fixture.h"

namespace zark::test {
namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  void TearDown() override { ShutDownPlatform(); }
};

TEST_F(ClipboardTest, TextRoundTripsBeforeAndAfterInit) {
  // The uninitialised pass runs first, so the clipboard is used before InitializePlatform has ever
  // been called.
  for (bool initialised : {false, true}) {
    if (initialised) {
      ASSERT_EQ(InitializePlatform(), 0);
    }
    const std::u16string text = initialised ? u"選択肢 \U0001F600" : u"before init";
    ASSERT_TRUE(PutClipboardUnicodeText(text));
    EXPECT_TRUE(HasClipboardUnicodeText());
    EXPECT_EQ(GetClipboardUnicodeText(), text);
  }
}

TEST_F(ClipboardTest, EmptyTextIsNeverPutOnTheClipboard) {
  ASSERT_EQ(InitializePlatform(), 0);
  ASSERT_TRUE(PutClipboardUnicodeText(u"kept"));
  EXPECT_FALSE(PutClipboardUnicodeText(u""));
  // A zero first character makes this count as empty, so "kept" survives.
  EXPECT_FALSE(PutClipboardUnicodeText(std::u16string(u"\0after", 6)));
  EXPECT_EQ(GetClipboardUnicodeText(), u"kept");
  // Text after a zero character is not part of it.
  ASSERT_TRUE(PutClipboardUnicodeText(std::u16string(u"cut\0off", 7)));
  EXPECT_EQ(GetClipboardUnicodeText(), u"cut");
}

}  // namespace
}  // namespace zark::test
