/*
 * Chooses the game's default font face from the character-set option, maps four named slots to
 * faces, and caches font handles so that each combination of slot, edge width, kind and size is
 * created once. Handles sit in fontHandles, one vector per FontVectorIndex, indexed by size, where
 * 0 marks "not created"; any change of faces or a failed creation resets the whole cache so stale
 * handles are never returned. ChooseDefaultFont sets the default face, slot faces and text-quality
 * font types that GetFontHandle later reads. LoadIconList also fills the numbered icon handles and
 * sizes.
 */
#include "presentation/font_cache.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "data/basic_info.h"
#include "platform/files/file_layer.h"
#include "platform/files/folder_listing.h"
#include "platform/images/graphs.h"
#include "platform/text/crt_text.h"
#include "platform/text/fonts.h"
#include "platform/text/utf.h"
#include "presentation/game_system_state.h"

FontHandleCache gFontHandleCache;

namespace {

// Indexes into gBasicInfo.options and gBasicInfo.texts.
constexpr int kOptionTextQuality = 14;
constexpr int kTextFontNames = 3;

// The faces tried for each character-set row, best first, and the face taken
// when none is installed (empty: the default face stays).
struct FontRow {
  // Tried in order; the first installed one becomes the default face.
  std::span<const char* const> faces;
  const char* fallback;
};

constexpr const char* kJapanese[] = {"Yu Gothic UI", "Meiryo"};
constexpr const char* kKorean[] = {"Malgun Gothic", "Batang", "Gulim"};
constexpr const char* kTraditional[] = {"Microsoft JhengHei", "微軟正黑體", "PMingLiu", "新細明體"};
constexpr const char* kSimplified[] = {"Microsoft YaHei", "黑体", "SimHei",      "KaiTi",   "楷体",
                                       "SimSun",          "宋体", "SimSun-ExtB", "中易宋体"};
constexpr const char* kWestern[] = {"Arial", "Segoe UI", "Times New Roman", "MS Serif", "System"};
constexpr const char* kWesternUi[] = {"Segoe UI", "Times New Roman", "MS Serif"};

// Rows 0 and 1 are both the Japanese row and rows 6 and 7 share one; rows beyond 7 return no
// fallback, which leaves the default face as it was. Example: option 105 → 105 % 100 = 5 → the
// Western row.
FontRow RowOf(int r) {
  if (r <= 1) return {kJapanese, "MS Gothic"};
  switch (r) {
    case 2:
      return {kKorean, "Malgun Gothic"};
    case 3:
      return {kTraditional, "Microsoft JhengHei"};
    case 4:
      return {kSimplified, "Microsoft YaHei"};
    case 5:
      return {kWestern, "Arial"};
    case 6:
    case 7:
      return {kWesternUi, "Arial"};
    default:
      return {{}, nullptr};
  }
}

int DataVersion() { return gBasicInfo.values[kValueDataVersion]; }

// Slots 0–3 read texts 3–6.
const std::string& GameFontName(int slot) {
  return gBasicInfo.texts[static_cast<std::size_t>(kTextFontNames + slot)];
}

// Only the first four slots have their own face and character set; the character set starts as 7
// for each.
void EnsureSlotLists() {
  FontHandleCache& cache = gFontHandleCache;
  if (cache.slotFaces.size() < 4) cache.slotFaces.resize(4);
  if (cache.slotCharacterSets.size() < 4) cache.slotCharacterSets.resize(4, 7);
  if (gGameSystem.FontSlotNames.size() < kFontSlotCount) {
    gGameSystem.FontSlotNames.resize(kFontSlotCount);
  }
  if (gGameSystem.FontSlotValues.size() < kFontSlotCount) {
    gGameSystem.FontSlotValues.resize(kFontSlotCount);
  }
}

// Slots 0–3 use their own face and character set; every other slot uses the default face with set
// 7. Every attempt, failed or not, counts toward the creation limit.
int CreateFor(int slot, int size, int thickness, int type, int edgeWidth) {
  FontHandleCache& cache = gFontHandleCache;
  const bool named = slot >= 0 && slot < 4;
  const std::string& face =
      named ? cache.slotFaces[static_cast<std::size_t>(slot)] : cache.defaultFace;
  const int charset = named ? cache.slotCharacterSets[static_cast<std::size_t>(slot)] : 7;
  const int handle = CreateFontToHandle(face, size, thickness, type, charset, edgeWidth, 0, -1);
  ++cache.creationCount;
  return handle;
}

}  // namespace

// Each slot takes 20 entries, each edge width 2, and the kind picks the odd one: slot 1, edge 2,
// kind 1 gives 20 + 4 + 1 = 25.
int FontVectorIndex(int slot, int edgeWidth, int kind) {
  return 20 * std::clamp(slot, 0, kFontSlotCount - 1) +
         2 * std::clamp(edgeWidth, 0, kFontEdgeWidthCount - 1) + (kind != 0 ? 1 : 0);
}

void ResetFontCache() {
  (void)ResetFontSystem();
  FontHandleCache& cache = gFontHandleCache;
  cache.creationCount = 0;
  // Discards every cached handle at once; each vector restarts with 200 zero entries, so sizes
  // below 200 need no growth.
  cache.fontHandles.assign(kFontVectorCount, std::vector<int>(200, 0));
}

void ChooseDefaultFont() {
  FontHandleCache& cache = gFontHandleCache;
  EnsureSlotLists();
  for (int i = 0; i < 4; ++i) cache.slotFaces[static_cast<std::size_t>(i)] = GameFontName(i);
  (void)SetDefaultFontSize(10);
  (void)SetDefaultFontThickness(5);
  const FontRow row = RowOf(gBasicInfo.options[kOptionCharacterSet] % 100);
  if (row.fallback != nullptr) {
    cache.defaultFace = row.fallback;
    for (const char* face : row.faces) {
      if (CountFontsByName(face, -1) != 0) {
        cache.defaultFace = face;
        break;
      }
    }
  }
  gGameSystem.DefaultFontName = cache.defaultFace;
  cache.textCodePage = 65001;
  (void)ChangeDefaultFont(cache.defaultFace, 7);
  // Slots with no game font name fall back to the default face.
  for (std::string& face : cache.slotFaces) {
    if (face.empty()) face = cache.defaultFace;
  }
  std::fill(cache.slotCharacterSets.begin(), cache.slotCharacterSets.end(), 7);
  ResetFontCache();
  // Quality 2 doubles the text scale and keeps the previous anti-alias kind; an unknown quality
  // keeps the previous font types and only resets the scale.
  switch (gBasicInfo.options[kOptionTextQuality]) {
    case 0:
      cache.fontTypePlain = 34;
      cache.fontTypeEdged = 35;
      cache.defaultAntiAliasKind = 1;
      cache.textScale = 100;
      break;
    case 1:
      cache.fontTypePlain = 0;
      cache.fontTypeEdged = 1;
      cache.defaultAntiAliasKind = 0;
      cache.textScale = 100;
      break;
    case 2:
      cache.fontTypePlain = 0;
      cache.fontTypeEdged = 1;
      cache.textScale = 200;
      break;
    default:
      cache.textScale = 100;
      break;
  }
}

int GetFontHandle(int slot, int size, int thickness, int edgeWidth, int kind) {
  FontHandleCache& cache = gFontHandleCache;
  (void)SetFontCacheCharacterCount(170);
  int plain = 0;
  int edged = 1;
  // Kind 1 forces types 34/35 and kind 0 keeps 0/1; any other kind takes the configured types and
  // is replaced by the default anti-alias kind, which also decides which vector caches the handle.
  if (kind == 1) {
    plain = 34;
    edged = 35;
  } else if (kind != 0) {
    plain = cache.fontTypePlain;
    edged = cache.fontTypeEdged;
    kind = cache.defaultAntiAliasKind;
  }
  slot = std::clamp(slot, 0, kFontSlotCount - 1);
  edgeWidth = std::clamp(edgeWidth, 0, kFontEdgeWidthCount - 1);
  // A size beyond the platform's largest font counts as it: an unbounded
  // ruby size would otherwise grow the vector without end.
  size = std::clamp(size, 1, kLargestFontSize);
  // Edge width 0 takes the plain type; any other width the edged one.
  const int type = edgeWidth == 0 ? plain : edged;
  const auto index = static_cast<std::size_t>(FontVectorIndex(slot, edgeWidth, kind));
  if (cache.fontHandles.size() < kFontVectorCount) cache.fontHandles.resize(kFontVectorCount);
  {
    std::vector<int>& handles = cache.fontHandles[index];
    if (handles.size() <= static_cast<std::size_t>(size)) handles.resize(size + 1u, 0);
    // A non-zero entry is a created handle; it is returned without creating anything.
    if (handles[static_cast<std::size_t>(size)] != 0)
      return handles[static_cast<std::size_t>(size)];
  }
  // At most kFontCreationLimit creations between resets.
  if (cache.creationCount >= kFontCreationLimit) ResetFontCache();
  int handle = CreateFor(slot, size, thickness, type, edgeWidth);
  // On failure the cache is reset and the face tried again; a second failure reports it, switches
  // a named slot to the default face and tries a third time.
  if (handle <= 0) {
    ResetFontCache();
    handle = CreateFor(slot, size, thickness, type, edgeWidth);
    if (handle <= 0) {
      const std::string face =
          slot < 4 ? cache.slotFaces[static_cast<std::size_t>(slot)] : cache.defaultFace;
      ReportError(face, "This font was not generable.", "");
      if (slot < 4) cache.slotFaces[static_cast<std::size_t>(slot)] = cache.defaultFace;
      handle = CreateFor(slot, size, thickness, type, edgeWidth);
    }
  }
  // The reference is taken again because ResetFontCache may have replaced fontHandles, which would
  // leave the earlier reference dangling.
  std::vector<int>& handles = cache.fontHandles[index];
  if (handles.size() <= static_cast<std::size_t>(size)) handles.resize(size + 1u, 0);
  // A failed creation stores 0, so the next request for this size tries again.
  handles[static_cast<std::size_t>(size)] = handle > 0 ? handle : 0;
  return handle;
}

// Records a slot's face name: value 1 when the face is installed, -1 when not, and 0 for an empty
// name. Named slots fall back to the game's font or the default face; other slots set the default
// font name instead. Always returns 1, and resets the cache so no handle of the old face is
// reused.
int SetFontSlotName(int slot, const std::string& name) {
  // The list of slot names in a save may be longer than the five slots.
  if (slot < 0 || slot >= kFontSlotCount) return 1;
  FontHandleCache& cache = gFontHandleCache;
  EnsureSlotLists();
  const auto s = static_cast<std::size_t>(slot);
  gGameSystem.FontSlotNames[s] = name;
  if (!name.empty() && CountFontsByName(name, 7) != 0) {
    gGameSystem.FontSlotValues[s] = 1;
    if (slot < 4) {
      cache.slotFaces[s] = name;
    } else {
      gGameSystem.DefaultFontName = name;
    }
  } else {
    gGameSystem.FontSlotValues[s] = -1;
    if (slot < 4) {
      const std::string& game = GameFontName(slot);
      cache.slotFaces[s] = game.empty() ? cache.defaultFace : game;
    } else {
      gGameSystem.DefaultFontName = cache.defaultFace;
    }
  }
  if (name.empty()) gGameSystem.FontSlotValues[s] = 0;
  ResetFontCache();
  return 1;
}

// Without scaling, older data (below 220) clamps to 7..128 and newer data only raises to at least
// 4, then some sizes step down (10 and 11 become 9). With scale above 1 the floor is 2, older data
// caps at 80, a few sizes change, and the result caps at 128 / scale: 100 at scale 2 becomes 64.
int ClampFontSize(int size) {
  const int scale = std::max(gWindowScale, 1);
  if (scale == 1) {
    if (DataVersion() < 220) {
      size = std::clamp(size, 7, 128);
    } else {
      size = std::max(size, 4);
    }
    switch (size) {
      case 8:
        size = 7;
        break;
      case 10:
      case 11:
        size = 9;
        break;
      case 13:
        size = 12;
        break;
      case 18:
        size = 17;
        break;
      case 22:
        size = 21;
        break;
      case 26:
        size = 25;
        break;
      default:
        break;
    }
    return std::min(size, 128);
  }
  if (DataVersion() < 220) size = std::min(size, 80);
  size = std::max(size, 2);
  switch (size) {
    case 4:
      size = 3;
      break;
    case 5:
      size = 6;
      break;
    case 9:
      size = 8;
      break;
    case 11:
      size = 10;
      break;
    case 13:
      size = 12;
      break;
    default:
      break;
  }
  return std::min(size, 128 / scale);
}

void LoadIconList() {
  FontHandleCache& cache = gFontHandleCache;
  ResetFontCache();
  for (const int handle : cache.iconHandles) {
    if (handle > 0) (void)ReleaseLibraryHandle(handle);
  }
  cache.iconHandles.clear();
  cache.iconWidths.assign(kIconSlotCount, 0);
  cache.iconHeights.assign(kIconSlotCount, 0);

  struct Entry {
    std::string path;
    int number;
  };
  std::vector<Entry> entries;
  const std::string folder = gGameDataPath + "BasicData/";
  // The list file takes precedence; the folder listing is used only when the file cannot be read.
  if (const auto bytes = ReadWholeFileToMemory(folder + "EncodedIconList.xxxxx")) {
    std::string text;
    for (const std::uint8_t byte : *bytes) {
      if (byte != '\r') text.push_back(static_cast<char>(byte));
    }
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      // Lines are split on line feeds after the carriage returns were dropped, so CRLF and LF
      // files read alike.
      const std::string_view line = std::string_view(text).substr(start, end - start);
      // The number stands after the line's first four characters; a shorter
      // line names no icon.
      if (line.size() >= 5) {
        // The number is read from at most four characters after the first four: "icon0012.png"
        // gives 12.
        entries.push_back({"BasicData/" + std::string(line), CrtAtoi(line.substr(4, 4))});
      }
      start = end + 1;
    }
  } else if (const auto listing = ListFolder(folder + "icon*.png")) {
    for (const FindRecord& record : *listing) {
      if (record.isFolder) continue;
      const std::string name = Utf16ToUtf8(record.name);
      // The digits lie between "icon" and ".png": an 11-character name has three, always accepted;
      // a 12-character name has four and is accepted only above 999, so "icon0042.png" is skipped.
      const std::string_view digits = std::string_view(name).substr(4, name.size() - 8);
      if (name.size() == 11) {
        entries.push_back({"BasicData/" + name, CrtAtoi(digits)});
      } else if (name.size() == 12 && CrtAtoi(digits) > 999) {
        entries.push_back({"BasicData/" + name, CrtAtoi(digits)});
      }
    }
  }
  for (const Entry& entry : entries) {
    // Numbers outside the icon slot range are skipped; a later entry with the same number replaces
    // and releases the earlier handle.
    if (entry.number < 0 || entry.number >= kIconSlotCount) continue;
    const int handle = LoadDividedGraphic(1, 1, nullptr, 0, entry.path);
    if (handle <= 0) continue;
    const auto n = static_cast<std::size_t>(entry.number);
    if (cache.iconHandles.size() <= n) cache.iconHandles.resize(n + 1, 0);
    if (cache.iconHandles[n] > 0) (void)ReleaseLibraryHandle(cache.iconHandles[n]);
    cache.iconHandles[n] = handle;
    (void)QueryGraphSize(handle, &cache.iconWidths[n], &cache.iconHeights[n]);
  }
}
