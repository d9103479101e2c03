#include "shell/game_scene.h"

#include <cstdint>
#include <utility>

#include "common/app_state.h"
#include "data/basic_info.h"
#include "interpreter/value_sources.h"
#include "platform/drawing/mask_screen.h"
#include "presentation/game_system_state.h"
#include "shell/frame_loop.h"
#include "world/map_state.h"

namespace {

void ReturnAtOnce(GameScene& /*scene*/) {}

// The live scene's tile map answers the set-variable command's tile queries.
TileMap* gSceneTileMap = nullptr;

std::int32_t SceneTileValue(std::int32_t kind, std::int32_t id, std::int32_t hx, std::int32_t hy,
                            std::int32_t layer, bool halfTiles) {
  if (gSceneTileMap == nullptr) return -1;
  return gSceneTileMap->QueryTileValue(kind, id, hx, hy, layer, halfTiles ? 1 : 0);
}

}  // namespace

int DrawListRowSlices(int tileUnit) {
  switch (tileUnit) {
    case 16:
      return 2;
    case 40:
      return 5;
    case 48:  // slices of 12 pixels
      return 4;
    default:  // 32, and the units the screen set-up takes as 32
      return 4;
  }
}

GameScene::GameScene() : playerSprite(&gPlayer) {
  drawList.rowSlicesPerTile = DrawListRowSlices(gBasicInfo.options[kOptionTileUnit]);
  Reset();
  pacing.accumulator = gGameSystem.GetDrawRate();
  gMessageWindow = &messageWindow;
  gChoiceWindow = &choiceWindow;
  sceneFunctions = {ReturnAtOnce, [](GameScene& scene) { RunGameFrames(scene); }};
  gSceneTileMap = &tileMap;
  gValueSourceAccess.tileValue = SceneTileValue;
}

GameScene::~GameScene() {
  if (gSceneTileMap == &tileMap) {
    gSceneTileMap = nullptr;
    gValueSourceAccess.tileValue = nullptr;
  }
  if (gMessageWindow == &messageWindow) gMessageWindow = nullptr;
  if (gChoiceWindow == &choiceWindow) gChoiceWindow = nullptr;
  if (gAppState.panoramaLayer == &panorama) gAppState.panoramaLayer = nullptr;
  if (gAppState.fogLayer == &fog) gAppState.fogLayer = nullptr;
}

void GameScene::SetUpScreen() {
  messageWindow.LoadSkin();
  choiceWindow.LoadSkin();
  // The mask screen itself belongs to the mask layer, made on its first use.
  (void)EnableMaskScreen(0);
}

void GameScene::Reset() {
  playerSprite = CharacterSprite(&gPlayer);
  playerSprite.Draw();
  // Every character sprite loads its graphics again.
  gAppState.eventGraphicsReload = 1;

  followerSprites.assign(kFollowerCount, CharacterSprite());
  for (int i = 0; i < kFollowerCount; ++i) {
    Game_Character& follower = gPlayer.followers[static_cast<std::size_t>(i)];
    followerSprites[static_cast<std::size_t>(i)] = CharacterSprite(&follower);
    followerSprites[static_cast<std::size_t>(i)].Draw();
  }

  eventSprites.clear();
  eventSprites.reserve(gMapEvents.size());
  for (Game_Event& event : gMapEvents) eventSprites.emplace_back(&event);
  for (CharacterSprite& sprite : eventSprites) sprite.Draw();

  // The visible-cell tables keep their storage: every reset would otherwise
  // allocate and fill them afresh.
  tileMap = TileMap::Afresh(std::move(tileMap));
  panorama = PanoramaLayer{};
  fog = FogLayer{};
  gAppState.panoramaLayer = &panorama;
  gAppState.fogLayer = &fog;
}

void GameScene::UpdateLayerScroll() {
  panorama.UpdateScroll();
  fog.UpdateScroll();
}

void DispatchScene(GameScene& scene) {
  if (gSceneNumber == 0 || gSceneNumber == 1) {
    scene.sceneFunctions[static_cast<std::size_t>(gSceneNumber)](scene);
  }
}
