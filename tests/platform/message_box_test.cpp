/*
 * Tests ShowMessageBox in a headless run, where it writes "[caption] text" to standard error and
 * returns an answer instead of waiting for a click. The answer is the box's default unless the
 * ZARK_MESSAGE_BOX_ANSWER environment variable names one of the box's own buttons. SetUp and
 * TearDown both clear that variable, and TearDown shuts the platform down because one test starts
 * it.
 */
#include "platform/window/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/system/platform.h"
#include "tests/platform/platform_fixture.h"

namespace zark::test {
namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("ZARK_MESSAGE_BOX_ANSWER"); }
  void TearDown() override {
    unsetenv("ZARK_MESSAGE_BOX_ANSWER");
    ShutDownPlatform();
  }
};

TEST_F(MessageBoxTest, HeadlessBoxWritesCaptionAndTextToStandardError) {
  // The output must be the same before and after InitializePlatform.
  for (bool initialised : {false, true}) {
    if (initialised) {
      ASSERT_EQ(InitializePlatform(), 0);
    }
    ::testing::internal::CaptureStderr();
    const int answer =
        ShowMessageBox(u"起動に失敗しました。\r\n二行目", u"エラー", MessageBoxButtons::kOk);
    // The UTF-16 text comes out as UTF-8, "\r\n" becomes "\n" and one newline ends the message.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[エラー] 起動に失敗しました。\n二行目\n");
    EXPECT_EQ(answer, kMessageBoxIdOk);
  }
  ::testing::internal::CaptureStderr();
  (void)ShowMessageBox(u"marker", u"", MessageBoxButtons::kOk, kMessageBoxSystemModal);
  // An empty caption still gives its brackets, and the modal flag changes nothing in the output.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[] marker\n");
}

TEST_F(MessageBoxTest, HeadlessBoxAnswersWithTheDefaultOrTheHooksChoice) {
  struct Case {
    const char* hook;  // nullptr: no hook
    MessageBoxButtons buttons;
    int answer;
  } cases[] = {
      {nullptr, MessageBoxButtons::kOk, kMessageBoxIdOk},
      {nullptr, MessageBoxButtons::kOkCancel, kMessageBoxIdOk},
      {nullptr, MessageBoxButtons::kYesNo, kMessageBoxIdNo},
      {"yes", MessageBoxButtons::kYesNo, kMessageBoxIdYes},
      {"NO", MessageBoxButtons::kYesNo, kMessageBoxIdNo},
      {"cancel", MessageBoxButtons::kOkCancel, kMessageBoxIdCancel},
      {"ok", MessageBoxButtons::kOkCancel, kMessageBoxIdOk},
      {"cancel", MessageBoxButtons::kYesNo, kMessageBoxIdNo},  // not a button of the box
      {"yes", MessageBoxButtons::kOk, kMessageBoxIdOk},
      {"maybe", MessageBoxButtons::kYesNo, kMessageBoxIdNo},
  };
  // The hook word is matched without regard to case ("NO"). A word that is not a button of the
  // box, or no word at all, gives the default: OK for kOk and kOkCancel, and No for kYesNo.
  for (const Case& c : cases) {
    if (c.hook != nullptr) {
      setenv("ZARK_MESSAGE_BOX_ANSWER", c.hook, 1);
    } else {
      unsetenv("ZARK_MESSAGE_BOX_ANSWER");
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox(u"text", u"確認", c.buttons, kMessageBoxOwnedByMainWindow), c.answer)
        << (c.hook ? c.hook : "(none)") << " " << static_cast<int>(c.buttons);
    ::testing::internal::GetCapturedStderr();
  }
}

}  // namespace
}  // namespace zark::test
