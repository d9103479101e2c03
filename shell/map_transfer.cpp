// The pending map transfer of the frame step.
#include "common/app_state.h"
#include "data/event_page.h"
#include "shell/game_scene.h"
#include "world/map_state.h"

void TransferMap(GameScene& scene) {
  static const FrameStepCalls calls = DefaultFrameStepCalls();
  TransferMap(scene, calls);
}

void TransferMap(GameScene& scene, const FrameStepCalls& calls) {
  gAppState.transferPending = 0;
  bool newMap = false;
  if (gMapState.mapId != gAppState.transferMapId) {
    calls.freeSounds(0);
    calls.loadMap(gAppState.transferMapId);
    // The map failed to load and the game is ending.
    if (gSceneNumber == -1) return;
    calls.startMapSounds();
    newMap = true;
    // The new map's events were touch-tested against the player's place on
    // the map it left; the update below tests them again where it lands.
    for (Game_Event& event : gMapState.events) {
      if (event.triggerKind == kTriggerEventTouch) event.ClearStartRequest();
    }
  }

  calls.placePlayer(gAppState.transferX, gAppState.transferY);
  calls.resetPlayerPattern();
  gMapState.refreshEvents = 1;
  // Has the player's shadow looked at again by its next update.
  gPlayer.loadedShadow = -1;
  calls.updateMap();

  if (newMap) {
    calls.releaseAllGraphics();
    scene.Reset();
  }
  calls.gatherFollowers();
}
