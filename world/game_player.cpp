// The player record, its step and slide histories and the camera placing.
#include "world/game_player.h"

#include <algorithm>
#include <cstdint>

#include "common/game_setup.h"
#include "presentation/game_system_state.h"
#include "world/map_state.h"

Game_Player gPlayer;

namespace {

// The recorded history a follower starts from after a gathering.
constexpr std::size_t kGatheredHistoryLength = 100;

}  // namespace

Game_Player::Game_Player() {
  ApplyCharacterSettings();
  SetGraphic("");
  isPlayer = 1;
  slideAlongWalls = 1;
  shadowNumbers.assign(1, 0);
  loadedShadow = -1;
  stepped = 0;
  stepHistory.clear();
  route.commands.clear();
  followers.assign(kFollowerCount, Game_Character());
  for (int i = 0; i < kFollowerCount; ++i) {
    Game_Character& follower = followers[static_cast<std::size_t>(i)];
    follower.characterId = kFirstFollowerCharacterId - i;
    follower.through = 1;
    follower.isFollower = 1;
  }
  slideHistoryX.clear();
  slideHistoryY.clear();
}

void Game_Player::GatherFollowers() {
  for (Game_Character& follower : followers) {
    follower.x = x;
    follower.y = y;
    follower.pixelX = pixelX;
    follower.pixelY = pixelY;
    follower.slideX = slideX;
    follower.slideY = slideY;
  }
  stepHistory.assign(kGatheredHistoryLength, 0);
  stepsRecorded = 0;
  stepsInStep.clear();
  slideHistoryX.clear();
  slideHistoryY.clear();
}

void Game_Character::RecordStep(int direction) {
  auto* player = dynamic_cast<Game_Player*>(this);
  if (player != nullptr && player->followersInStep) {
    player->stepThisFrame = direction;
    player->stepsInStep.push_back(direction);
  } else {
    stepHistory.insert(stepHistory.begin(), direction);
    if (player != nullptr) ++player->stepsRecorded;
  }
  stepped = 1;
}

void Game_Character::RecordLeaderSlide(int dx, int dy) {
  leaderSlid = 0;
  if (dx == 0 && dy == 0) return;
  slideHistoryX.insert(slideHistoryX.begin(), dx);
  slideHistoryY.insert(slideHistoryY.begin(), dy);
  leaderSlid = 1;
}

namespace {

// A scroll past this is as far off as this: the position and the hero's
// centre are any values events give, and later sums add pixels to the scroll.
constexpr std::int64_t kFarthestScroll = std::int64_t{1} << 28;

// The scroll of one axis in quarter pixels, worked in 64 bits.
int CenteredScroll(int position, int screenSide, int centre, int mapSide, bool loop) {
  const std::int64_t tile = gTileSize;
  std::int64_t scroll = (2 * std::int64_t{position} + 2) * tile - 2 * std::int64_t{screenSide} -
                        4 * std::int64_t{centre};
  if (!loop) {
    scroll = std::min(scroll, (mapSide * tile - screenSide) * 4);
    scroll = std::max<std::int64_t>(scroll, 0);
  }
  return static_cast<int>(std::clamp(scroll, -kFarthestScroll, kFarthestScroll));
}

}  // namespace

void CenterCameraOn(int x, int y) {
  const int scale = std::max(gWindowScale, 1);
  const int screenWidth = gScreenWidth / scale;
  const int screenHeight = gScreenHeight / scale;
  gMapState.scrollX =
      CenteredScroll(x, screenWidth, gGameSystem.HeroCentreX, gMapState.Width(), gMapState.loopX);
  gMapState.scrollY =
      CenteredScroll(y, screenHeight, gGameSystem.HeroCentreY, gMapState.Height(), gMapState.loopY);
}

void PlaceCharacterAndCenter(Game_Character& character, int x, int y) {
  character.SetPosition(x, y, true);
  CenterCameraOn(x, y);
}

void DestroyPlayer(Game_Player& player) {
  for (Game_Character& follower : player.followers) DestroyCharacter(follower);
  player.followers = {};
  DestroyCharacter(player);
}
