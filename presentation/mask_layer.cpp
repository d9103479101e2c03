#include "presentation/mask_layer.h"

#include <algorithm>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/paths.h"
#include "platform/drawing/mask_screen.h"
#include "platform/images/mask_images.h"
#include "platform/system/handles.h"

MaskLayer gMaskLayer;

namespace {

constexpr int kFillKind = -1;
constexpr int kImageKind = 1;
// Screen x positions stop here, so a recorded image never reads as a fill.
constexpr int kLeftmostImageX = -9998;

// A replay runs inside the graphics restore, where no report box may wait
// for a key; its missing files were reported when first drawn.
int LoadNamedMask(MaskLayer& layer, const std::string& name, bool report) {
  const auto found = layer.LoadedMasks.find(name);
  if (found != layer.LoadedMasks.end()) return found->second;
  // A name leading out of the game folder loads nothing, as a missing file.
  const int mask = IsSafeDataFileName(name) ? LoadMaskFromFile(gGameDataPath + name) : -1;
  layer.LoadedMasks.emplace(name, mask);
  if (mask == -1 && report) {
    ReportError(
        TranslateTextUtf8(u"■LoadGraphic error:以下のファイルが見つかりません"), name,
        TranslateTextUtf8(
            u"ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります"));
  }
  return mask;
}

}  // namespace

void MaskLayer::Activate() {
  (void)SetUpMaskScreen();
  Active = 1;
  RecordOperation(kFillKind, 0, 0, 0, "");
}

void MaskLayer::RecordOperation(int kind, int x, int y, int value, const std::string& name) {
  if (Recording <= 0) return;
  if (kind == kFillKind) {
    Operations.clear();
    OperationNames.clear();
    Operations.push_back({kMaskFillMarker, -1, value});
    OperationNames.emplace_back();
  } else if (kind == kImageKind) {
    Operations.push_back({x, y, value});
    OperationNames.push_back(name);
  }
}

void MaskLayer::FillMask(int value) {
  if (Active == 0) Activate();
  (void)PaintMaskScreen(value);
  RecordOperation(kFillKind, 0, 0, value, "");
}

void MaskLayer::DrawMaskImage(int x, int y, int mode, int centred, const std::string& name) {
  if (Active == 0) Activate();
  const int mask = LoadNamedMask(*this, name, true);
  int sx = x * gWindowScale;
  int sy = y * gWindowScale;
  if (centred == 1) {
    int width = 0;
    int height = 0;
    (void)QueryMaskSize(mask, &width, &height);
    sx -= width / 2;
    sy -= height / 2;
  }
  sx = std::max(sx, kLeftmostImageX);
  if (mode != 0 && mode != 1) return;
  (void)DrawMaskToMaskScreen(sx, sy, mask, mode);
  RecordOperation(kImageKind, sx, sy, mode, name);
}

void InitMaskLayer() {
  gMaskLayer = MaskLayer{};
  ReleaseMaskScreen();
  (void)DeleteAllMasks();
}

void ClearMaskLayer() {
  for (const auto& [name, mask] : gMaskLayer.LoadedMasks) {
    if (mask != -1) (void)CloseLibraryHandle(mask);
  }
  gMaskLayer.LoadedMasks.clear();
  if (gMaskLayer.Active == 1) {
    (void)PaintMaskScreen(0);
    gMaskLayer.RecordOperation(kFillKind, 0, 0, 0, "");
  }
}

void SetMaskUse(int flag) {
  if (gMaskLayer.Active != 1) return;
  if (flag == 1) {
    (void)EnableMaskScreen(1);
  } else if (flag == 0 || flag == -1) {
    (void)EnableMaskScreen(0);
  }
}

void ReplayMaskOperations() {
  MaskLayer& layer = gMaskLayer;
  layer.Recording = 0;
  // The platform lost the handles with the device; nothing is left to delete.
  layer.LoadedMasks.clear();
  ReleaseMaskScreen();
  (void)DeleteAllMasks();
  layer.Active = 0;
  layer.Activate();
  // The fills below must not touch the record they walk.
  const std::vector<MaskOperation> operations = layer.Operations;
  const std::vector<std::string> names = layer.OperationNames;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    const MaskOperation& op = operations[i];
    if (op.x == kMaskFillMarker) {
      layer.FillMask(op.value);
    } else {
      (void)DrawMaskToMaskScreen(op.x, op.y, LoadNamedMask(layer, names[i], false), op.value);
    }
  }
  layer.Recording = 1;
}
