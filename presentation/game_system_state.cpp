// Least game-system state until screen effects are built.
#include "presentation/game_system_state.h"

#include "platform/mask_screen.h"

GameSystemState gGameSystem;
int gScreenLive = 1;

void ClearMaskLayer() { (void)PaintMaskScreen(0); }
