// The process-wide cache of font handles and the message icons. Handles are
// made on first use and kept by font slot, edge width, anti-alias kind and
// pixel size; the same record holds the faces of the game's four font slots,
// the default face chosen from the game's character set, the text scale and
// the icon images that the icon codes show. Main thread only.
//
// Callers never keep a handle across a GetFontHandle call: the cache may
// reset and delete every handle there.
#pragma once

#include <string>
#include <vector>

inline constexpr int kFontSlotCount = 5;
inline constexpr int kFontEdgeWidthCount = 10;
inline constexpr int kFontVectorCount = 20 * kFontSlotCount;
// Creations allowed between two resets.
inline constexpr int kFontCreationLimit = 100;
// The largest pixel size the platform makes; larger sizes count as it.
inline constexpr int kLargestFontSize = 1024;
inline constexpr int kIconSlotCount = 10000;

struct FontHandleCache {
  // Vector 20 × slot + 2 × edge width + anti-alias kind, indexed by the pixel
  // size; 0 = not made.
  std::vector<std::vector<int>> fontHandles = std::vector<std::vector<int>>(kFontVectorCount);
  // Font types for edge width 0 and for edged text with the configured kind.
  int fontTypePlain = 34;
  int fontTypeEdged = 35;
  // Handles made since the last reset.
  int creationCount = 0;
  std::vector<int> slotCharacterSets = std::vector<int>(4, 7);
  // The anti-alias kind a text starts with (0 or 1). Only the quality bytes
  // 0 and 1 choose one; the others keep this plain start.
  int defaultAntiAliasKind = 0;
  std::string defaultFace;
  std::vector<std::string> slotFaces = std::vector<std::string>(4);
  // Icon n's image (0 or missing = none) and its size in pixels.
  std::vector<int> iconHandles;
  std::vector<int> iconWidths;
  std::vector<int> iconHeights;
  // 100, or 200 when the game draws its text at half resolution.
  int textScale = 100;
  int textCodePage = 65001;
};

extern FontHandleCache gFontHandleCache;

// The index of a handle vector; slot and edge width are brought into range.
int FontVectorIndex(int slot, int edgeWidth, int kind);

// Chooses the default face for the game's character set, sets the slot faces
// and the font types by the text quality, and resets the cache.
void ChooseDefaultFont();
// Makes sure the handle of (slot, size, thickness, edge width, kind) exists
// and returns it. A kind other than 0 or 1 takes the configured types and
// the default kind.
int GetFontHandle(int slot, int size, int thickness, int edgeWidth, int kind);
// Deletes every font handle and empties the cache.
void ResetFontCache();
// Sets the face of font slot 0..4 (slot 4: the default face of text entry)
// and records whether it is installed. Slots outside 0..4 change nothing.
// Always 1.
int SetFontSlotName(int slot, const std::string& name);
// Releases the icon images and loads them again from the icon list file, or
// from the icon files in the data's "BasicData" folder.
void LoadIconList();
// The font size a text code or setting gives, brought into the sizes the
// window scale and the data version allow.
int ClampFontSize(int size);
