// The screen mask that events fill and draw mask images into, and that the
// map, the pictures and the error report switch on and off around their
// drawing. The layer is the mask screen's one owner.
//
// A graphics reset may lose the mask screen, so every operation since the
// last fill is recorded and can be replayed to rebuild the same mask.
#pragma once

#include <map>
#include <string>
#include <vector>

struct MaskOperation {
  // (-9999, -1, value) for a fill, else the screen position and the mode.
  int x = 0;
  int y = 0;
  int value = 0;
};

inline constexpr int kMaskFillMarker = -9999;

struct MaskLayer {
  // 1 once the mask screen has been set up.
  int Active = 0;
  // File name → mask handle; -1 is kept for a file that failed to load, so
  // it is reported once.
  std::map<std::string, int> LoadedMasks;
  std::vector<MaskOperation> Operations;
  // The mask image of each operation ("" for a fill).
  std::vector<std::string> OperationNames;
  // 0 while the operations are replayed.
  int Recording = 1;

  // Sets up the mask screen (cleared) and records a fill with 0.
  void Activate();
  // kind -1 a fill (the record restarts), 1 a mask image; others nothing.
  void RecordOperation(int kind, int x, int y, int value, const std::string& name);
  // Draws the mask image `name` (below the data folder) at game position
  // (x, y), by its centre with centred == 1; modes 0 and 1 only.
  void DrawMaskImage(int x, int y, int mode, int centred, const std::string& name);
  // Non-zero sets the whole mask, 0 clears it.
  void FillMask(int value);
};

extern MaskLayer gMaskLayer;

// At program start: no mask screen, no mask images, recording on.
void InitMaskLayer();
// At the title restart and from the effect command: deletes the mask images
// and clears an active mask.
void ClearMaskLayer();
// 1 masks the drawing that follows, 0 or -1 stops masking; other values and
// an inactive layer change nothing.
void SetMaskUse(int flag);
// After a graphics reset: rebuilds the mask screen from the record, which
// stays as it was.
void ReplayMaskOperations();
