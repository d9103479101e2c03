/*
 * Opens, draws and polls the text entry box of the event interpreter's text-input command.
 * SetUpTextInputBox refuses while gAppState.textInputOpen is set, otherwise sets the default font
 * from the live game-system record, creates a platform key input sized from the command's limit,
 * and leaves on the interpreter the handle, the target string and the base text. DrawTextInputBox
 * walks down to the innermost child interpreter and draws that handle with colours from the system
 * database at the record's key-entry place times the window scale. The two Draw entry points hand
 * a map event's or a common-event runner's interpreter to it, and gTextEntryAccess wraps the
 * platform calls that read the state and text and delete the handle.
 */
#include "interpreter/text_input_box.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/string_utils.h"
#include "data/basic_info.h"
#include "data/database.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/world_access.h"
#include "platform/drawing/draw_state.h"
#include "platform/input/key_input.h"
#include "platform/text/fonts.h"
#include "presentation/font_cache.h"
#include "presentation/game_system_state.h"
#include "world/common_event_runner.h"
#include "world/game_event.h"
#include "world/world_options.h"

namespace {

// Bits of command argument 2; bits 8-11 of the same word hold the operation number that
// ReadsTarget checks.
constexpr std::uint32_t kTargetIsOperand = 0x10;
constexpr std::uint32_t kCancelAllowed = 0x1000;
constexpr std::uint32_t kStartWithTarget = 0x2000;
constexpr std::uint32_t kSecondOperationSet = 0x40000;
// Data before this version counts its limit in the older, wider characters.
constexpr int kByteLimitVersion = 230;
// Index into gBasicInfo.options; 0 there makes setup choose font type 2, any other value type 0.
constexpr int kTextQualityOption = 14;
// System-database type holding the colours, with fields 0-2 read as the three colour parts.
constexpr int kColourType = 12;
// The FontSlotValues slot that must be nonzero for DefaultFontName to replace the cached default
// face.
constexpr int kDefaultFontSlot = 4;

// A missing argument reads 0, so a short command acts as if it had zeros there.
std::int32_t Argument(const EventCommand& command, std::size_t index) {
  return index < command.arguments.size() ? command.arguments[index] : 0;
}

// The operations of the first set that read the target's current text.
bool ReadsTarget(std::uint32_t options) {
  if ((options & kSecondOperationSet) != 0) return false;
  // The operation number sits in bits 8-11; options 0x0600 give 6, which reads the target, while
  // 0x0200 gives 2, which does not.
  switch ((options >> 8) & 0xF) {
    case 1:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 15:
      return true;
    default:
      return false;
  }
}

// Negative database values become 0 before the colour is made.
std::int64_t ColourOfEntry(int entry) {
  std::array<int, 3> parts{};
  for (int f = 0; f < 3; ++f) {
    parts[static_cast<std::size_t>(f)] =
        std::max(0, gSystemDatabase.ReadDatabaseInt(kColourType, entry, f));
  }
  return MakeColorValue(parts[0], parts[1], parts[2]);
}

}  // namespace

bool SetUpTextInputBox(EventInterpreter& in, const EventCommand& command) {
  // A second setup while a box is open returns false and changes nothing.
  if (gAppState.textInputOpen != 0) return false;
  gAppState.textInputOpen = 1;
  gGameSystem.KeyEntryState = 1;

  (void)SetDefaultFontSize(gWindowScale * gGameSystem.BaseFontSize);
  // The record's face is used only when it has a name and slot 4 is set; otherwise the cached
  // default face.
  const bool ownFace = !gGameSystem.DefaultFontName.empty() &&
                       gGameSystem.FontSlotValues.size() > kDefaultFontSlot &&
                       gGameSystem.FontSlotValues[kDefaultFontSlot] != 0;
  (void)ChangeDefaultFont(ownFace ? gGameSystem.DefaultFontName : gFontHandleCache.defaultFace, -1);
  (void)SetDefaultFontThickness(gGameSystem.FontThickness);
  (void)SetDefaultFontType(gBasicInfo.options[kTextQualityOption] == 0 ? 2 : 0);
  SetImeEnabled(1);

  const auto options = static_cast<std::uint32_t>(Argument(command, 2));
  std::int64_t limit = OperandValue(in, Argument(command, 3));
  // Older data or non-UTF-8 data has its limit scaled by 1.5, so 10 becomes 15.
  if (DataVersion() < kByteLimitVersion || IsGameDataUtf8(gBasicInfo) != 1) {
    limit = static_cast<std::int64_t>(static_cast<double>(limit) * 1.5);
  }
  // The clamp comes after the scaling: a limit of 2 scales to 3 and is raised to 4, and 4000
  // scales to 6000 and drops to 5000.
  limit = std::clamp<std::int64_t>(limit, 4, 5000);

  const bool cancel = (options & kCancelAllowed) != 0;
  in.textInputHandle = CreateKeyInput(static_cast<int>(limit), cancel ? 1 : 0, 0, 0, 0, 0);
  // Stored inverted: 1 means the player may not cancel.
  in.textInputNoCancel = cancel ? 0 : 1;
  in.ownsTextEntry = true;
  (void)ActivateKeyInput(in.textInputHandle);

  // With kTargetIsOperand the string id comes through OperandValue; otherwise argument 1 is the id
  // itself.
  const std::int32_t target = (options & kTargetIsOperand) != 0
                                  ? OperandValue(in, Argument(command, 1))
                                  : Argument(command, 1);
  const bool readsTarget = ReadsTarget(options);
  // The target's text is fetched only when it prefills the box or an operation reads it; otherwise
  // it stays empty.
  const std::string current = ((options & kStartWithTarget) != 0 || readsTarget)
                                  ? StringOperandValue(in, target)
                                  : std::string();
  // The three-byte sequence is replaced by a backslash before the stored text prefills the box.
  if ((options & kStartWithTarget) != 0) {
    (void)SetKeyInputText(in.textInputHandle, ReplaceAll(current, "\x01\x02\x01", "\\"));
  }
  in.textInputTarget = target;
  // The base text is kept only for operations that read the target; for the rest it is emptied.
  in.textInputBase = readsTarget ? current : std::string();
  return true;
}

void DrawTextInputBox(EventInterpreter& interpreter) {
  EventInterpreter* in = &interpreter;
  while (!in->children.empty()) in = &in->children.front();
  // Handle 0 means this interpreter has no box open.
  if (in->textInputHandle == 0) return;
  // The first seven entries come from colour entries 10, 11 and 12; the rest are passed as 0 and
  // -1.
  const std::array<std::int64_t, 17> colours = {ColourOfEntry(10),
                                                ColourOfEntry(10),
                                                ColourOfEntry(11),
                                                ColourOfEntry(10),
                                                ColourOfEntry(12),
                                                ColourOfEntry(10),
                                                ColourOfEntry(12),
                                                0,
                                                0,
                                                0,
                                                -1,
                                                -1,
                                                -1,
                                                -1,
                                                -1,
                                                -1,
                                                -1};
  SetKeyInputColours(colours);
  // Key-entry anti-alias 0-3 picks the font type; any other value keeps the type chosen at setup.
  switch (gGameSystem.KeyEntryAntiAlias) {
    case 0:
      (void)SetDefaultFontType(0);
      break;
    case 1:
      (void)SetDefaultFontType(0x22);
      break;
    case 2:
      (void)SetDefaultFontType(1);
      break;
    case 3:
      (void)SetDefaultFontType(0x23);
      break;
    default:
      break;
  }
  (void)DrawKeyInputText(gGameSystem.KeyEntryX * gWindowScale, gGameSystem.KeyEntryY * gWindowScale,
                         in->textInputHandle, 1);
}

void DrawActiveTextInput(Game_Event& event) {
  // Only the event's first page interpreter is checked for a box.
  if (!event.pageInterpreters.empty()) DrawTextInputBox(event.pageInterpreters.front());
}

void DrawRunnerTextInput(CommonEventRunner& runner) {
  if (runner.interpreter != nullptr) DrawTextInputBox(*runner.interpreter);
}

TextEntryAccess PlatformTextEntryAccess() {
  TextEntryAccess access{};
  access.state = [](int handle) {
    // An Enter the game pressed for the player confirms like the real one.
    if (gInput.forcedEnterCopy != 0) (void)ConfirmKeyInput(handle);
    const int state = GetKeyInputState(handle);
    // A negative platform state is reported as 2.
    return state < 0 ? 2 : state;
  };
  access.text = [](int handle) { return GetKeyInputText(handle); };
  access.destroy = [](int handle) { (void)DeleteKeyInput(handle); };
  return access;
}

// Built during static initialisation, so the access is ready before any interpreter polls a box.
TextEntryAccess gTextEntryAccess = PlatformTextEntryAccess();
