/*
 * Holds the running game's basic information, filled with its defaults before main runs, and reads
 * two of its flags.
 */
#include "data/basic_info.h"

#include "catalogue/message_catalogue.h"
#include "platform/system/system_info.h"

BasicInfo gBasicInfo = [] {
  BasicInfo info;
  InitBasicInfoDefaults(info);
  return info;
}();

void InitBasicInfoDefaults(BasicInfo& info) {
  // Examples: slot 0 (tile unit) is 32, slot 4 (frame rate) 60, slot 17 (character set) 1, slot 21
  // 0.
  constexpr std::array<std::int8_t, kBasicInfoOptionCount> kOptionDefaults = {
      32, 8, 8, 1, 60, 1, 0, 3, 0, 0,  // 0 to 9
      0,  6, 6, 0, 0,  4, 4, 1, 0, 1,  // 10 to 19
      0,  0, 1, 1, 1,  1, 1, 1, 1, 1,  // 20 to 29
      1,  1, 1, 1, 0};                 // 30 to 34
  info.options = kOptionDefaults;
  // Speeds 0 to 6 of the player (odd slots) and of events (even slots).
  info.values = {0, 1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 32, 32, 64, 64, 10000, 640, 480, 0, 0, 0};
  info.values[kValueToolVersion] = kProgramFileVersion;
  for (std::string& text : info.texts) text.clear();
  info.texts[kTextGameTitle] = TranslateTextUtf8(u"新規ゲーム名");
  info.utf8 = -1;
}

int IsGameDataUtf8(const BasicInfo& info) { return info.utf8; }

int GameLanguage(const BasicInfo& info) {
  // Example: character set 0 or 1 returns option 20; 2 returns English whatever option 20 holds.
  return info.options[kOptionCharacterSet] <= 1 ? info.options[kOptionLanguage] : kLanguageEnglish;
}
