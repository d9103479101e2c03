// Least game-system state until screen effects are built.
#include "presentation/game_system_state.h"

#include "shell/common/game_setup.h"

GameSystemState gGameSystem;
int gScreenLive = 1;

void GameSystemState::ResetDefaults() {
  const int width = gScreenWidth / (gWindowScale > 0 ? gWindowScale : 1);
  defaultFontSize = width >= 800 ? 28 : width >= 640 ? 22 : 12;
}
