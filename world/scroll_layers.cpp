// The distant view and the fog: following their settings, scrolling with
// the map, and drawing a wrapped screen-sized image.
#include "world/scroll_layers.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/settings_file.h"
#include "data/database.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/images/graphs.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "presentation/text_codes.h"
#include "world/graphic_element.h"
#include "world/map_state.h"

namespace {

// The database type a numbered layer reads: field 0 is its file name, 1 and 2 are its speeds, and
// 3 is its parallax when the type has at least four fields.
constexpr int kLayerType = 13;
constexpr int kNone = kSceneLayerNone;
constexpr int kByFile = kSceneLayerByFile;

// The settings one layer reads and writes in the game-system record.
struct Settings {
  // Each member but `fog` refers into gGameSystem or gAppState, so writes through a const
  // Settings, as ChangeByNumber and ChangeByFile make, change that record itself; `fog` only picks
  // the error texts.
  int& number;
  int& speedX;
  int& speedY;
  int& parallax;
  std::string& file;
  std::uint8_t& changed;
  bool fog;
};

Settings PanoramaSettings() {
  GameSystemState& s = gGameSystem;
  return {s.PanoramaNumber,
          s.PanoramaSpeedX,
          s.PanoramaSpeedY,
          s.PanoramaParallax,
          s.PanoramaFile,
          gAppState.panoramaChanged,
          false};
}

Settings FogSettings() {
  GameSystemState& s = gGameSystem;
  return {s.FogNumber, s.FogSpeedX,          s.FogSpeedY, s.FogParallax,
          s.FogFile,   gAppState.fogChanged, true};
}

// Gives a remainder in [0, b) for b > 0, even for a negative a: FloorMod(-100, 2560) is 2460.
std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return ((a % b) + b) % b; }

void Reset(ScrollLayerState& layer) {
  layer.AccumX = layer.AccumY = 0;
  layer.DrawX = layer.DrawY = 0;
}

// Loads `name` whole; the cache entry or -1.
int LoadWhole(const std::string& name) {
  if (!LoadGraphic(1, 1, 0, name)) return -1;
  return GraphicEntry(name);
}

// Sizes are held at 1 or more, so the moduli 8 × Width and 8 × Height in UpdateScroll are never 0,
// even when the size query fails.
void TakeImage(ScrollLayerState& layer, int entry) {
  layer.Image = entry;
  int width = 0;
  int height = 0;
  (void)QueryGraphSize(GraphicElement(entry, 0), &width, &height);
  layer.Width = std::max(width, 1);
  layer.Height = std::max(height, 1);
}

// Works in eighths of a pixel: each frame the accumulator gains speed × gFramePeriod plus one
// whole image size, which the remainder takes off again; a parallax p shifts by -2 × scroll / p,
// and 0 turns that shift off. With Width 320 (w8 2560) and x = -100, DrawX is 2460 and AccumX
// grows by 2560, so it stays bounded while the picture stays put.
void UpdateScroll(ScrollLayerState& layer, const Settings& s) {
  if (s.number == kNone || layer.Image < 0) return;
  const std::int64_t w8 = 8LL * layer.Width;
  const std::int64_t h8 = 8LL * layer.Height;
  layer.AccumX += static_cast<std::int64_t>(s.speedX) * gFramePeriod + w8;
  layer.AccumY += static_cast<std::int64_t>(s.speedY) * gFramePeriod + h8;
  const std::int64_t px = s.parallax == 0 ? 0 : (-2LL * gMapState.scrollX) / s.parallax;
  const std::int64_t py = s.parallax == 0 ? 0 : (-2LL * gMapState.scrollY) / s.parallax;
  const std::int64_t x = layer.AccumX + px + gMapState.swayOffsetX;
  const std::int64_t y = layer.AccumY + py + h8 + gMapState.swayOffsetY;
  // Floor remainders keep the origin inside the image at any offset; the
  // accumulators lose whole image sizes only, so the picture stays the same.
  layer.DrawX = static_cast<std::int32_t>(FloorMod(x, w8));
  layer.DrawY = static_cast<std::int32_t>(FloorMod(y, h8));
  layer.AccumX -= x - layer.DrawX;
  layer.AccumY -= y - layer.DrawY;
}

// Starts from no image (Image -1, size 2) and sets one only on a successful load. kNone also
// clears the file name, kByFile loads the stored name after TextCodesToSource, and any other
// number takes its name, speeds and parallax from the database.
void ChangeByNumber(ScrollLayerState& layer, const Settings& s) {
  Reset(layer);
  layer.Image = -1;
  layer.Width = layer.Height = 2;
  const int n = s.number;
  std::string name;
  if (n == kNone) {
    s.file.clear();
  } else if (n == kByFile) {
    name = TextCodesToSource(s.file);
  } else {
    name = gSystemDatabase.ReadDatabaseString(kLayerType, n, 0);
    s.speedX = gSystemDatabase.ReadDatabaseInt(kLayerType, n, 1);
    s.speedY = gSystemDatabase.ReadDatabaseInt(kLayerType, n, 2);
    if (gSystemDatabase.GetDatabaseFieldCount(kLayerType) >= 4) {
      s.parallax = gSystemDatabase.ReadDatabaseInt(kLayerType, n, 3);
    }
  }
  if (!name.empty()) {
    const int entry = LoadWhole(name);
    // The number is still recorded on a missing image, so Draw, which rebuilds while Number
    // differs from the system's number, does not load and report it again each frame.
    if (entry < 0) {
      ReportError(FormatText(TranslateTextUtf8(
                                 s.fog ? u"フォグ画像%d番に変更されましたが、画像がありません！"
                                       : u"遠景画像%d番に変更されましたが、画像がありません！"),
                             {n}),
                  name, "");
      s.file.clear();
      layer.Number = n;
      return;
    }
    TakeImage(layer, entry);
    s.file = name;
  }
  layer.Number = s.number;
  UpdateScroll(layer, s);
}

void ChangeByFile(ScrollLayerState& layer, const Settings& s) {
  // Cleared first, so a failed load is not retried on the next Draw.
  s.changed = 0;
  const std::string name = SettleSceneLayerFile(s.file, s.speedX, s.speedY, s.parallax);
  // An empty settled name only sets the number to kNone; the next Draw then rebuilds the layer by
  // number if its Number differs.
  if (name.empty()) {
    s.number = kNone;
    return;
  }
  const int entry = LoadWhole(name);
  if (entry < 0) {
    ReportError(TranslateTextUtf8(s.fog ? u"フォグ画像が変更されましたが、以下の画像はありません！"
                                        : u"遠景画像が変更されましたが、以下の画像はありません！"),
                name, "");
    layer.Image = -1;
  } else {
    TakeImage(layer, entry);
    const int scale = std::max(gWindowScale, 1);
    const int needW = gScreenWidth / scale;
    const int needH = gScreenHeight / scale;
    // An image smaller than one screen in window pixels is reported, but it is still kept and
    // shown.
    if (layer.Width < needW || layer.Height < needH) {
      ReportError(
          FormatText(TranslateTextUtf8(s.fog ? u"変更されたフォグ画像が、１画面以上のサイズになって"
                                               u"いません！ > 横%d 縦%d (必須 %dx%d以上)"
                                             : u"変更された遠景画像が、１画面以上のサイズになって"
                                               u"いません！ > 横%d 縦%d (必須 %dx%d以上)"),
                     {layer.Width, layer.Height, needW, needH}),
          name,
          TranslateTextUtf8(
              u"このままでは正常に表示されません、画像のサイズを１画面分に増やしてくだ"
              u"さい"));
    }
  }
  // Reached with or without an image: the layer counts as set by file either way, and its scroll
  // starts from the origin.
  Reset(layer);
  s.number = kByFile;
  layer.Number = kByFile;
}

void DrawLayer(const ScrollLayerState& layer, int transFlag) {
  // Draws the image as four pieces cut at the pixel origin (DrawX/8, DrawY/8), so that it wraps
  // round within its own size.
  const int graph = GraphicElement(layer.Image, 0);
  if (graph < 0) return;
  const int W = layer.Width;
  const int H = layer.Height;
  const int scale = std::max(gWindowScale, 1);
  const int zoom = gMapState.zoomPercent;
  // Without zoom or window scaling the pieces are drawn one to one; otherwise each piece is cut
  // out as a sub graph, stretched, and released again.
  if (zoom * scale == 100) {
    const int dx = layer.DrawX / 8;
    const int dy = layer.DrawY / 8;
    (void)DrawGraphPart(dx, dy, 0, 0, W - dx, H - dy, graph, transFlag);
    (void)DrawGraphPart(0, 0, W - dx, H - dy, dx, dy, graph, transFlag);
    (void)DrawGraphPart(0, dy, W - dx, 0, dx, H - dy, graph, transFlag);
    (void)DrawGraphPart(dx, 0, 0, H - dy, W - dx, dy, graph, transFlag);
    return;
  }
  // Less than a pixel but at least half of one counts as one.
  const auto round = [](int v) { return v >= 4 && v <= 7 ? 8 : v; };
  const int dx = round(layer.DrawX) / 8;
  const int dy = round(layer.DrawY) / 8;
  // Maps image pixel u to the screen: it is scaled, then pushed away from zoomX by the extra zoom
  // percent. With scale 1, zoom 200 and zoomX 100, X(150) is 150 + 50 × 100 / 100 = 200.
  const auto X = [&](int u) {
    return u * scale + (u - gMapState.zoomX) * (zoom - 100) * scale / 100;
  };
  const auto Y = [&](int v) {
    return v * scale + (v - gMapState.zoomY) * (zoom - 100) * scale / 100;
  };
  struct Part {
    int sx, sy, sw, sh, x1, y1, x2, y2;
  };
  // Each entry is a source rectangle, then its target corners: the top-left (W-dx) × (H-dy) part
  // goes to the lower right from (dx, dy), the bottom-right dx × dy corner goes to the top left,
  // and the two remaining strips go beside them.
  const Part parts[4] = {{0, 0, W - dx, H - dy, X(dx), Y(dy), X(W), Y(H)},
                         {W - dx, H - dy, dx, dy, X(0), Y(0), X(dx), Y(dy)},
                         {W - dx, 0, dx, H - dy, X(0), Y(dy), X(dx), Y(H)},
                         {0, H - dy, W - dx, dy, X(dx), Y(0), X(W), Y(dy)}};
  for (const Part& p : parts) {
    if (p.sw <= 0 || p.sh <= 0) continue;
    const int sub = CreateSubGraph(p.sx, p.sy, p.sw, p.sh, graph);
    if (sub < 0) continue;
    (void)DrawGraphStretched(p.x1, p.y1, p.x2, p.y2, sub, transFlag);
    (void)ReleaseLibraryHandle(sub);
  }
}

// A layer to be shown from a changed file setting is built wholly by the
// file step; building it by number first would try the same file and report
// a missing one as a numbered image.
bool FileStepRebuilds(const Settings& s) { return s.number == kByFile && s.changed != 0; }

}  // namespace

void PanoramaLayer::UpdateScroll() { ::UpdateScroll(*this, PanoramaSettings()); }
void PanoramaLayer::ChangePanorama() { ChangeByNumber(*this, PanoramaSettings()); }
void PanoramaLayer::LoadPanoramaImage() { ChangeByFile(*this, PanoramaSettings()); }

void PanoramaLayer::Draw() {
  // A changed number is rebuilt first, unless the file step below will build the layer itself;
  // after that a pending file change is loaded.
  if (Number != gGameSystem.PanoramaNumber && !FileStepRebuilds(PanoramaSettings())) {
    ChangePanorama();
  }
  if (gAppState.panoramaChanged != 0) LoadPanoramaImage();
  if (gGameSystem.PanoramaNumber == kNone || Image < 0) return;
  if (gSoftMode == 0) {
    (void)SetBlendModeForDrawing(0, 255);
  } else {
    (void)SetBlendModeForDrawing(1, 254);
  }
  DrawLayer(*this, 0);
}

// Creating the fog layer zeroes the fog parallax in the game-system record.
FogLayer::FogLayer() { gGameSystem.FogParallax = 0; }
void FogLayer::UpdateScroll() { ::UpdateScroll(*this, FogSettings()); }
void FogLayer::ChangeFog() { ChangeByNumber(*this, FogSettings()); }
void FogLayer::LoadFogImage() { ChangeByFile(*this, FogSettings()); }

void FogLayer::Draw() {
  if (Number != gGameSystem.FogNumber && !FileStepRebuilds(FogSettings())) ChangeFog();
  if (gAppState.fogChanged != 0) LoadFogImage();
  if (gGameSystem.FogNumber == kNone || Image < 0) return;
  // Opacity is held to 0–255, or to 0–254 when gSoftMode is set.
  const int q = std::clamp(gGameSystem.FogOpacity, 0, 255 - (gSoftMode != 0 ? 1 : 0));
  const int kind = gGameSystem.FogBlendKind;
  // A blend kind of 0 or below gives mode 1, kind 1 gives 2, kind 2 gives 3, and any higher kind
  // gives 4.
  const int mode = kind <= 0 ? 1 : kind == 1 ? 2 : kind == 2 ? 3 : 4;
  (void)SetBlendModeForDrawing(mode, q);
  DrawLayer(*this, 1);
}
