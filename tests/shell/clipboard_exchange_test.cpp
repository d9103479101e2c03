// The clipboard exchange: the player's consent given and refused, the
// start-up text, the settings that switch each way off, and the F2 copy
// pressed through an injected key.
#include "common/clipboard_exchange.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/text_encoding.h"
#include "platform/window/clipboard.h"
#include "tests/shell/test_play_fixture.h"

namespace {

using zark::test::kKeyF2;

// Each test starts from the same state: no consent remembered, clipboard use on, both
// copy-to-clipboard settings off, no start-up text, and "outside" on the system clipboard as a
// text another program left there. A test can then tell whether the game read, masked or overwrote
// it.
class ClipboardExchangeTest : public zark::test::TestPlayTest {
 protected:
  void SetUp() override {
    TestPlayTest::SetUp();
    // The remembered answer to the consent question is cleared here and in TearDown, which is why
    // the first read in each consent test asks exactly once.
    ResetClipboardExchange();
    gTestPlay = 0;
    gClipboardUse = 1;
    gMainTextToClipboard = 0;
    gSelectedTextToClipboard = 0;
    gStartClipboardText.clear();
    Copy("outside");
  }
  void TearDown() override {
    // The box answer is taken from this process's environment; removing it keeps one test's answer
    // out of the next.
    unsetenv("ZARK_MESSAGE_BOX_ANSWER");
    ResetClipboardExchange();
    gClipboardUse = 1;
    gMainTextToClipboard = 0;
    gSelectedTextToClipboard = 0;
    gStartClipboardText.clear();
    TestPlayTest::TearDown();
  }
  // The player copying a text in another program.
  static void Copy(std::string_view text) {
    // ASSERT_TRUE here returns only from this helper; the calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(PutClipboardUnicodeText(Utf8ToWide(text)));
  }
  static std::string Clipboard() { return WideToUtf8(GetClipboardUnicodeText()); }

  // Reads as the events do, `times` times, and counts the questions asked.
  static std::vector<std::string> Read(int times, int* questions) {
    // Standard error is captured around these reads alone, so only boxes raised by them are
    // counted.
    testing::internal::CaptureStderr();
    std::vector<std::string> results;
    for (int i = 0; i < times; ++i) results.push_back(ReadClipboardForEvents());
    const std::string shown = testing::internal::GetCapturedStderr();
    // Each box shows as "[caption] text" on standard error; its first line
    // is enough to know it.
    const std::string text = TranslateTextUtf8(
        u"ゲーム側がクリップボード情報を要求しています。\r\n\r\nクリップボード情報を送信しても問題"
        u"あ"
        u"りませんか？\r\n「いいえ」にするとこのプレイ中はクリップボード情報を渡しません。");
    // Without the catalogue entry, the search text would be built from the missing marker and no
    // box would match, leaving the count at zero.
    EXPECT_NE(text, kMissingText);
    // Example: a message "A\r\n\r\nB" under the caption C gives the search text "[C] A".
    const std::string question =
        "[" + TranslateTextUtf8(u"確認") + "] " + text.substr(0, text.find('\r'));
    *questions = 0;
    // Each match restarts the search one byte later, so two boxes shown give 2.
    for (std::size_t at = shown.find(question); at != std::string::npos;
         at = shown.find(question, at + 1)) {
      ++*questions;
    }
    return results;
  }
};

TEST_F(ClipboardExchangeTest, WithConsentTheGameReadsTheClipboardAndIsAskedOnce) {
  setenv("ZARK_MESSAGE_BOX_ANSWER", "yes", 1);
  int questions = 0;
  // Two reads but one question: the yes is kept for later reads, and a new copy at 200 is read
  // without asking.
  EXPECT_EQ(Read(2, &questions), (std::vector<std::string>{"outside", "outside"}));
  EXPECT_EQ(questions, 1);
  Copy("later");
  EXPECT_EQ(Read(1, &questions), std::vector<std::string>{"later"});
  EXPECT_EQ(questions, 0);
}

TEST_F(ClipboardExchangeTest, RefusedEveryReadOfTheRunIsDenied) {
  setenv("ZARK_MESSAGE_BOX_ANSWER", "no", 1);
  int questions = 0;
  // One refusal denies every later read without asking again, and the clipboard itself is left as
  // it was.
  EXPECT_EQ(Read(3, &questions), std::vector<std::string>(3, "<<AccessDenied>>"));
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(Clipboard(), "outside");
}

TEST_F(ClipboardExchangeTest, TestPlayNeverAsksAndNeverDenies) {
  setenv("ZARK_MESSAGE_BOX_ANSWER", "no", 1);
  // Test play skips the question, so the "no" set above never takes effect.
  gTestPlay = 1;
  int questions = 0;
  EXPECT_EQ(Read(2, &questions), (std::vector<std::string>{"outside", "outside"}));
  EXPECT_EQ(questions, 0);
}

TEST_F(ClipboardExchangeTest, TheStartUpTextMasksTheClipboardUntilTheGameWrote) {
  setenv("ZARK_MESSAGE_BOX_ANSWER", "yes", 1);
  gStartClipboardText = "outside";
  int questions = 0;
  // The clipboard still holds the start-up text, so the read returns a marker instead of
  // "outside".
  EXPECT_EQ(Read(1, &questions), std::vector<std::string>{"<<StartClipBoard>>"});

  // The game's own write clears the start-up text, as checked at the end, so the same text copied
  // again later reads plainly.
  WriteClipboardFromEvents("from the game");
  EXPECT_EQ(Clipboard(), "from the game");
  EXPECT_EQ(Read(1, &questions), std::vector<std::string>{"from the game"});
  // The same text as at start-up is no longer masked.
  Copy("outside");
  EXPECT_EQ(Read(1, &questions), std::vector<std::string>{"outside"});
  EXPECT_TRUE(gStartClipboardText.empty());
}

TEST_F(ClipboardExchangeTest, WithClipboardUseOffTheGameKeepsToItsOwnText) {
  setenv("ZARK_MESSAGE_BOX_ANSWER", "yes", 1);
  gClipboardUse = 0;
  gMainTextToClipboard = 1;
  gSelectedTextToClipboard = 1;
  int questions = 0;
  // With clipboard use at 0, a read yields an empty string and asks nothing, whatever answer the
  // environment holds.
  EXPECT_EQ(Read(1, &questions), std::vector<std::string>{""});
  WriteClipboardFromEvents("mine");
  CopyMessageTextToClipboard("a message");
  // A decided choice gives F2 something to copy, so the unchanged clipboard below comes from the
  // setting and not from a missing text.
  gAppState.lastChoiceIndex = 0;
  gAppState.lastChoiceTexts[0] = "a choice";
  Tap(kKeyF2);
  // The game reads back its own last write, "mine", while the system clipboard keeps "outside".
  EXPECT_EQ(Read(1, &questions), std::vector<std::string>{"mine"});
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(Clipboard(), "outside");
}

TEST_F(ClipboardExchangeTest, MessagesAreCopiedWhenBothSettingsAllow) {
  struct Case {
    int mainText;
    int use;
    bool copied;
  };
  // Any nonzero value counts as on, as the pair 2 and 3 shows; either setting at 0 leaves the
  // clipboard alone.
  for (const Case c : {Case{1, 1, true}, Case{2, 3, true}, Case{0, 1, false}, Case{1, 0, false}}) {
    Copy("outside");
    gMainTextToClipboard = c.mainText;
    gClipboardUse = c.use;
    CopyMessageTextToClipboard("shown");
    EXPECT_EQ(Clipboard(), c.copied ? "shown" : "outside") << c.mainText << " " << c.use;
  }
}

TEST_F(ClipboardExchangeTest, AnEmptyTextNeverReachesTheClipboard) {
  // SetClipboardText refuses an empty text with false, and the event and message paths below leave
  // "outside" in place too.
  EXPECT_FALSE(SetClipboardText(""));
  WriteClipboardFromEvents("");
  CopyMessageTextToClipboard("");
  EXPECT_EQ(Clipboard(), "outside");
  EXPECT_TRUE(SetClipboardText("日本語"));
  EXPECT_EQ(Clipboard(), "日本語");
}

TEST_F(ClipboardExchangeTest, F2CopiesTheDecidedChoiceWithoutItsTextCodes) {
  // Four control bytes sit between "Yes" and "!"; the F2 copy drops them, giving "Yes!".
  gAppState.lastChoiceTexts[2] = std::string("Yes") + std::string("\x01\x03\x05\x07", 4) + "!";
  gAppState.lastChoiceIndex = 2;
  Tap(kKeyF2);
  EXPECT_EQ(Clipboard(), "outside") << "F2 copies only when the settings file asks";

  // F2 copies the decided choice only once gSelectedTextToClipboard is set.
  gSelectedTextToClipboard = 1;
  Tap(kKeyF2);
  EXPECT_EQ(Clipboard(), "Yes!");

  // No choice decided and no string picture under the cursor: nothing.
  Copy("outside");
  // An index of -1 means no choice is decided; "outside" was copied just before, so any effect of
  // this tap would show.
  gAppState.lastChoiceIndex = -1;
  Tap(kKeyF2);
  EXPECT_EQ(Clipboard(), "outside");
}

}  // namespace
