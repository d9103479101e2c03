#include "save/game_system_part.h"

#include <any>
#include <string>
#include <utility>

#include "common/app_state.h"

#include "presentation/game_system_save.h"
#include "presentation/game_system_state.h"

SavePart GameSystemSavePart() {
  SavePart part;
  part.makeFresh = [] { return std::any(GameSystemState{}); };
  part.copyLive = [] {
    GameSystemState state(gGameSystem);
    // A distant view or fog named by file that no frame has drawn yet is
    // saved as shown: its layer settles the setting's lines and takes "by
    // file" as its number at that draw (none without a name), and the flag
    // that asks for it is not saved.
    const auto numberOf = [](std::string& file, int& speedX, int& speedY, int& parallax) {
      return SettleSceneLayerFile(file, speedX, speedY, parallax).empty() ? kSceneLayerNone
                                                                          : kSceneLayerByFile;
    };
    if (gAppState.panoramaChanged != 0) {
      state.PanoramaNumber = numberOf(state.PanoramaFile, state.PanoramaSpeedX,
                                      state.PanoramaSpeedY, state.PanoramaParallax);
    }
    if (gAppState.fogChanged != 0) {
      state.FogNumber =
          numberOf(state.FogFile, state.FogSpeedX, state.FogSpeedY, state.FogParallax);
    }
    return std::any(std::move(state));
  };
  part.write = [](const std::any& record, SaveBuffer& buffer) {
    WriteHeldOrFresh<GameSystemState>(record, buffer, SaveGameSystemState,
                                      [] { return GameSystemState{}; });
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
