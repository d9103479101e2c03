// Typed text: the line editor's limit, caret and composition, and the key
// input handles driven by injected window-system events; the touch table and
// the mouse warp.
#include "platform/input/key_input.h"

#include <SDL.h>

#include <cstddef>
#include <vector>

#include "platform/input/injected_events.h"
#include "platform/input/line_editor.h"
#include "platform/input/mouse.h"
#include "platform/input/touch.h"
#include "tests/platform/platform_fixture.h"

namespace {

using zark::test::PlatformTest;

// Key numbers of the 256-key table.
constexpr int kKeyEscape = 0x01;
constexpr int kKeyEnter = 0x1C;

// The limit counts UTF-16 units, as games count characters: one for each
// character of the basic plane, two beyond it.
TEST(LineEditorTest, ALimitCountsUtf16UnitsAndAdmitsWholeCharactersOnly) {
  struct Case {
    std::size_t limit;
    std::vector<const char*> typed;  // one insert each
    const char* kept;
  };
  const Case cases[] = {
      {4, {"あいうえお"}, "あいうえ"},
      {3, {"ab\xF0\x9F\x98\x80"}, "ab"},  // no half of a two-unit character
      {4,
       {"ab\xF0\x9F\x98\x80"
        "c"},
       "ab\xF0\x9F\x98\x80"},
      {1,
       {"\xF0\x9F\x98\x80"
        "a"},
       ""},  // the first that does not fit ends the insert
      {3, {"日本", "語x"}, "日本語"},
      {5, {"ab", "日"}, "ab日"},
      // Control characters and ill-formed bytes are left out.
      {4, {"ab\x01\xE6\x97z"}, "abz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    LineEditor editor(c.limit, true);
    for (const char* typed : c.typed) editor.Insert(typed);
    EXPECT_EQ(editor.Text(), c.kept);
  }
  // Units given back by a deletion can be typed again.
  LineEditor editor(2, true);
  editor.Insert("\xF0\x9F\x98\x80");
  editor.Insert("a");
  EXPECT_EQ(editor.Text(), "\xF0\x9F\x98\x80");
  editor.Backspace();
  editor.Insert("ab");
  EXPECT_EQ(editor.Text(), "ab");
}

TEST(LineEditorTest, CaretMovesOverWholeCharacters) {
  LineEditor editor(100, true);
  editor.Insert("a日b");
  editor.Left();
  editor.Left();
  EXPECT_EQ(editor.Caret(), 1u);
  editor.Delete();
  EXPECT_EQ(editor.Text(), "ab");
  editor.End();
  editor.Insert("語");
  editor.Home();
  editor.Right();
  editor.Insert("-");
  EXPECT_EQ(editor.Text(), "a-b語");
  editor.End();
  editor.Backspace();
  editor.Backspace();
  EXPECT_EQ(editor.Text(), "a-");
  editor.Home();
  editor.Backspace();
  EXPECT_EQ(editor.Text(), "a-");
}

TEST(LineEditorTest, EnterDuringACompositionIsTheInputMethods) {
  LineEditor editor(100, false);
  editor.SetComposition("にほ");
  editor.Enter();
  EXPECT_EQ(editor.GetState(), LineEditor::State::kTyping);
  EXPECT_EQ(editor.Text(), "");
  editor.Insert("日本");
  EXPECT_EQ(editor.Composition(), "");
  editor.Escape();  // not allowed to cancel
  EXPECT_EQ(editor.GetState(), LineEditor::State::kTyping);
  editor.Enter();
  EXPECT_EQ(editor.GetState(), LineEditor::State::kConfirmed);
  editor.Insert("x");
  EXPECT_EQ(editor.Text(), "日本");

  LineEditor cancellable(100, true);
  cancellable.Escape();
  EXPECT_EQ(cancellable.GetState(), LineEditor::State::kCancelled);
}

class KeyInputTest : public PlatformTest {};

TEST_F(KeyInputTest, InjectedTextCompositionAndKeysReachTheActiveEntry) {
  EXPECT_FALSE(SDL_IsTextInputActive());
  const int handle = CreateKeyInput(6, 1, 0, 0, 0, 0);
  const int other = CreateKeyInput(6, 1, 0, 0, 0, 0);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(ActivateKeyInput(handle), 0);
  EXPECT_TRUE(SDL_IsTextInputActive());
  ASSERT_TRUE(InjectTextInputEvent("abc"));
  ASSERT_TRUE(InjectTextEditingEvent("に"));
  ASSERT_TRUE(InjectKeyEvent(kKeyEnter, true));
  (void)ProcessWindowMessages();
  EXPECT_EQ(GetKeyInputComposition(handle), "に");
  EXPECT_EQ(GetKeyInputState(handle), 0);
  // The commit: three characters fit the limit of six, the fourth no longer
  // does.
  ASSERT_TRUE(InjectTextInputEvent("日本語の"));
  ASSERT_TRUE(InjectKeyEvent(kKeyEnter, false));
  (void)ProcessWindowMessages();
  EXPECT_EQ(GetKeyInputText(handle), "abc日本語");
  EXPECT_EQ(GetKeyInputText(other), "");
  ASSERT_TRUE(InjectKeyEvent(kKeyEnter, true));
  (void)ProcessWindowMessages();
  EXPECT_EQ(GetKeyInputState(handle), 1);
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_EQ(DeleteKeyInput(handle), 0);
  EXPECT_EQ(GetKeyInputState(handle), -1);
  EXPECT_EQ(DeleteKeyInput(handle), -1);
  EXPECT_EQ(DeleteKeyInput(other), 0);
}

// A commit longer than one event holds reaches the entry whole, its
// characters unbroken wherever the events end.
TEST_F(KeyInputTest, ALongCommitReachesTheEntryWhole) {
  const int handle = CreateKeyInput(200, 1, 0, 0, 0, 0);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(ActivateKeyInput(handle), 0);
  const std::string text = "Alexandra Penelope 日本語のなまえ Harbourmaster of the bay ü";
  ASSERT_GT(text.size(), 64u);
  ASSERT_TRUE(InjectTextInputEvent(text));
  (void)ProcessWindowMessages();
  EXPECT_EQ(GetKeyInputText(handle), text);
  EXPECT_EQ(DeleteKeyInput(handle), 0);
}

// A composition longer than one event holds: the input methods are asked for
// it whole, and it shows whole, not cut short nor as its last piece only.
TEST_F(KeyInputTest, ALongCompositionShowsWhole) {
  EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, SDL_FALSE));
  const int handle = CreateKeyInput(200, 1, 0, 0, 0, 0);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(ActivateKeyInput(handle), 0);
  const std::string text = "わたしのなまえはとてもながいです";
  ASSERT_GE(text.size(), sizeof(SDL_TextEditingEvent::text));
  SDL_Event event{};
  event.type = SDL_TEXTEDITING_EXT;
  event.editExt.text = SDL_strdup(text.c_str());
  event.editExt.start = static_cast<Sint32>(text.size());
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  (void)ProcessWindowMessages();
  EXPECT_EQ(GetKeyInputComposition(handle), text);
  ASSERT_TRUE(InjectTextInputEvent(text));
  (void)ProcessWindowMessages();
  EXPECT_EQ(GetKeyInputComposition(handle), "");
  EXPECT_EQ(GetKeyInputText(handle), text);
  EXPECT_EQ(DeleteKeyInput(handle), 0);
}

TEST_F(KeyInputTest, EscapeCancelsOnlyWhenAllowed) {
  const int fixed = CreateKeyInput(10, 0, 0, 0, 0, 0);
  ASSERT_EQ(ActivateKeyInput(fixed), 0);
  ASSERT_TRUE(InjectKeyEvent(kKeyEscape, true));
  (void)ProcessWindowMessages();
  EXPECT_EQ(GetKeyInputState(fixed), 0);
  const int free = CreateKeyInput(10, 1, 0, 0, 0, 0);
  ASSERT_EQ(ActivateKeyInput(free), 0);
  ASSERT_TRUE(InjectKeyEvent(kKeyEscape, false));
  ASSERT_TRUE(InjectKeyEvent(kKeyEscape, true));
  (void)ProcessWindowMessages();
  EXPECT_EQ(GetKeyInputState(free), 2);
  (void)DeleteKeyInput(fixed);
  (void)DeleteKeyInput(free);
}

TEST_F(KeyInputTest, TouchPointsFollowFingerEvents) {
  EXPECT_EQ(GetTouchPointCount(), 0);
  ASSERT_TRUE(InjectFingerEvent(7, 0.5F, 0.25F, true, false));
  ASSERT_TRUE(InjectFingerEvent(9, 0.0F, 0.0F, true, false));
  (void)ProcessWindowMessages();
  ASSERT_EQ(GetTouchPointCount(), 2);
  int x = 0, y = 0, id = 0;
  ASSERT_EQ(GetTouchPoint(0, &x, &y, &id), 0);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 120);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(GetTouchPoint(2, &x, &y, &id), -1);
  EXPECT_EQ(GetTouchPoint(-1, &x, &y, &id), -1);
  ASSERT_TRUE(InjectFingerEvent(7, 0.5F, 0.25F, false, true));
  (void)ProcessWindowMessages();
  ASSERT_EQ(GetTouchPointCount(), 1);
  ASSERT_EQ(GetTouchPoint(0, &x, &y, &id), 0);
  EXPECT_EQ(id, 9);
}

TEST_F(KeyInputTest, SetMousePositionInvertsTheScaleAndLetterbox) {
  for (double scale : {1.0, 2.0, 1.5}) {
    SetWindowScale(scale, -1.0);
    (void)ProcessWindowMessages();
    for (auto [px, py] : {std::pair{0, 0}, std::pair{123, 45}, std::pair{639, 479}}) {
      SetMousePosition(px, py);
      int x = -1, y = -1;
      GetMousePosition(&x, &y);
      EXPECT_EQ(x, px) << scale;
      EXPECT_EQ(y, py) << scale;
    }
  }
}

}  // namespace
