// A small map of fuzzed cells, attributes, autotile image sizes, scroll and
// zoom, with fuzzed characters, drawn through the three tile passes and the
// draw list onto a headless back screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/game_setup.h"
#include "platform/system/platform.h"
#include "presentation/game_system_state.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"
#include "world/map_drawing.h"
#include "world/map_state.h"

namespace {

// The map's width and height are each drawn as 1 + Small(kMapSide), so 1 to 6 cells. Characters
// take x and y in 0 to 2 * kMapSide - 1, so many of them stand past the map's edge.
constexpr int kMapSide = 6;
// figures[0] and figures[1] are copied into the two map events, figures[2] into the player and
// figures[3] into the first follower, so a different count needs those copies changed too.
constexpr int kCharacters = 4;
// Autotile images of several sizes, some too small, one wide.
constexpr int kAutotileSizes[][2] = {{64, 160}, {16, 160}, {96, 64}, {32, 320}};
// Sheets of each kind, one missing.
const char* const kSheets[] = {"", "c/a.png", "c/aT.png", "c/aTX.png", "c/a$.png", "c/none.png"};

// Created once by WriteImages and never freed, so the image folder and gGameDataPath, which points
// into it, last for the whole run.
zark::test::TempDir* gDir = nullptr;

// Reads the input front to back. Once it runs out, every read yields 0, so even an empty input
// builds a whole map.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Big-endian: bytes 01 02 03 04 give 0x01020304, and FF FF FF FF gives -1, so results can be
  // negative.
  std::int32_t Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<std::int32_t>(v);
  }
  // The range must be above zero. Because Byte is at most 255, results lie in 0 to min(range, 256)
  // - 1; Small(300), for example, gives at most 255.
  int Small(int range) { return Byte() % range; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Writes the tile set, one file per autotile size, four character sheets, and the panorama under
// the temporary folder's Data/. It then points gGameDataPath there, so the names the input picks
// resolve to these files.
void WriteImages() {
  gDir = new zark::test::TempDir();
  const auto file = [](const std::string& name) { return gDir->Path() / "Data" / name; };
  // Each pixel gets x * 4099 + y * 77; pixel (1, 1), for example, is 4176, so neighbouring pixels
  // differ.
  const auto colour = [](int x, int y) { return static_cast<std::uint32_t>(x * 4099 + y * 77); };
  (void)zark::test::WritePng(file("t/base.png"), 256, 96, colour);
  // Writes t/auto0.png to t/auto3.png, the same names the input picks with pick < 4.
  for (std::size_t i = 0; i < std::size(kAutotileSizes); ++i) {
    (void)zark::test::WritePng(file("t/auto" + std::to_string(i) + ".png"), kAutotileSizes[i][0],
                               kAutotileSizes[i][1], colour);
  }
  // c/none.png is left out so that entry of kSheets stays missing, and "" names no file at all.
  for (const char* sheet : {"c/a.png", "c/aT.png", "c/aTX.png", "c/a$.png"}) {
    (void)zark::test::WritePng(file(sheet), 96, 64, colour);
  }
  (void)zark::test::WritePng(file("p/view.png"), 320, 240, colour);
  gGameDataPath = gDir->Text() + "Data/";
}

}  // namespace

// The dummy video driver is set before InitializePlatform, so no real display is needed. The tile
// and screen globals match the 320 by 240 mode set just above.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  gLanguage = kLanguageEnglish;
  std::vector<std::string> seeds;
  // Four seeds, each a single byte repeated: 200 zero bytes, 240 bytes of 60, 280 of 120 and 320
  // of 180.
  for (int i = 0; i < 4; ++i) seeds.push_back(std::string(200 + i * 40, static_cast<char>(i * 60)));
  zark::fuzz::WriteSeedsIfAsked(seeds);
  (void)SetScreenModeSize(320, 240, 32, 60);
  // Without a platform every input would draw into nothing, so the run stops here.
  if (InitializePlatform() != 0) std::abort();
  gTileSize = 32;
  gScreenWidth = 320;
  gScreenHeight = 240;
  gWindowScale = 1;
  WriteImages();
  return 0;
}

// Resets the globals, fills the map and characters from the input, and draws in a fixed order. The
// panorama comes first, then tile pass 0, then the draw list, which interleaves sprites with pass
// 1 rows, then pass 2 and one tile query. It finally hands the tile storage back and clears the
// globals.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  gMapState = MapState{};
  gGameSystem = GameSystemState{};
  gPlayer = Game_Player{};
  // Set to the same value on each input, so one input's row marker never carries into the next.
  gAppState.tileDrawRowMarker = -99999;
  MapState& map = gMapState;
  map.mapId = 0;
  map.mapData.header.width = 1 + in.Small(kMapSide);
  map.mapData.header.height = 1 + in.Small(kMapSide);
  // Must follow the width and height, since it sizes every layer's cells from them.
  ResizeMapLayers(map.mapData);
  for (auto& layer : map.mapData.layers) {
    for (std::int32_t& cell : layer.Cells()) {
      // There are four shapes. Form 0 gives 0 to 39. Form 1 gives 100000 * k + r, for example k =
      // 3 and r = 42 give 300042. Form 2 gives exactly 100000, and form 3 gives any non-negative
      // 31-bit value.
      const int form = in.Small(4);
      // Mostly plausible values, sometimes anything but a negative one (which ends the program).
      cell = form == 0   ? in.Small(40)
             : form == 1 ? 100000 * in.Small(36) + in.Small(10000)
             : form == 2 ? 100000
                         : in.Int() & 0x7FFFFFFF;
    }
  }
  // Holds 0 to 79 entries, each a full four-byte value, so a cell can point past the table's end.
  map.chipAttributes.assign(static_cast<std::size_t>(in.Small(80)), 0);
  for (std::int32_t& a : map.chipAttributes) a = in.Int();
  map.tilesetImage = in.Small(4) == 0 ? "" : "t/base.png";
  for (std::string& name : map.autotileImages) {
    // Picks 4 to 7, half the cases, leave the name empty. Picks 0 to 3 name one of the written
    // files.
    const int pick = in.Small(8);
    name = pick < 4 ? "t/auto" + std::to_string(pick) + ".png" : "";
  }
  map.loopX = in.Byte() & 1;
  map.loopY = in.Byte() & 1;
  // Int can be negative and % keeps the sign, so the scroll lies in -99999 to 99999.
  map.scrollX = in.Int() % 100000;
  map.scrollY = in.Int() % 100000;
  map.frameCounter = in.Int() & 0xFFFFF;
  // One time in four the zoom is Small(300) - 10, which gives -10 to 245; otherwise it is 100.
  map.zoomPercent = in.Small(4) == 0 ? in.Small(300) - 10 : 100;
  map.zoomX = in.Small(320);
  map.zoomY = in.Small(240);
  map.swayOffsetX = in.Small(9) - 4;
  gGameSystem.MapExtendedView = in.Byte() & 1;
  gGameSystem.MapSmoothZoom = in.Byte() & 1;
  // Is -2 one time in three, and panoramaChanged below is 1 exactly in that case.
  gGameSystem.PanoramaNumber = in.Small(3) == 0 ? -2 : -1;
  gGameSystem.PanoramaFile = "p/view.png";
  gGameSystem.PanoramaSpeedX = in.Int() % 100000;
  gGameSystem.PanoramaParallax = in.Small(5) - 2;
  gAppState.panoramaChanged = gGameSystem.PanoramaNumber == -2 ? 1 : 0;

  std::vector<Game_Character> figures(kCharacters);
  for (Game_Character& c : figures) {
    c.x = in.Small(2 * kMapSide);
    c.y = in.Small(2 * kMapSide);
    // Keeps the pixel position within 64 pixels after x * 64; x = 2 gives 128 to 191.
    c.pixelX = c.x * 64 + in.Small(64);
    c.pixelY = c.y * 64 + in.Small(64);
    // The index runs 0 to 5, so it includes the empty name and the missing file.
    c.graphicFile = kSheets[in.Small(static_cast<int>(std::size(kSheets)))];
    c.sheetKind = static_cast<std::int16_t>(in.Small(4) - 1);
    c.tileGraphic = in.Small(3) == 0 ? in.Small(60) : -1;
    c.direction = static_cast<std::int16_t>(in.Small(10));
    c.pattern = static_cast<std::int16_t>(in.Small(7));
    c.eightDirectionSheet = in.Byte() & 1;
    c.fixedCell = in.Small(60) - 5;
    // Lies in -20 to 235, reaching below zero as well as the usual range.
    c.opacity = static_cast<std::int16_t>(in.Small(300) - 20);
    c.blendKind = static_cast<std::int16_t>(in.Small(6) - 1);
    c.colorEffectLeft = in.Small(3);
    c.colorEffectFrames = in.Small(3);
    c.colorEffect = in.Int();
    c.flashPeriod = in.Small(3);
    c.flashColor = in.Int();
    c.through = in.Byte() & 1;
    c.aboveAll = in.Byte() & 1;
    c.heightOffset = in.Small(40) - 10;
    c.overlayFiles = {kSheets[in.Small(static_cast<int>(std::size(kSheets)))]};
    c.overlayChanged = 1;
  }
  // Assigning through the Game_Character base copies only that part of each figure, and leaves the
  // Game_Event fields at their defaults.
  map.events.assign(2, Game_Event{});
  for (std::size_t i = 0; i < map.events.size(); ++i) {
    static_cast<Game_Character&>(map.events[i]) = figures[i];
  }
  static_cast<Game_Character&>(gPlayer) = figures[2];
  gPlayer.followers[0] = figures[3];

  // The images stay decoded from one input to the next, as they do in play:
  // the cache hands out the same pixels, and an input's time goes to the
  // drawing. The tile tables' storage is kept too, as the scene keeps it.
  static std::vector<std::int32_t> cellStorage;
  static std::vector<std::int32_t> imageCellStorage;
  // Both tables are moved in here and moved back out after drawing, so their capacity is reused
  // from one input to the next.
  TileMap tiles(std::move(cellStorage), std::move(imageCellStorage));
  // A quarter of the map scroll; a map scroll of 1000 gives 250.
  tiles.scrollX = map.scrollX / 4;
  tiles.scrollY = map.scrollY / 4;
  PanoramaLayer panorama;
  panorama.Draw();
  panorama.UpdateScroll();
  tiles.Draw(0, -1);
  std::vector<CharacterSprite> sprites;
  sprites.reserve(map.events.size());
  for (Game_Event& e : map.events) sprites.emplace_back(&e);
  CharacterSprite player(&gPlayer);
  CharacterSprite follower(&gPlayer.followers[0]);
  CharacterDrawList list;
  list.rowSlicesPerTile = 1 + in.Small(5);
  // Must come before the first NextCharacterDrawItem call on the list.
  BeginCharacterDrawList(list);
  // The guard bounds the loop, so a list that never yields kDrawItemEnd still lets the input
  // finish.
  for (int guard = 0; guard < 100000; ++guard) {
    const int item = NextCharacterDrawItem(list, tiles.scrollY);
    if (item == kDrawItemEnd) break;
    // A non-negative item outside the events matches none of the branches, so nothing is drawn for
    // it.
    if (item >= 0 && static_cast<std::size_t>(item) < sprites.size()) {
      sprites[static_cast<std::size_t>(item)].Draw();
    } else if (item == kDrawItemPlayer) {
      player.Draw();
    } else if (item == kDrawItemFirstFollower) {
      follower.Draw();
    } else if (item <= kDrawItemTileRows) {
      tiles.Draw(1, kDrawItemTileRowBase - item);
    }
  }
  tiles.Draw(2, -1);
  (void)tiles.QueryTileValue(in.Small(6), 0, in.Small(20) - 5, in.Small(20) - 5, in.Small(4) - 1,
                             in.Byte() & 1);
  // Must happen before tiles goes out of scope, so the static storage keeps its buffers for the
  // next input.
  cellStorage = std::move(tiles.CellLayer);
  imageCellStorage = std::move(tiles.ImageCellLayer);
  // The input's map and characters go with it: libFuzzer then counts as many
  // frees as allocations and runs an input again to look for a leak only
  // when it leaves something behind.
  gMapState = MapState{};
  gGameSystem = GameSystemState{};
  gPlayer = Game_Player{};
  return 0;
}
