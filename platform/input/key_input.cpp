/*
 * Keeps a table of LineEditor entries behind kTextInput handles, of which at most one is active.
 * ObserveKeyInputEvent is registered with the SDL event observers when an entry is created. It
 * routes committed text, compositions and editing keys to the active entry. After each handled
 * event, UpdateTextInput turns SDL text input on or off to match whether that entry is still
 * typing. DrawKeyInputText draws an entry's text split at its caret with the composition between
 * the halves, and moves the input method's candidate window to the caret.
 */
#include "platform/input/key_input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/drawing/shapes.h"
#include "platform/input/line_editor.h"
#include "platform/system/handles.h"
#include "platform/system/platform.h"
#include "platform/text/fonts.h"
#include "platform/text/text_drawing.h"
#include "platform/window/sdl_event_observers.h"
#include "platform/window/sdl_video.h"
#include "platform/window/window_internal.h"

namespace {

struct KeyInputTable {
  // Slot i is handle index i + 1; null when closed.
  std::vector<std::unique_ptr<LineEditor>> entries;
  // The active entry's whole handle (not its slot index), or 0 for none.
  int active = 0;
  // Slot i holds the colour set by value i + 1 of SetKeyInputColours; the drawing reads slots 0,
  // 1, 2, 4 and 5.
  std::array<std::uint32_t, 7> colours = {0xFFFFFF, 0xFFFFFF, 0x404040, 0, 0xFFFFFF, 0xFFFFFF, 0};
  int imeEnabled = 1;
  // The state UpdateTextInput last asked for; the candidate window is placed only while it is on.
  bool textInputOn = false;
};

KeyInputTable& Table() {
  static KeyInputTable table;
  return table;
}

LineEditor* Find(int handle) {
  if (KindOfHandle(handle) != HandleKind::kTextInput) return nullptr;
  const int index = IndexOfHandle(handle);
  KeyInputTable& table = Table();
  // Index 0 is never issued; a closed slot gives null through get().
  if (index < 1 || static_cast<std::size_t>(index) > table.entries.size()) return nullptr;
  return table.entries[static_cast<std::size_t>(index - 1)].get();
}

// The window system's text input is on exactly while an entry is active and
// typing.
void UpdateTextInput() {
  KeyInputTable& table = Table();
  const LineEditor* editor = Find(table.active);
  const bool wanted = editor != nullptr && editor->GetState() == LineEditor::State::kTyping;
  // Before initialization the wanted state is neither recorded nor passed to SDL.
  if (!IsPlatformInitialized()) return;
  table.textInputOn = wanted;
  // SDL is called only when its state differs from the wanted one.
  if (wanted == (SDL_IsTextInputActive() == SDL_TRUE)) return;
  if (wanted) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void ObserveKeyInputEvent(const SDL_Event& event) {
  LineEditor* editor = Find(Table().active);
  if (editor == nullptr) return;
  switch (event.type) {
    case SDL_TEXTINPUT:
      editor->Insert(event.text.text);
      break;
    case SDL_TEXTEDITING:
      editor->SetComposition(event.edit.text);
      break;
    case SDL_TEXTEDITING_EXT:
      editor->SetComposition(event.editExt.text != nullptr ? event.editExt.text : "");
      break;
    case SDL_KEYDOWN:
      switch (event.key.keysym.scancode) {
        case SDL_SCANCODE_BACKSPACE:
          editor->Backspace();
          break;
        case SDL_SCANCODE_DELETE:
          editor->Delete();
          break;
        case SDL_SCANCODE_LEFT:
          editor->Left();
          break;
        case SDL_SCANCODE_RIGHT:
          editor->Right();
          break;
        case SDL_SCANCODE_HOME:
          editor->Home();
          break;
        case SDL_SCANCODE_END:
          editor->End();
          break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
          editor->Enter();
          break;
        case SDL_SCANCODE_ESCAPE:
          editor->Escape();
          break;
        default:
          break;
      }
      break;
    default:
      // Other event types return without touching text input. Each handled one, keys the inner
      // switch ignores included, re-checks it, since Enter or Escape may have ended typing.
      return;
  }
  UpdateTextInput();
}

// The input method's candidate window goes under the caret: back-screen
// pixels to the window's client pixels through the letterbox.
void PlaceCandidateWindow(int x, int y, int height) {
  if (MainSdlWindow() == nullptr) return;
  const BackScreenPlacement placed = PlaceBackScreen();
  const SDL_Rect& box = placed.box;
  const int screen_width = placed.screen_width;
  const int screen_height = placed.screen_height;
  if (box.w <= 0 || box.h <= 0) return;
  // Each coordinate is scaled from back-screen pixels to the letterbox box in 64 bits, so x *
  // box.w cannot overflow, and then offset by the box origin. For example, with a screen 640 wide
  // and a box at x 80 that is 1280 wide, x=100 gives 80 + 200 = 280. The rectangle is 1 pixel wide
  // and at least 1 tall.
  SDL_Rect rect{box.x + static_cast<int>(std::int64_t{x} * box.w / screen_width),
                box.y + static_cast<int>(std::int64_t{y} * box.h / screen_height), 1,
                std::max(1, static_cast<int>(std::int64_t{height} * box.h / screen_height))};
  SDL_SetTextInputRect(&rect);
}

int CloseKeyInput(int handle) { return DeleteKeyInput(handle); }

void EnsureRegistered() {
  // The static initializer runs once, so the closer is registered once however many entries are
  // created.
  static const bool registered =
      (RegisterHandleCloser(HandleKind::kTextInput, &CloseKeyInput), true);
  (void)registered;
  // Observers are dropped by the platform's shutdown; adding again is harmless.
  AddSdlEventObserver(ObserveKeyInputEvent);
}

}  // namespace

int CreateKeyInput(int maxUnits, int cancelAllowed, int /*singleByteOnly*/, int /*numbersOnly*/,
                   int /*doubleByteOnly*/, int /*multipleLines*/) {
  if (maxUnits < 1) return -1;
  EnsureRegistered();
  KeyInputTable& table = Table();
  auto editor =
      std::make_unique<LineEditor>(static_cast<std::size_t>(maxUnits), cancelAllowed != 0);
  // The first closed slot is reused, so a deleted entry's handle can come to name a later entry.
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    if (table.entries[i] == nullptr) {
      table.entries[i] = std::move(editor);
      return MakeHandle(HandleKind::kTextInput, static_cast<int>(i + 1));
    }
  }
  // A new slot's index is the size after the push; it may not exceed kHandleIndexMask.
  if (table.entries.size() + 1 > static_cast<std::size_t>(kHandleIndexMask)) return -1;
  table.entries.push_back(std::move(editor));
  return MakeHandle(HandleKind::kTextInput, static_cast<int>(table.entries.size()));
}

int DeleteKeyInput(int handle) {
  if (Find(handle) == nullptr) return -1;
  KeyInputTable& table = Table();
  table.entries[static_cast<std::size_t>(IndexOfHandle(handle) - 1)].reset();
  // Deleting the active entry leaves none active.
  if (table.active == handle) table.active = 0;
  UpdateTextInput();
  return 0;
}

int ActivateKeyInput(int handle) {
  // 0 is accepted without a lookup and makes no entry active.
  if (handle != 0 && Find(handle) == nullptr) return -1;
  Table().active = handle;
  UpdateTextInput();
  return 0;
}

int SetKeyInputText(int handle, std::string_view utf8) {
  LineEditor* editor = Find(handle);
  if (editor == nullptr) return -1;
  editor->SetText(utf8);
  return 0;
}

std::string GetKeyInputText(int handle) {
  const LineEditor* editor = Find(handle);
  return editor != nullptr ? editor->Text() : std::string();
}

int GetKeyInputState(int handle) {
  const LineEditor* editor = Find(handle);
  return editor != nullptr ? static_cast<int>(editor->GetState()) : -1;
}

int ConfirmKeyInput(int handle) {
  LineEditor* editor = Find(handle);
  if (editor == nullptr) return -1;
  // Text input is re-checked as on the event path, since confirming can end typing.
  editor->Enter();
  UpdateTextInput();
  return 0;
}

std::string GetKeyInputComposition(int handle) {
  const LineEditor* editor = Find(handle);
  return editor != nullptr ? editor->Composition() : std::string();
}

int GetKeyInputCaret(int handle) {
  const LineEditor* editor = Find(handle);
  return editor != nullptr ? static_cast<int>(editor->Caret()) : -1;
}

void SetKeyInputColours(std::span<const std::int64_t> colours) {
  KeyInputTable& table = Table();
  for (std::size_t i = 0; i < table.colours.size() && i < colours.size(); ++i) {
    // Negative values leave their slot as it was; others keep only their low 24 bits, so 0x1FF0000
    // becomes 0xFF0000.
    if (colours[i] >= 0) table.colours[i] = static_cast<std::uint32_t>(colours[i] & 0xFFFFFF);
  }
}

void SetImeEnabled(int flag) { Table().imeEnabled = flag; }

int DrawKeyInputText(int x, int y, int handle, int active) {
  const LineEditor* editor = Find(handle);
  if (editor == nullptr) return -1;
  const KeyInputTable& table = Table();
  const std::string& text = editor->Text();
  // The caret is a byte offset that splits the text into the part before it and the part after it.
  const std::string_view before = std::string_view(text).substr(0, editor->Caret());
  const std::string_view after = std::string_view(text).substr(editor->Caret());
  const std::string& composition = editor->Composition();
  const int height = GetDefaultFontSize();
  int cursor = x;
  (void)DrawTextWithDefaultFont(cursor, y, before, table.colours[0]);
  // The cursor advances by each drawn piece's measured width; a negative width counts as 0.
  cursor += std::max(0, GetTextWidthWithDefaultFont(before, static_cast<int>(before.size())));
  if (!composition.empty()) {
    // The composition's background is filled first, then its text is drawn, then a 1-pixel
    // underline on its bottom row.
    const int width =
        std::max(0, GetTextWidthWithDefaultFont(composition, static_cast<int>(composition.size())));
    (void)DrawRectangleShape(cursor, y, cursor + width, y + height, table.colours[2], 1);
    (void)DrawTextWithDefaultFont(cursor, y, composition, table.colours[5]);
    (void)DrawRectangleShape(cursor, y + height - 1, cursor + width, y + height, table.colours[4],
                             1);
    // The cursor passes the composition, so the caret and the text after it follow it and the
    // composition appears inserted at the caret.
    cursor += width;
  }
  // The caret, 2 pixels wide, is drawn only when the caller passes active and the entry is still
  // typing.
  if (active != 0 && editor->GetState() == LineEditor::State::kTyping) {
    (void)DrawRectangleShape(cursor, y, cursor + 2, y + height, table.colours[1], 1);
    if (table.textInputOn) PlaceCandidateWindow(cursor, y, height);
  }
  (void)DrawTextWithDefaultFont(cursor, y, after, table.colours[0]);
  return 0;
}
