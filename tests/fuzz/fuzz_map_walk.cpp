// Arbitrary bytes to a small map (size, looping, options, cells, chip
// attributes and tags, events) and a run of moves and queries on it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/game_random.h"
#include "common/game_setup.h"
#include "data/basic_info.h"
#include "presentation/game_system_state.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "world/map_state.h"
#include "world/world_options.h"

namespace {

// Reads the input forward and yields 0 once it runs out. Empty tells Walk when to stop.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  int Next() { return at_ < size_ ? data_[at_++] : 0; }
  // Reinterprets the byte as signed: 0xF0 gives -16, so results lie in -128 to 127.
  int Signed() { return static_cast<std::int8_t>(Next()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Chooses by b % 8 among an empty cell, a value below the table, a very large value, an autotile
// value, or a small chip 0 to 23. For example, b = 11 gives 100000 * 11 + 11 = 1100011, and b = 13
// gives 13.
std::int32_t CellOf(int b) {
  switch (b % 8) {
    case 0:
      return kEmptyMapCell;
    case 1:
      return -40;  // below the table
    case 2:
      return 7'000'000;
    case 3:
      return 100000 * (b % 40) + b;  // an autotile
    default:
      return b % 24;
  }
}

// Reads bytes in a fixed order: options, frame period, diagonal speeds, random seed, size and
// looping, cells, attributes and tags, events, then the player position. Seeds lays its bytes out
// in this same order.
void BuildMap(Bytes& in) {
  InitBasicInfoDefaults(gBasicInfo);
  gBasicInfo.options[kOptionMovementUnit] = static_cast<std::int8_t>(in.Next() % 3);
  gBasicInfo.options[kOptionCollisionHeight] = static_cast<std::int8_t>(in.Next() % 3);
  gBasicInfo.options[kOptionRandomWalkDirections] = static_cast<std::int8_t>(in.Next() % 10);
  gBasicInfo.options[kOptionPatterns] = static_cast<std::int8_t>(in.Next() % 7);
  gBasicInfo.options[kOptionSimpleCycle] = static_cast<std::int8_t>(in.Next() % 2);
  gFramePeriod = 1 + in.Next() % 3;
  gGameSystem = GameSystemState{};
  gGameSystem.DiagonalSpeedX = in.Next();
  gGameSystem.DiagonalSpeedY = in.Next();
  // All globals are reset on each input, so state left by the previous input does not carry over.
  gAppState = AppState{};
  gMapState = MapState{};
  gPlayer = Game_Player{};
  ResetAnimationIntervals();
  (void)GameRandom(kGameRandomSet, 1 + static_cast<std::uint32_t>(in.Next()));

  MapState& map = gMapState;
  map.mapId = 1;
  // Width and height lie in 0 to 8, so a map with no cells is possible.
  map.mapData.header.width = in.Next() % 9;
  map.mapData.header.height = in.Next() % 9;
  // Bit 0 sets looping in x and bit 1 in y.
  const int loops = in.Next();
  map.loopX = loops & 1;
  map.loopY = (loops >> 1) & 1;
  ResizeMapLayers(map.mapData);
  for (MapLayer& layer : map.mapData.layers) {
    for (std::int32_t& cell : layer.Cells()) cell = CellOf(in.Next());
  }
  // Each of the 0 to 63 entries takes three bytes. The first is the attribute's low byte, the next
  // adds two bits as bits 8 and 9, and the third is the tag. For example, 5 then 6 gives 5 | (2 <<
  // 8) = 517.
  const int entries = in.Next() % 64;
  for (int i = 0; i < entries; ++i) {
    const int low = in.Next();
    map.chipAttributes.push_back(low | ((in.Next() & 3) << 8));
    map.chipTags.push_back(static_cast<std::uint8_t>(in.Next()));
  }
  const int events = in.Next() % 12;
  for (int i = 0; i < events; ++i) {
    Game_Event event;
    event.characterId = i;
    // Signed() % 20 keeps the sign, so positions lie in -19 to 19 and can fall off the map.
    event.x = in.Signed() % 20;
    event.y = in.Signed() % 20;
    // Each cell spans 2 * gTileSize pixels, so x = 3 with a tile size of 32 gives 192.
    event.pixelX = event.x * gTileSize * 2;
    event.pixelY = event.y * gTileSize * 2;
    // Bit 0 sets through, bit 1 tall collision, bit 2 wall sliding, bit 3 a step size of 2 instead
    // of 1, bit 4 the eight-direction sheet, and bit 5 a graphic file.
    const int flags = in.Next();
    event.through = flags & 1;
    event.tallCollision = (flags >> 1) & 1;
    event.slideAlongWalls = (flags >> 2) & 1;
    event.stepSize = 1 + ((flags >> 3) & 1);
    event.eightDirectionSheet = (flags >> 4) & 1;
    if (flags & 0x20) event.graphicFile = "Sheet.png";
    event.moveSpeed = static_cast<std::int16_t>(in.Next());
    event.animationSpeed = static_cast<std::int16_t>(in.Next());
    map.events.push_back(event);
  }
  gPlayer.x = in.Signed() % 20;
  gPlayer.y = in.Signed() % 20;
}

// Zero picks the player, and n picks event n - 1. With three events, byte 7 gives 7 % 4 = 3, which
// is events[2].
Game_Character& Pick(Bytes& in) {
  const int n = in.Next() % (static_cast<int>(gMapState.events.size()) + 1);
  if (n == 0) return gPlayer;
  return gMapState.events[static_cast<std::size_t>(n - 1)];
}

// Runs at most 400 steps and stops when the input is used up. Each step reads its op, a character
// and two signed arguments before the switch, and some ops read more.
void Walk(Bytes& in) {
  for (int steps = 0; steps < 400 && !in.Empty(); ++steps) {
    // Ops 0 to 14 have their own cases, so only op 15 reaches the default.
    const int op = in.Next() % 16;
    Game_Character& c = Pick(in);
    const int a = in.Signed();
    const int b = in.Signed();
    switch (op) {
      case 0:
        c.StepInDirection(a & 15, (b & 1) != 0);
        break;
      case 1:
        // The jump distances lie in -5 to 5 on each axis.
        c.Jump(a % 6, b % 6);
        break;
      case 2:
        c.SlideByPixels(a, b);
        break;
      case 3:
        c.SetPosition(a, b, (a & 1) != 0);
        break;
      case 4:
        c.UpdateCharacter();
        break;
      case 5:
        (void)c.CanPass(a % 24, b % 24, in.Next() % 11);
        (void)c.IsPositionFreeOfEvents(a % 24, b % 24);
        // The passability cells answer as the layers do.
        for (int d = 0; d <= 9; ++d) {
          // a % 24 lies in -23 to 23, so the check also covers cells off the map.
          const int x = a % 24;
          const int y = b % 24;
          // Odd directions use a step of 2 and even ones a step of 1: d = 3 gives 2.
          const int step = 1 + (d & 1);
          const bool tall = (a & 2) != 0;
          // The cached answer must match the one computed from the layers for every direction 0 to
          // 9, or the run aborts.
          if (gMapState.IsAreaPassable(x, y, d, step, tall) !=
              gMapState.IsAreaPassableUncached(x, y, d, step, tall)) {
            std::abort();
          }
        }
        break;
      case 6:
        (void)gMapState.IsCellPassable(a, b);
        (void)gMapState.IsBushCell(a, b);
        (void)gMapState.IsCounterNear(a, b);
        (void)gMapState.TagAt(a, b);
        (void)c.TileTag();
        break;
      case 7:
        c.StepTowardTarget((a & 1) != 0, b % 12, a % 12);
        break;
      case 8:
        c.StepAwayFromPlayer();
        break;
      case 9:
        c.StepRandom();
        break;
      case 10:
        c.FaceByAngle(a, b);
        break;
      case 11:
        c.TurnRight();
        c.FaceRandom();
        c.TurnRandomly();
        c.FaceTowardPlayer();
        break;
      case 12:
        // For example, a = -128 scrolls by -4736 in x.
        gMapState.StartScroll(a * 37, b * 41, in.Next() % 12);
        break;
      case 13:
        gMapState.Update();
        break;
      case 14:
        gMapState.SetSway(a % 10, b % 10, in.Next() % 3, in.Next());
        // The third argument lies in 50 to 305.
        gMapState.SetZoom(a, b, 50 + in.Next(), in.Next() % 10);
        break;
      default:
        (void)c.ScreenX((a & 1) != 0);
        (void)c.ScreenY((b & 1) != 0);
        (void)c.ScreenBaseY();
        CenterCameraOn(a, b);
        break;
    }
  }
}

// The head gives options, a frame period of 1, diagonal speeds of 100, a random seed of 8, a 6 by
// 5 map and looping from s. Then come 90 cell bytes (3 × 30, where 30 = 6 × 5 cells) and 40
// attribute entries of three bytes each. Last come 4 events of five bytes each, a player position
// of 2 and 3, and 200 walk bytes.
std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  for (int s = 0; s < 4; ++s) {
    std::string seed;
    const int head[] = {s % 2, s % 2, 8, 3, s % 2, 0, 100, 100, 7, 6, 5, s};
    for (int v : head) seed.push_back(static_cast<char>(v));
    for (int i = 0; i < 3 * 30; ++i) seed.push_back(static_cast<char>(i * 5 + s));
    seed.push_back(static_cast<char>(40));
    for (int i = 0; i < 40 * 3; ++i) seed.push_back(static_cast<char>(i % 5 == 0 ? 15 : i));
    seed.push_back(static_cast<char>(4));
    for (int i = 0; i < 4 * 5; ++i) seed.push_back(static_cast<char>(i * 3));
    seed += std::string("\x02\x03", 2);
    for (int i = 0; i < 200; ++i) seed.push_back(static_cast<char>((i * 11 + s) % 256));
    seeds.push_back(seed);
  }
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  gLanguage = kLanguageEnglish;
  gTileSize = 32;
  gScreenWidth = 640;
  gScreenHeight = 480;
  gWindowScale = 1;
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

// The map is built first, so the walk uses whatever bytes BuildMap leaves.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  BuildMap(in);
  Walk(in);
  return 0;
}
