// "dump" of "Game.dat": every slot of the basic game information by name,
// as the game sees it after the read (defaults where the file holds less).
#include <array>
#include <string>
#include <string_view>

#include "catalogue/message_catalogue.h"
#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "data/game_dat.h"
#include "tools/inspect/data_dumpers.h"
#include "tools/inspect/stored_text.h"

namespace {

// Names are matched to option bytes by index, so each must stay at the index of the option it
// names. More names than kBasicInfoOptionCount do not compile, and fewer leave the last slots with
// empty names.
constexpr std::array<std::string_view, kBasicInfoOptionCount> kOptionNames = {
    "tile unit",
    "eight-direction character graphics",
    "movement directions",
    "load the MIDI player",
    "frame rate",
    "extra chip image",
    "MIDI device choice",
    "animation patterns",
    "movement unit",
    "collision height",
    "character spacing",
    "text spacing",
    "second text spacing",
    "not used",
    "font quality",
    "raised to at least 4 (15)",
    "raised to at least 4 (16)",
    "character set",
    "smooth drawing",
    "run while inactive",
    "message language",
    "screen size from values 16 and 17",
    "F4 key (window size) enabled",
    "F5 key (frame skip) enabled",
    "F8 key (information line) enabled",
    "F11 key (full screen) enabled",
    "F12 key (back to the title) enabled",
    "PrintScreen key (screenshot) enabled",
    "not used",
    "not used",
    "not used",
    "not used",
    "window scale",
    "loading screen fades",
    "walking animation runs through all patterns",
};

// Index 15 is the data version, also shown on its own as "value 15". Indexes 16 and 17 are the
// screen size that the option "screen size from values 16 and 17" refers to.
constexpr std::array<std::string_view, kBasicInfoValueCount> kValueNames = {
    "not used",
    "player speed 0",
    "event speed 0",
    "player speed 1",
    "event speed 1",
    "player speed 2",
    "event speed 2",
    "player speed 3",
    "event speed 3",
    "player speed 4",
    "event speed 4",
    "player speed 5",
    "event speed 5",
    "player speed 6",
    "event speed 6",
    "data version",
    "screen width",
    "screen height",
    "version of the saving tool",
    "loading gauge x",
    "loading gauge y",
};

// The entry at kTextScattered is the one the texts loop decodes instead of showing as it is.
constexpr std::array<std::string_view, kBasicInfoTextCount> kTextNames = {
    "game title",
    "not used",
    "scattered text",
    "font 1",
    "font 2",
    "font 3",
    "font 4",
    "player graphic",
    "title addition",
    "loading screen image",
    "loading gauge image",
    "window title while loading",
    "window title",
};

}  // namespace

// Reads into defaults, so slots the file does not fill show their default values.
bool DumpGameDat(std::string_view path, DumpOutput& output, std::string& error) {
  BasicInfo info;
  InitBasicInfoDefaults(info);
  const GameDatReadResult result = ReadGameDatFile(info, path);
  if (!result.ok) {
    // A file that opened but could not be read gets the player's own translated damage message,
    // with the reader's failure in parentheses. A file that could not be opened gets the failure
    // text alone.
    error = result.opened ? TranslateTextUtf8(
                                u"基本情報データ Game.dat が破損しているか、"
                                u"この実行ファイルが古くて読み込めません") +
                                " (" + result.failure + ")"
                          : result.failure;
    return false;
  }
  output.BeginFile("Game.dat", path);
  output.Field("utf8Flag", "UTF-8 flag", IsGameDataUtf8(info));
  // The character set and language come from the process-wide globals, not from `info`; gLanguage
  // is read through load().
  output.Field("characterSet", "character set (gCharacterSet)", gCharacterSet);
  output.Field("characterSetLocale", "its locale", CharacterSetLocale(gCharacterSet));
  output.Field("language", "message language (gLanguage)", gLanguage.load());
  output.Field("dataVersion", "data version (value 15)", info.values[kValueDataVersion]);
  output.BeginSlots("optionBytes", "option bytes");
  for (int i = 0; i < kBasicInfoOptionCount; ++i) output.Slot(i, kOptionNames[i], info.options[i]);
  output.EndSlots();
  output.BeginSlots("values", "values");
  for (int i = 0; i < kBasicInfoValueCount; ++i) output.Slot(i, kValueNames[i], info.values[i]);
  output.EndSlots();
  output.BeginSlots("texts", "texts");
  for (int i = 0; i < kBasicInfoTextCount; ++i) {
    // The scattered text is taken byte by byte from the file, never converted.
    if (i == kTextScattered) {
      output.Slot(i, kTextNames[i],
                  DecodeStoredText(info.texts[i], StoredTextCodePage(IsGameDataUtf8(info) == 1)));
    } else {
      output.Slot(i, kTextNames[i], info.texts[i]);
    }
  }
  output.EndSlots();
  output.EndFile();
  return true;
}
