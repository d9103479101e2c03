// Least basic game information until "Game.dat" reading is built.
#include "data/basic_info_pending.h"

#include "catalogue/message_catalogue.h"
#include "platform/files.h"
#include "platform/system_info.h"

BasicInfo gBasicInfo = [] {
  BasicInfo info;
  InitBasicInfoDefaults(info);
  return info;
}();

void InitBasicInfoDefaults(BasicInfo& info) {
  // The same defaults as the full record: tile unit 32, frame rate 60, and values 16 and 17 give a
  // 640 by 480 screen.
  info.options = {32, 8, 8, 1, 60, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 1,
                  0,  1, 0, 0, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  info.values = {0, 1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 32, 32, 64, 64, 10000, 640, 480, 0, 0, 0};
  // Slot 18 is the tool version slot, written here by number.
  info.values[18] = kProgramFileVersion;
  for (std::string& text : info.texts) text.clear();
  info.texts[kTextGameTitle] = TranslateTextUtf8(u"新規ゲーム名");
  info.utf8 = -1;
}

// The record and the warning flag are never touched; a file or a folder at the path both give 1.
int LoadGameDat(BasicInfo& /*info*/, std::string_view path, int /*warn*/) {
  return FileOrFolderExists(path) ? 1 : 0;
}
