/*
 * Builds the save parts for the map and the party. A read lambda emplaces a fresh record when the
 * snapshot slot holds none of its type, and writing falls back to a fresh record through
 * WriteHeldOrFresh.
 */
#include "save/map_part.h"

#include <any>
#include <cstdint>

#include "common/app_state.h"
#include "world/map_save.h"

namespace {

// A fresh player asks the live sprites to reload; a snapshot's must not.
Game_Player FreshPlayer() {
  // Constructing a Game_Player can change eventGraphicsReload; saving the flag first and restoring
  // it afterwards leaves the live flag as it was.
  const std::uint8_t reload = gAppState.eventGraphicsReload;
  Game_Player player;
  gAppState.eventGraphicsReload = reload;
  return player;
}

}  // namespace

SavePart MapSavePart() {
  SavePart part;
  part.makeFresh = [] { return std::any(SavedMapState{}); };
  part.copyLive = [] { return std::any(CopyLiveMapState()); };
  part.write = [](const std::any& record, SaveBuffer& buffer) {
    WriteHeldOrFresh<SavedMapState>(record, buffer, SaveMapState, [] { return SavedMapState{}; });
  };
  part.read = [](std::any& record, SaveBuffer& buffer, SaveReadForm) {
    auto* map = std::any_cast<SavedMapState>(&record);
    if (map == nullptr) map = &record.emplace<SavedMapState>();
    return LoadMapState(*map, buffer);
  };
  part.readLive = [](SaveBuffer& buffer) { return LoadLiveMapState(buffer); };
  return part;
}

SavePart PartySavePart() {
  SavePart part;
  part.makeFresh = [] { return std::any(FreshPlayer()); };
  // A copy of gPlayer, so later play does not change the snapshot.
  part.copyLive = [] { return std::any(Game_Player(gPlayer)); };
  part.write = [](const std::any& record, SaveBuffer& buffer) {
    WriteHeldOrFresh<Game_Player>(record, buffer, SavePlayer, FreshPlayer);
  };
  part.read = [](std::any& record, SaveBuffer& buffer, SaveReadForm) {
    auto* player = std::any_cast<Game_Player>(&record);
    // The empty slot is filled from FreshPlayer, so this path also leaves the reload flag as it
    // was.
    if (player == nullptr) player = &record.emplace<Game_Player>(FreshPlayer());
    return LoadPlayer(*player, buffer, MapSaveReadForm::kCached);
  };
  part.readLive = [](SaveBuffer& buffer) {
    return LoadPlayer(gPlayer, buffer, MapSaveReadForm::kLive);
  };
  return part;
}
