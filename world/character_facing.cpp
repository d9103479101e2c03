// Facing and turning.
#include <cmath>
#include <cstdlib>

#include "common/game_random.h"
#include "common/game_setup.h"
#include "world/map_state.h"
#include "world/world_options.h"

namespace {

// Draws the next value from the game's shared random sequence and keeps only the bits in `mask`. A
// mask of 1 gives 0 or 1, and a mask of 7 gives 0..7. Each call advances the sequence.
int RandomBits(std::uint32_t mask) {
  return static_cast<int>(GameRandom(kGameRandomAdvance) & mask);
}

// The next direction of a turn in `cycle`; 0 when `d` is not in it.
template <std::size_t N>
int NextInCycle(const int (&cycle)[N], int d) {
  // Linear search, and the element after the last one wraps to the first through the modulo. In
  // kClockwise4, d = 6 sits at index 3, so the result is cycle[0] = 2.
  for (std::size_t i = 0; i < N; ++i) {
    if (cycle[i] == d) return cycle[(i + 1) % N];
  }
  return 0;
}

// Directions use the numbering of the Face* methods below: 2 down, 4 left, 6 right, 8 up, and 1,
// 3, 7, 9 for down-left, down-right, up-left and up-right. Clockwise runs down, down-left, left,
// up-left, up and so on round the screen.
constexpr int kClockwise8[] = {2, 1, 4, 7, 8, 9, 6, 3};
constexpr int kClockwise4[] = {2, 4, 8, 6};
constexpr int kCounterClockwise8[] = {2, 3, 6, 9, 8, 7, 4, 1};
constexpr int kCounterClockwise4[] = {2, 6, 8, 4};

}  // namespace

void Game_Character::FaceDirection(int d) {
  // A fixed direction blocks every facing change, including turns, random facing and facing the
  // player, and it also leaves moveCounter untouched.
  if (directionFixed) return;
  if (!eightDirectionSheet) {
    // A four-direction sheet shows a diagonal by the side it already faces.
    switch (d) {
      // Example: facing right (6) and asked for down-left (1), the character faces left (4). From
      // any other facing it faces down (2).
      case 1:
        d = direction == 6 ? 4 : 2;
        break;
      case 7:
        d = direction == 6 ? 4 : 8;
        break;
      case 9:
        d = direction == 4 ? 6 : 8;
        break;
      case 3:
        d = direction == 4 ? 6 : 2;
        break;
      default:
        break;
    }
  }
  // Orthogonal values, and every value on an eight-direction sheet, are stored unchanged.
  direction = static_cast<std::int16_t>(d);
  // Zeroing moveCounter keeps `moveCounter <= gFramePeriod` true in UpdateCharacter, so the next
  // animation tick advances the walk cycle instead of snapping back to the resting pattern.
  moveCounter = 0;
}

void Game_Character::FaceDown() { FaceDirection(2); }
void Game_Character::FaceLeft() { FaceDirection(4); }
void Game_Character::FaceRight() { FaceDirection(6); }
void Game_Character::FaceUp() { FaceDirection(8); }
void Game_Character::FaceDownLeft() { FaceDirection(1); }
void Game_Character::FaceDownRight() { FaceDirection(3); }
void Game_Character::FaceUpLeft() { FaceDirection(7); }
void Game_Character::FaceUpRight() { FaceDirection(9); }

void Game_Character::TurnRight() {
  // A direction missing from the chosen cycle gives 0, and then no turn happens. Examples are a
  // diagonal on a four-direction sheet, or 0.
  const int next = eightDirectionSheet ? NextInCycle(kClockwise8, direction)
                                       : NextInCycle(kClockwise4, direction);
  if (next != 0) FaceDirection(next);
}

void Game_Character::TurnLeft() {
  const int next = eightDirectionSheet ? NextInCycle(kCounterClockwise8, direction)
                                       : NextInCycle(kCounterClockwise4, direction);
  if (next != 0) FaceDirection(next);
}

void Game_Character::TurnRandomly() {
  // One random bit picks left or right with equal weight.
  if (RandomBits(1) != 0) {
    TurnLeft();
  } else {
    TurnRight();
  }
}

void Game_Character::FaceRandom() {
  // A draw of 0..3 reaches only the four orthogonal entries, while 0..7 adds the diagonals. Option
  // values other than 4 and 8 leave the facing as it is.
  static constexpr int kByDraw[8] = {8, 6, 4, 2, 1, 3, 7, 9};
  const int option = WorldOption(kOptionRandomWalkDirections);
  if (option == 8) FaceDirection(kByDraw[RandomBits(7)]);
  if (option == 4) FaceDirection(kByDraw[RandomBits(3)]);
}

void Game_Character::FaceRelativeToPlayer(bool toward) {
  // The player's cell is rounded up on an axis once it has slid a quarter tile or more. With a
  // tile size of 16, slideX >= 4 counts as the next half-tile cell.
  const int px = gPlayer.x + (gPlayer.slideX >= gTileSize / 4 ? 1 : 0);
  const int py = gPlayer.y + (gPlayer.slideY >= gTileSize / 4 ? 1 : 0);
  // A positive dx means the player lies at a smaller x than this character, and a positive dy
  // means the player lies at a smaller y (higher up the screen).
  const int dx = gMapState.ShortestX(x - px);
  const int dy = gMapState.ShortestY(y - py);
  if (dx == 0 && dy == 0) return;
  const int ax = std::abs(dx);
  const int ay = std::abs(dy);
  int d = 0;
  // A diagonal is chosen when neither offset is more than three times the other. dx = -2, dy = -5
  // gives 5 <= 6, so the result is 3 (down-right). dx = -1, dy = -4 gives 4 > 3, so the result is
  // 2 (down).
  if (dx != 0 && dy != 0 && ax <= 3 * ay && ay <= 3 * ax) {
    if (dx <= 0) {
      d = dy <= 0 ? 3 : 9;
    } else {
      d = dy <= 0 ? 1 : 7;
    }
  } else if (ax > ay) {
    d = dx <= 0 ? 6 : 4;
  } else {
    d = dy <= 0 ? 2 : 8;
  }
  // 10 - d is the opposite direction: 1 and 9, 2 and 8, 3 and 7, and 4 and 6 are swapped.
  FaceDirection(toward ? d : 10 - d);
}

void Game_Character::FaceTowardPlayer() { FaceRelativeToPlayer(true); }
void Game_Character::FaceAwayFromPlayer() { FaceRelativeToPlayer(false); }

void Game_Character::FaceByAngle(int dx, int dy) {
  // Only eight-direction sheets turn by angle, so a four-direction sheet keeps its facing here.
  if (!eightDirectionSheet || directionFixed) return;
  // atan2(dx, -dy) is the angle measured clockwise from up, because y grows downward. dx = 0, dy <
  // 0 gives 0 (up), and dx > 0, dy = 0 gives pi/2 (right).
  const double turn = std::atan2(static_cast<double>(dx), -static_cast<double>(dy));
  // The angle becomes tenths of a degree, and adding 3600 before the modulo keeps it in 0..3599.
  // The extra 225 centres each 450-wide sector on its direction. Example: dx = 1, dy = -1 gives
  // 450, then 675, and 675 / 450 = 1 selects 9. Index 8 covers the last half sector before up
  // again.
  const int a = static_cast<int>(turn / 3.1415926535 * 1800 + 3600) % 3600 + 225;
  static constexpr int kBySector[9] = {8, 9, 6, 3, 2, 1, 4, 7, 8};
  FaceDirection(kBySector[a / 450]);
}
