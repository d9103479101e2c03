#include "save/game_system_part.h"

#include <any>

#include "presentation/game_system_save.h"
#include "presentation/game_system_state.h"

SavePart GameSystemSavePart() {
  SavePart part;
  part.makeFresh = [] { return std::any(GameSystemState{}); };
  part.copyLive = [] { return std::any(GameSystemState(gGameSystem)); };
  part.write = [](const std::any& record, SaveBuffer& buffer) {
    const auto* state = std::any_cast<GameSystemState>(&record);
    SaveGameSystemState(state != nullptr ? *state : GameSystemState{}, buffer);
  };
  part.read = [](std::any& record, SaveBuffer& buffer, SaveReadForm) {
    // A snapshot grown to more parts than it was built with has empty slots.
    auto* state = std::any_cast<GameSystemState>(&record);
    if (state == nullptr) state = &record.emplace<GameSystemState>();
    return LoadGameSystemState(*state, buffer, GameSystemReadForm::kCached);
  };
  part.readLive = [](SaveBuffer& buffer) {
    return LoadGameSystemState(gGameSystem, buffer, GameSystemReadForm::kLive);
  };
  return part;
}
