// The followers: each repeats the player's recorded steps and slides some
// steps behind, or at once while they walk in step.
#include <algorithm>
#include <cstdint>

#include "common/game_setup.h"
#include "presentation/game_system_state.h"
#include "world/game_player.h"
#include "world/map_state.h"

namespace {

constexpr std::uint8_t kNoShadow = 255;

// The entry at `index` of a newest-first history; 0 past its end.
std::int32_t HistoryAt(const std::vector<std::int32_t>& history, std::int64_t index) {
  if (index < 0 || index >= static_cast<std::int64_t>(history.size())) return 0;
  return history[static_cast<std::size_t>(index)];
}

void SetFirstShadow(Game_Character& c, std::uint8_t shadow) {
  if (c.shadowNumbers.empty()) c.shadowNumbers.resize(1);
  c.shadowNumbers[0] = shadow;
}

// A follower standing on a cell off a looping axis comes back onto it.
void WrapFollowerAxis(std::int32_t& cell, std::int32_t& pixel, int size) {
  if (size <= 0) return;
  const std::int64_t span = std::int64_t{size} * 2;
  if (cell >= 0 && cell < span) return;
  if (std::int64_t{pixel} != std::int64_t{cell} * gTileSize * 2) return;
  cell = static_cast<std::int32_t>(((cell % span) + span) % span);
  pixel = cell * gTileSize * 2;
}

// Directions 1-4 and 6-9 take the step; 5, 0 and others take none.
void TakeStep(Game_Character& follower, int d) {
  if (d >= 1 && d <= 9 && d != 5) follower.StepInDirection(d, true);
}

void StepFollower(const Game_Player& player, Game_Character& follower, int n) {
  if (player.followersInStep) {
    // Every step the player took since the last update; none that a gather
    // since has already brought the followers to.
    for (const std::int32_t step : player.stepsInStep) TakeStep(follower, step);
    return;
  }
  // Every follower n steps behind the one before it, however the shadows
  // are set: follower n repeats the step made spacing x n steps earlier.
  const std::int64_t spacing = std::max<std::int64_t>(gGameSystem.PartySpacing, 1);
  TakeStep(follower, HistoryAt(player.stepHistory, spacing * n));
}

void SlideFollower(const Game_Player& player, Game_Character& follower, int n) {
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  if (player.followersInStep) {
    if (player.slideHistoryX.size() >= 2 && player.slideHistoryY.size() >= 2) {
      dx = player.slideHistoryX.front();
      dy = player.slideHistoryY.front();
    }
  } else {
    const std::int64_t index =
        std::int64_t{n} * std::max<std::int64_t>(1, std::int64_t{3} * gGameSystem.PartySpacing);
    dx = HistoryAt(player.slideHistoryX, index);
    dy = HistoryAt(player.slideHistoryY, index);
  }
  follower.SlideByPixels(dx, dy);
  follower.FaceByAngle(dx, dy);
}

}  // namespace

void UpdateFollowers() {
  Game_Player& player = gPlayer;
  const GameSystemState& system = gGameSystem;
  for (std::size_t i = 0; i < player.followers.size(); ++i) {
    Game_Character& follower = player.followers[i];
    const int n = static_cast<int>(i) + 1;
    if (system.FollowersActive) follower.moveSpeed = player.moveSpeed;
    const int setting = i < system.AllyShadowNumbers.size() ? system.AllyShadowNumbers[i] : -1;
    if (setting == -1) {
      SetFirstShadow(follower, static_cast<std::uint8_t>(system.HeroShadowNumber));
    } else {
      SetFirstShadow(follower, setting < -1 ? kNoShadow : static_cast<std::uint8_t>(setting));
    }
    if (system.FollowersActive && player.stepped) StepFollower(player, follower, n);
    if (system.FollowersActive && player.leaderSlid) SlideFollower(player, follower, n);
    follower.UpdateCharacter();
    if (gMapState.loopX) WrapFollowerAxis(follower.x, follower.pixelX, gMapState.Width());
    if (gMapState.loopY) WrapFollowerAxis(follower.y, follower.pixelY, gMapState.Height());
  }
  // As many of the oldest steps go as came in.
  for (int n = player.stepsRecorded; n > 0 && !player.stepHistory.empty(); --n) {
    player.stepHistory.pop_back();
  }
  player.stepsRecorded = 0;
  player.stepsInStep.clear();
  if (player.leaderSlid) {
    // Events can set the spacing below 0: the limit stays at 0 or more. In
    // step the followers read only the newest slide, once two are held; the
    // history is cut all the same, or it would grow by a slide a frame for
    // the whole game (and into every save), and keeps what a later reading
    // out of step could take.
    std::size_t limit = static_cast<std::size_t>(
        std::max<std::int64_t>(0, std::int64_t{gGameSystem.PartySpacing} * 18));
    if (player.followersInStep) limit = std::max<std::size_t>(limit, 2);
    while (player.slideHistoryX.size() > limit && !player.slideHistoryX.empty()) {
      player.slideHistoryX.pop_back();
    }
    while (player.slideHistoryY.size() > limit && !player.slideHistoryY.empty()) {
      player.slideHistoryY.pop_back();
    }
  }
  player.leaderSlid = 0;
  player.stepped = 0;
}
