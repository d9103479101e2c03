/*
 * Builds the debug data screen's strings from live game state. These are the headline with its
 * counts and the current map id, the event chain from the main interpreter down through first
 * children, and the names of loaded sounds. Each function returns new strings and changes no
 * state.
 */
#include "shell/debug_data_texts.h"

#include <cstddef>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/string_utils.h"
#include "data/database.h"
#include "interpreter/event_interpreter.h"
#include "pictures/picture_file_cache.h"
#include "pictures/picture_list.h"
#include "platform/images/graphs.h"
#include "platform/text/format.h"
#include "presentation/sound_manager.h"
#include "world/map_state.h"

namespace {

// "<Ev.. ｺﾓﾝ.. n行>" of one interpreter of the chain.
std::string ChainEntry(const EventInterpreter& interpreter, bool hasChild) {
  // An id of -1 means none, and that part's texts stay empty, so one entry can show a map event, a
  // common event, both or neither.
  const bool mapEvent = interpreter.mapEventId != -1;
  const bool common = interpreter.commonEventId != -1;
  // An interpreter that has a child shows its pc minus 1; the last interpreter of the chain shows
  // its pc unchanged.
  return FormatText(
      TranslateTextUtf8(u"<%s%s%s%s %d行>"),
      {mapEvent ? "Ev" : "", mapEvent ? IntToText(interpreter.mapEventId) : "",
       common ? TranslateTextUtf8(u" ｺﾓﾝ") : "", common ? IntToText(interpreter.commonEventId) : "",
       interpreter.pc - (hasChild ? 1 : 0)});
}

}  // namespace

std::string DebugDataHeadline() {
  return FormatText(TranslateTextUtf8(u"[デバッグデータ]　　[ピクチャ %d(画像数%d)] ｽﾌﾟﾗｲﾄ数 "
                                      u"%d / [音声数 %d]/ 現在マップ %d"),
                    {gPictureList.count, static_cast<int>(gPictureFileCache.Size()),
                     CountGraphHandles(), CountLoadedSounds(), gMapState.mapId});
}

std::vector<std::string> RunningChainRows() {
  std::vector<std::string> rows;
  // With no command list the result is empty, and the screen shows only the heading.
  if (gMainInterpreter.commands.kind == CommandListKind::kNone) return rows;
  std::string text;
  int joins = 0;
  // Only the first child of each interpreter is followed; any other children never appear.
  for (const EventInterpreter* in = &gMainInterpreter; in != nullptr;
       in = in->children.empty() ? nullptr : &in->children.front()) {
    const bool hasChild = !in->children.empty();
    text += ChainEntry(*in, hasChild);
    if (!hasChild) break;
    text += " -> ";
    // A row is closed after every fourth arrow, so it ends in " -> ". A chain of six gives entries
    // one to four on the first row and "e5 -> e6" on the second.
    if (++joins % 4 == 0) {
      rows.push_back(text);
      text.clear();
    }
  }
  // The loop always breaks right after appending an entry, so the remaining entries form the last
  // row.
  if (!text.empty()) rows.push_back(text);
  return rows;
}

std::vector<std::string> LoadedSoundNames() {
  std::vector<std::string> names;
  // Channels 0 to 2 map to database types 1 to 3 in the read below.
  for (int channel = 0; channel < 3; ++channel) {
    const auto& loaded = gSoundManager.loadedSounds[static_cast<std::size_t>(channel)];
    const int below = gAppState.byNameSoundBase[static_cast<std::size_t>(channel)];
    // Only ids below the channel's by-name base are checked. An id missing from the loaded map, or
    // mapped to 0, is skipped; otherwise its name is read from field 0 of that database entry.
    for (int id = 0; id < below; ++id) {
      const auto it = loaded.find(id);
      if (it == loaded.end() || it->second == 0) continue;
      names.push_back(gSystemDatabase.ReadDatabaseString(channel + 1, id, 0));
    }
  }
  // Every key of every by-name map follows, in the maps' own order.
  for (const auto& byName : gSoundManager.soundsByName) {
    for (const auto& entry : byName) names.push_back(entry.first);
  }
  return names;
}
