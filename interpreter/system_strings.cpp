// The table of system strings: one row per number, each with its read and
// its write.
#include <array>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/clipboard_exchange.h"
#include "common/game_setup.h"
#include "common/key_codes.h"
#include "common/settings_file.h"
#include "common/string_utils.h"
#include "data/basic_info.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_store.h"
#include "presentation/font_cache.h"
#include "presentation/game_system_state.h"
#include "world/game_player.h"

// The text that row 51 reads and replaces.
std::string gFreeSystemText;

namespace {

using StringReader = std::string (*)();
using StringWriter = void (*)(const std::string& text);

// A null read makes the row read as empty text and a null write makes stores to it do nothing, so
// one row can be read-only or wholly unused.
struct StringRow {
  StringReader read = nullptr;
  StringWriter write = nullptr;
};

// The title addition of the basic information, also put into the running
// window title.
constexpr int kTitleAdditionText = 8;
// Party member 5, which PartyCharacter maps to follower index 4 for row 15.
constexpr int kFollowerStrings = 5;

// The text compiler's form of a literal backslash.
constexpr std::string_view kCompiledBackslash = "\x01\x02\x01";

// Graphic names written by events use "/" for the folder separator only
// once, whichever way the event spelled it.
std::string CleanGraphicName(std::string text) {
  // Every compiled backslash first becomes "/", then each "//" loses one slash with the search
  // resuming at the same spot, so "a///b" ends as "a/b".
  text = ReplaceAll(std::move(text), kCompiledBackslash, "/");
  std::size_t at = 0;
  while ((at = text.find("//", at)) != std::string::npos) text.erase(at, 1);
  return text;
}

// Member 0 is the player and members 1 and up index the followers from 0; a member past the
// follower list gives null, which the rows read as empty and ignore on write.
Game_Character* PartyCharacter(int member) {
  if (member == 0) return &gPlayer;
  const auto index = static_cast<std::size_t>(member - 1);
  return index < gPlayer.followers.size() ? &gPlayer.followers[index] : nullptr;
}

// Member is a template argument so the lambdas capture nothing, since only capture-free lambdas
// convert to the plain function pointers a row holds.
template <int Member>
constexpr StringRow GraphicRow() {
  return {[] {
            const Game_Character* character = PartyCharacter(Member);
            return character != nullptr ? character->graphicFile : std::string();
          },
          [](const std::string& text) {
            Game_Character* character = PartyCharacter(Member);
            if (character != nullptr) character->SetGraphic(CleanGraphicName(text));
          }};
}

// Read-only: the name from KeyConfigName for Slot, with Keyboard passed through.
template <int Slot, bool Keyboard>
constexpr StringRow KeyNameRow() {
  return {[] { return KeyConfigName(Slot, Keyboard); }, nullptr};
}

// Read-only, and the read is not bounds-checked, so Index must stay below the size of
// lastChoiceTexts.
template <int Index>
constexpr StringRow ChoiceTextRow() {
  return {[] { return gAppState.lastChoiceTexts[Index]; }, nullptr};
}

template <int Slot>
constexpr StringRow FontSlotRow() {
  return {
      [] {
        const auto slot = static_cast<std::size_t>(Slot);
        // A slot beyond either font list reads as empty, and a slot whose value is -1 reads as
        // "<<NotFound>>" instead of its name; the result of SetFontSlotName on write is dropped.
        if (slot >= gGameSystem.FontSlotValues.size() || slot >= gGameSystem.FontSlotNames.size()) {
          return std::string();
        }
        if (gGameSystem.FontSlotValues[slot] == -1) return std::string("<<NotFound>>");
        return gGameSystem.FontSlotNames[slot];
      },
      [](const std::string& text) { (void)SetFontSlotName(Slot, text); }};
}

// The placeholders are replaced in order, so text brought in by <TITLE> or <TITLE_PLUS> is itself
// searched for the later ones; <SOFT> becomes empty unless gSoftMode is above 0.
std::string TitleWithPlaceholders(const std::string& text) {
  std::string title = ReplaceAll(text, "<TITLE>", gBasicInfo.texts[kTextGameTitle]);
  title = ReplaceAll(std::move(title), "<TITLE_PLUS>", gBasicInfo.texts[kTitleAdditionText]);
  const std::string soft = gSoftMode > 0 ? TranslateTextUtf8(u"【ソフトウェアモード】") : "";
  return ReplaceAll(std::move(title), "<SOFT>", soft);
}

std::array<StringRow, kSystemStringLast + 1> BuildStringRows() {
  // Numbers given no row below keep both members null, and row 0 is never reached because reads
  // and writes reject numbers below 1.
  std::array<StringRow, kSystemStringLast + 1> rows{};
  rows[1] = KeyNameRow<0, true>();
  rows[2] = KeyNameRow<1, true>();
  rows[3] = KeyNameRow<2, true>();
  rows[4] = KeyNameRow<0, false>();
  rows[5] = KeyNameRow<1, false>();
  rows[6] = KeyNameRow<2, false>();
  rows[10] = GraphicRow<0>();
  rows[11] = GraphicRow<1>();
  rows[12] = GraphicRow<2>();
  rows[13] = GraphicRow<3>();
  rows[14] = GraphicRow<4>();
  rows[15] = GraphicRow<kFollowerStrings>();
  rows[20] = {[] { return gProxy; }, [](const std::string& text) { gProxy = text; }};
  rows[21] = {[] { return gProxyPort; }, [](const std::string& text) { gProxyPort = text; }};
  rows[25] = {[] { return gAppState.lastMessageText; }, nullptr};
  rows[26] = {[] { return gGameSystem.MessagePrefixText; },
              [](const std::string& text) { gGameSystem.MessagePrefixText = text; }};
  rows[27] = {[] { return gGameSystem.MessageSuffixText; },
              [](const std::string& text) { gGameSystem.MessageSuffixText = text; }};
  rows[30] = {[] { return gGameSystem.PanoramaFile; },
              [](const std::string& text) {
                gGameSystem.PanoramaFile = text;
                // Panorama and fog writes raise a change flag in the application state besides
                // storing the file name.
                gAppState.panoramaChanged = 1;
              }};
  rows[31] = {[] { return gGameSystem.FogFile; },
              [](const std::string& text) {
                gGameSystem.FogFile = text;
                gAppState.fogChanged = 1;
              }};
  rows[33] = {[] { return gGameSystem.CurrentBgmFile; }, nullptr};
  rows[34] = {[] { return gGameSystem.CurrentBgsFile; }, nullptr};
  rows[40] = ChoiceTextRow<0>();
  rows[41] = ChoiceTextRow<1>();
  rows[42] = ChoiceTextRow<2>();
  rows[43] = ChoiceTextRow<3>();
  rows[44] = ChoiceTextRow<4>();
  rows[45] = ChoiceTextRow<5>();
  rows[46] = ChoiceTextRow<6>();
  rows[47] = ChoiceTextRow<7>();
  rows[48] = ChoiceTextRow<8>();
  rows[49] = ChoiceTextRow<9>();
  rows[51] = {[] { return gFreeSystemText; },
              [](const std::string& text) { gFreeSystemText = text; }};
  rows[52] = {[] { return gDataFolder; }, nullptr};
  rows[54] = {[] { return gAppState.lastErrorText; }, nullptr};
  // Empty when no interpreter is current; otherwise EventCallStackText of gCurrentInterpreter with
  // 0 as its second argument.
  rows[55] = {[] {
                return gCurrentInterpreter != nullptr ? EventCallStackText(*gCurrentInterpreter, 0)
                                                      : std::string();
              },
              nullptr};
  rows[57] = {[] { return ReadClipboardForEvents(); },
              [](const std::string& text) { WriteClipboardFromEvents(text); }};
  rows[60] = {[] { return gGameSystem.TitleOverride; },
              [](const std::string& text) {
                // The placeholders are filled before storing, so a later read of row 60 returns
                // the expanded title rather than the text written.
                gGameSystem.TitleOverride = TitleWithPlaceholders(text);
                // The next frame sets the window title again.
                gTitleInfoMode = -10;
              }};
  rows[62] = FontSlotRow<0>();
  rows[63] = FontSlotRow<1>();
  rows[64] = FontSlotRow<2>();
  rows[65] = FontSlotRow<3>();
  rows[67] = FontSlotRow<4>();
  return rows;
}

// Built once on first use as a function-local static and then shared by every read and write.
const std::array<StringRow, kSystemStringLast + 1>& StringRows() {
  static const std::array<StringRow, kSystemStringLast + 1> rows = BuildStringRows();
  return rows;
}

}  // namespace

// A number outside 1 to kSystemStringLast, or a row without a read, gives the empty text; the
// store argument is not used.
std::string ReadSystemString(VariableStore& /*store*/, std::int32_t n) {
  if (n < 1 || n > kSystemStringLast) return {};
  const StringRow& row = StringRows()[static_cast<std::size_t>(n)];
  return row.read != nullptr ? row.read() : std::string();
}

// Numbers out of range and rows without a write ignore the text.
void WriteSystemString(VariableStore& /*store*/, std::int32_t n, const std::string& text) {
  if (n < 1 || n > kSystemStringLast) return;
  const StringRow& row = StringRows()[static_cast<std::size_t>(n)];
  if (row.write != nullptr) row.write(text);
}
