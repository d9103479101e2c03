// One whole map frame at 1280 x 720 with 32-pixel tiles: a panorama with
// parallax, layer 0 full (a third animated autotiles), layer 1 half full (a
// fifth of it upper chips), layer 2 a tenth, 200 character sprites in the
// draw list, and a fog at opacity 128; against a memcpy of one screen.
// The frame is drawn as the frame step draws it (in a draw batch) and, apart,
// layer by layer over the whole screen; the fog is also drawn alone, and the
// frame once without each of its parts in turn (what a part costs is the
// whole frame's time less that).
// Run on one core: taskset -c 2 ./bench_world
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_state.h"
#include "presentation/game_system_state.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir.h"
#include "world/map_drawing.h"
#include "world/map_state.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kMapWidth = 60;
constexpr int kMapHeight = 40;
constexpr int kSprites = 200;

void BM_ScreenMemcpy(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(kWidth) * kHeight * 4;
  std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ScreenMemcpy);

std::uint32_t Opaque(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>((x * 7) << 16 | (y * 5) << 8 | (x ^ y));
}
// Object chips and sheets keep transparent corners, as real ones do.
std::uint32_t Cutout(int x, int y) { return (x % 32 < 6 && y % 32 < 6) ? 0u : Opaque(x, y); }
// The tileset: chips 0 to 31 opaque ground, 32 to 127 objects.
std::uint32_t Tileset(int x, int y) { return y < 128 ? Opaque(x, y) : Cutout(x, y); }

struct Scene {
  zark::test::TempDir dir;
  std::vector<Game_Event> unused;
  std::unique_ptr<TileMap> tiles;
  std::unique_ptr<PanoramaLayer> panorama;
  std::unique_ptr<FogLayer> fog;
  std::vector<CharacterSprite> sprites;
  CharacterDrawList list;
};

void Write(const Scene& s, const char* name, int w, int h, std::uint32_t (*pixel)(int, int)) {
  s.dir.Write(std::string("Data/") + name, zark::test::EncodeRgbaPng(w, h, pixel));
}

std::unique_ptr<Scene> MakeScene() {
  auto s = std::make_unique<Scene>();
  gTileSize = 32;
  gScreenWidth = kWidth;
  gScreenHeight = kHeight;
  gWindowScale = 1;
  gFramePeriod = 1;
  BackScreen().Resize(kWidth, kHeight);
  (void)SetDrawTarget(kBackScreen);
  Write(*s, "t/base.png", 256, 512, Tileset);
  Write(*s, "t/auto.png", 96, 160, Opaque);
  Write(*s, "c/hero.png", 96, 128, Cutout);
  Write(*s, "p/view.png", kWidth, kHeight, Opaque);
  Write(*s, "p/fog.png", kWidth, kHeight, Opaque);
  gGameDataPath = s->dir.Text() + "Data/";

  gMapState = MapState{};
  MapState& map = gMapState;
  map.mapId = 0;
  map.mapData.header.width = kMapWidth;
  map.mapData.header.height = kMapHeight;
  ResizeMapLayers(map.mapData);
  map.tilesetImage = "t/base.png";
  map.autotileImages[0] = "t/auto.png";
  map.chipAttributes.assign(32 + 128, 0);
  for (int c = 96; c < 128; ++c) map.chipAttributes[static_cast<std::size_t>(c + 32)] = 0x100;
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>(seed >> 16 & 0x7FFF);
  };
  for (int x = 0; x < kMapWidth; ++x) {
    for (int y = 0; y < kMapHeight; ++y) {
      const auto sx = static_cast<std::size_t>(x);
      const auto sy = static_cast<std::size_t>(y);
      // Layer 0: ground chips or animated water.
      map.mapData.layers[0][sx][sy] = next() % 3 == 0 ? 201234 + next() % 2 * 1111 : next() % 32;
      if (next() % 2 == 0) {
        // A fifth of the upper layer goes over the characters.
        map.mapData.layers[1][sx][sy] = next() % 5 == 0 ? 96 + next() % 32 : 32 + next() % 64;
      }
      if (next() % 10 == 0) map.mapData.layers[2][sx][sy] = 32 + next() % 64;
    }
  }
  gGameSystem = GameSystemState{};
  gGameSystem.PanoramaNumber = -2;
  gGameSystem.PanoramaFile = "p/view.png";
  gGameSystem.PanoramaParallax = 2;
  gGameSystem.PanoramaSpeedX = 3;
  gAppState.panoramaChanged = 1;
  gGameSystem.FogNumber = -2;
  gGameSystem.FogFile = "p/fog.png";
  gGameSystem.FogOpacity = 128;
  gGameSystem.FogSpeedY = 5;
  gAppState.fogChanged = 1;

  map.events.assign(kSprites, Game_Event{});
  for (int i = 0; i < kSprites; ++i) {
    Game_Event& e = map.events[static_cast<std::size_t>(i)];
    e.x = next() % (kWidth / 16);
    e.y = next() % (kHeight / 16);
    e.pixelX = e.x * 64;
    e.pixelY = e.y * 64;
    e.graphicFile = "c/hero.png";
    e.direction = static_cast<std::int16_t>(2 + 2 * (i % 4));
    e.through = i % 7 == 0 ? 1 : 0;
  }
  s->tiles = std::make_unique<TileMap>();
  s->panorama = std::make_unique<PanoramaLayer>();
  s->fog = std::make_unique<FogLayer>();
  s->sprites.reserve(map.events.size());
  for (Game_Event& e : map.events) s->sprites.emplace_back(&e);
  s->list.rowSlicesPerTile = 4;
  return s;
}

// The parts of a frame, in the order drawn.
enum FramePart {
  kNoPartLeftOut,
  kPanorama,
  kTilesBelow,  // the tile pass below the characters
  kCharacters,
  kTileRows,  // the tiles drawn row by row among the characters
  kTilesAbove,
  kFog,
};

// The map part of one frame, in the scene's order, without `leftOut`.
void DrawFrame(Scene& s, FramePart leftOut = kNoPartLeftOut) {
  s.panorama->UpdateScroll();
  s.fog->UpdateScroll();
  if (leftOut != kPanorama) s.panorama->Draw();
  s.tiles->scrollX = gMapState.scrollX / 4;
  s.tiles->scrollY = gMapState.scrollY / 4;
  gAppState.tileDrawRowMarker = -99999;
  if (leftOut != kTilesBelow) s.tiles->Draw(0, -1);
  BeginCharacterDrawList(s.list);
  for (;;) {
    const int item = NextCharacterDrawItem(s.list, s.tiles->scrollY);
    if (item == kDrawItemEnd) break;
    if (item >= 0) {
      if (leftOut != kCharacters) s.sprites[static_cast<std::size_t>(item)].Draw();
    } else if (item <= kDrawItemTileRows) {
      if (leftOut != kTileRows) s.tiles->Draw(1, kDrawItemTileRowBase - item);
    }
  }
  if (leftOut != kTilesAbove) s.tiles->Draw(2, -1);
  if (leftOut != kFog) s.fog->Draw();
}

// A run's figures (a screen's bytes a frame) and its scene, graphics and
// back screen let go.
void EndFrames(benchmark::State& state, std::unique_ptr<Scene>& scene) {
  state.SetBytesProcessed(static_cast<std::int64_t>(
      state.iterations() * static_cast<std::int64_t>(kWidth) * kHeight * 4));
  scene.reset();
  (void)ReleaseAllGraphics();
  BackScreen().Release();
}

// Frames of the scene, the view scrolling and the autotiles turning; in a
// draw batch band by band as the frame step draws a frame, or else each
// layer over the whole screen in turn.
void DrawFrames(benchmark::State& state, bool batch, FramePart leftOut) {
  auto scene = MakeScene();
  // The first frame decodes every image (about 16 ms, some 2-3% of a run):
  // drawn before the timed loop, so that the figure is a frame's drawing.
  DrawFrame(*scene, leftOut);
  // The frame step forgets that events changed their graphics once it has
  // drawn: the sprites reload them in that frame only.
  gAppState.eventGraphicsReload = 0;
  int frame = 0;
  for (auto _ : state) {
    gMapState.frameCounter = frame * 7;
    gMapState.scrollX = (frame % 200) * 8;
    gMapState.scrollY = (frame % 150) * 4;
    if (batch) BeginDrawBatch();
    DrawFrame(*scene, leftOut);
    if (batch) EndDrawBatch();
    gAppState.eventGraphicsReload = 0;
    ++frame;
    benchmark::ClobberMemory();
  }
  EndFrames(state, scene);
}

// `batch` 1 draws inside a draw batch, 0 each layer over the whole screen.
void BM_MapFrame(benchmark::State& state) {
  DrawFrames(state, state.range(0) != 0, kNoPartLeftOut);
}
BENCHMARK(BM_MapFrame)->ArgName("batch")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The frame as BM_MapFrame/batch:1 draws it, less the part `without` names
// (1 panorama, 2 tiles below the characters, 3 characters, 4 tile rows
// among them, 5 tiles above, 6 fog).
void BM_MapFrameWithout(benchmark::State& state) {
  DrawFrames(state, true, static_cast<FramePart>(state.range(0)));
}
BENCHMARK(BM_MapFrameWithout)
    ->ArgName("without")
    ->DenseRange(kPanorama, kFog)
    ->Unit(benchmark::kMillisecond);

// The fog of the same scene alone, drawn in a draw batch over the screen as
// the frame leaves it: what the frame's last layer costs by itself (a read
// of one screen-sized image and a blend of the screen in the cache).
void BM_MapFogOnly(benchmark::State& state) {
  auto scene = MakeScene();
  BeginDrawBatch();
  DrawFrame(*scene);
  EndDrawBatch();
  for (auto _ : state) {
    BeginDrawBatch();
    scene->fog->UpdateScroll();
    scene->fog->Draw();
    EndDrawBatch();
    benchmark::ClobberMemory();
  }
  EndFrames(state, scene);
}
BENCHMARK(BM_MapFogOnly)->Unit(benchmark::kMillisecond);

}  // namespace
