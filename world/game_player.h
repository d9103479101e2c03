// The player and the five followers that walk behind it.
#pragma once

#include <cstdint>
#include <vector>

#include "world/game_character.h"

inline constexpr int kFollowerCount = 5;

class Game_Player : public Game_Character {
 public:
  Game_Player();

  // Puts every follower on the player's position with an empty history.
  void GatherFollowers();

  // A latch of the player's event triggers.
  std::uint8_t triggerLatch = 0;
  // Followers repeat the player's step at once instead of following behind.
  std::uint8_t followersInStep = 0;
  // The step recorded while followersInStep is set.
  std::int32_t stepThisFrame = 0;
  // Steps put into stepHistory since the followers last took theirs (not
  // saved): as many old ones go, and no more, so that the history keeps its
  // length when a frame records two steps (a route run once more at once)
  // or the followers go into or out of step in the frame of a step.
  std::int32_t stepsRecorded = 0;
  // The steps recorded in step since the followers last took theirs (not
  // saved; stepThisFrame holds the last): followers in step take each.
  std::vector<std::int32_t> stepsInStep;
  // Exactly kFollowerCount followers.
  std::vector<Game_Character> followers;
};

// Replaced by a fresh player at every title build.
extern Game_Player gPlayer;

// Once per frame after the player's update: the followers repeat the
// player's recorded steps and slides, each some steps behind.
void UpdateFollowers();

// Sets the map scroll so that (x, y) in half tiles is centred.
void CenterCameraOn(int x, int y);
// Places the character (x, y in half tiles) and centres the view on it.
void PlaceCharacterAndCenter(Game_Character& character, int x, int y);

// Releases the followers, then the player's own members.
void DestroyPlayer(Game_Player& player);
