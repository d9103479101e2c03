// Loading a character's sheet, shadow and overlays, and choosing its cell.
#include "world/character_sprite.h"

#include <algorithm>
#include <cstddef>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "data/database.h"
#include "platform/images/graphs.h"
#include "platform/text/format.h"
#include "world/game_character.h"
#include "world/graphic_element.h"
#include "world/map_state.h"
#include "world/sprite_options.h"
#include "world/world_options.h"

namespace {

// kSheetKindSingle marks a sheet drawn as one whole image, kNoShadow is the shadow number meaning
// none, and kShadowType is the database type read for shadow names.
constexpr int kSheetKindSingle = -1;
constexpr int kNoShadow = 255;
constexpr int kShadowType = 9;

// Columns of a sheet layout on an 8-direction sheet (halved on 4).
int LayoutColumns(int layout, int patterns, bool eight) {
  // Example with 3 patterns: layout 0 gives 6 columns, layout 1 gives 8 and layout 2 gives 12. A
  // four-direction sheet halves these to 3, 4 and 6, and a single image always has 1.
  int columns = 2 * patterns;
  if (layout == 1) columns = 2 * patterns + 2;
  if (layout == 2) columns = 4 * patterns;
  if (layout == kSheetKindSingle) return 1;
  return eight ? columns : columns / 2;
}

// Both sizes are zeroed first, so a failed query leaves 0 by 0.
void SizeOf(int entry, int* width, int* height) {
  *width = 0;
  *height = 0;
  (void)QueryGraphSize(GraphicElement(entry, 0), width, height);
}

}  // namespace

CharacterSprite::CharacterSprite(Game_Character* bound) : character(bound) {
  // Links the character back to this sprite. The first Draw call then loads the images.
  if (character != nullptr) character->sprite = this;
  Draw();
}

int CharacterSprite::QueryValue(int kind) const {
  // A tileset chip reports 1 column and 1 row. Kinds beyond 2 return kind - 2, so kind 5 gives 3.
  const bool chip = character != nullptr && character->tileGraphic >= 0;
  switch (kind) {
    case 0:
      return chip ? 1 : columns;
    case 1:
      return chip ? 1 : 4;
    case 2:
      return cell;
    default:
      return kind - 2;
  }
}

void CharacterSprite::LoadGraphics() {
  if (character == nullptr) return;
  Game_Character& c = *character;
  // The sheet reloads on the first call, on a global reload request, or when the tile graphic,
  // file name or sheet kind differs from what was loaded.
  const bool changed = !loadedOnce_ || gAppState.eventGraphicsReload != 0 ||
                       c.tileGraphic != loadedTileGraphic || c.graphicFile != loadedFile ||
                       c.sheetKind != loadedSheetKind_;
  // This must be computed before LoadSheet overwrites loadedSheetKind_, or a kind change would
  // never reach LoadOverlays.
  const bool kindChanged = c.sheetKind != loadedSheetKind_;
  if (changed) {
    loadedOnce_ = true;
    LoadSheet();
  }
  // The shadow is checked on every call and passed whether the sheet reloaded. LoadSheet clears
  // shadowHandle, so a reload must reach LoadShadow with true.
  LoadShadow(changed);
  // Overlays load only when the character flags them, and all of them reload when the sheet kind
  // changed or a global reload was requested.
  if (c.overlayChanged != 0) LoadOverlays(kindChanged || gAppState.eventGraphicsReload != 0);
}

void CharacterSprite::LoadSheet() {
  Game_Character& c = *character;
  loadedTileGraphic = c.tileGraphic;
  loadedFile = c.graphicFile;
  loadedSheetKind_ = c.sheetKind;
  const int patterns = std::max(PatternCount(), 1);
  const bool eight = c.eightDirectionSheet != 0;
  // Both handles start cleared, so a failed load leaves the sprite with nothing to draw instead of
  // a stale image.
  sheetHandle = -1;
  shadowHandle = -1;
  if (c.tileGraphic >= 0) {
    const std::string& name = gMapState.tilesetImage;
    if (!name.empty() && LoadGraphic(gTileSize, gTileSize, kSizeModeCellPixels, name)) {
      sheetHandle = GraphicEntry(name);
    }
    // Beyond the tileset image the sprite shows nothing.
    cell = c.tileGraphic + 1;
    cellWidth = cellHeight = gTileSize;
    columns = 8;
    sheetLayout = 0;
  } else {
    // Without a file the layout is 0 and no image loads. sheetHandle stays -1, and Draw stops
    // before drawing.
    sheetLayout = c.graphicFile.empty() ? 0 : c.sheetKind;
    columns = c.graphicFile.empty() ? 2 * patterns : LayoutColumns(sheetLayout, patterns, eight);
    if (!c.graphicFile.empty()) {
      const bool single = sheetLayout == kSheetKindSingle;
      // The image is split into columns by 4 rows of cells, or into one cell for a single image. A
      // failed load disables the sprite, and Draw then returns early.
      if (!LoadGraphic(single ? 1 : columns, single ? 1 : 4, 0, c.graphicFile)) {
        disabled = 1;
        return;
      }
      sheetHandle = GraphicEntry(c.graphicFile);
      int width = 0;
      int heightPx = 0;
      SizeOf(sheetHandle, &width, &heightPx);
      // Example: a 192 by 128 sheet with 6 columns gives 32 by 32 cells.
      cellWidth = single ? width : width / std::max(columns, 1);
      cellHeight = single ? heightPx : heightPx / 4;
    } else {
      cellWidth = cellHeight = 0;
    }
  }
  halfWidth = cellWidth / 2;
  height = cellHeight;
  // The cell size is copied to the character as well.
  c.cellWidth = cellWidth;
  c.cellHeight = cellHeight;
}

void CharacterSprite::LoadShadow(bool sheetReloaded) {
  Game_Character& c = *character;
  // Only the first shadow number is used, and 0 stands in when the list is empty.
  const int first = c.shadowNumbers.empty() ? 0 : c.shadowNumbers[0];
  // Only a character with a sheet has a shadow to look at.
  if (c.graphicFile.empty() || (!sheetReloaded && first == c.loadedShadow)) return;
  c.loadedShadow = static_cast<std::int16_t>(first);
  const int patterns = std::max(PatternCount(), 1);
  // Example with 3 patterns: 6 shadow columns on an eight-direction sheet, or 3 otherwise.
  shadowColumns = c.eightDirectionSheet != 0 ? 2 * patterns : patterns;
  shadowHandle = -1;
  // With no shadow, or shadows switched off, shadowHandle stays -1 and Draw skips the shadow.
  if (first == kNoShadow || WorldOption(kOptionShadows) == 0) return;
  const std::string name = gSystemDatabase.ReadDatabaseString(kShadowType, first, 0);
  if (name.empty() || !LoadGraphic(shadowColumns, 4, 0, name)) return;
  shadowHandle = GraphicEntry(name);
  int width = 0;
  int heightPx = 0;
  SizeOf(shadowHandle, &width, &heightPx);
  // Half of one shadow cell's width. The height is one of the 4 rows.
  shadowHalfWidth = width / std::max(shadowColumns, 1) / 2;
  shadowHeight = heightPx / 4;
}

void CharacterSprite::LoadOverlays(bool reloadAll) {
  Game_Character& c = *character;
  const std::size_t count = c.overlayFiles.size();
  // A change in the number of overlays reloads every one of them.
  if (overlayFiles.size() != count) reloadAll = true;
  overlayHandles.resize(count, -1);
  overlayFiles.resize(count);
  overlayHalfWidths.resize(count, 0);
  overlayHeights.resize(count, 0);
  overlayCellWidths.resize(count, 0);
  overlayCellHeights.resize(count, 0);
  const bool single = sheetLayout == kSheetKindSingle;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& name = c.overlayFiles[i];
    // An overlay whose file name is unchanged keeps its loaded image unless a full reload was
    // asked for.
    if (!reloadAll && name == overlayFiles[i]) continue;
    overlayFiles[i] = name;
    overlayHandles[i] = -1;
    // Overlays are split into the same grid as the base sheet, so the same cell number picks the
    // matching frame in each.
    if (name.empty() || !LoadGraphic(single ? 1 : columns, single ? 1 : 4, 0, name)) continue;
    overlayHandles[i] = GraphicEntry(name);
    int width = 0;
    int heightPx = 0;
    SizeOf(overlayHandles[i], &width, &heightPx);
    overlayCellWidths[i] = single ? width : width / std::max(columns, 1);
    overlayCellHeights[i] = single ? heightPx : heightPx / 4;
    overlayHalfWidths[i] = overlayCellWidths[i] / 2;
    overlayHeights[i] = overlayCellHeights[i];
    const int baseWidth = single ? cellWidth : cellWidth * columns;
    const int baseHeight = single ? cellHeight : cellHeight * 4;
    // An overlay whose size differs from the base sheet is reported but still drawn.
    if (width != baseWidth || heightPx != baseHeight) {
      ReportError(FormatText(TranslateTextUtf8(u"重ねキャラチップのサイズがベースと異なります！ > "
                                               u"横%d 縦%d (ベース %d x %d)"),
                             {width, heightPx, baseWidth, baseHeight}),
                  name, "");
    }
  }
  // The flag is cleared, so overlays are checked again only when the character sets it.
  c.overlayChanged = 0;
}

int CharacterSprite::ChooseCell(int* shadow) const {
  const Game_Character& c = *character;
  const int d = c.direction;
  const int p = c.pattern;
  // Columns are taken as at least 1.
  const int C = std::max(columns, 1);
  const bool moving = c.IsMoving() || c.animateAtRest == 1;
  const bool eight = c.eightDirectionSheet != 0;
  // Diagonals exist only on eight-direction sheets and sit in the right half of the columns, one
  // row each for 1, 3, 7, 9. Orthogonals use (d - 2) / 2, so 2, 4, 6, 8 map to rows 0..3.
  const bool diagonal = eight && (d == 1 || d == 3 || d == 7 || d == 9);
  int r = 0;
  int start = 0;
  int shadowStart = 0;
  if (diagonal) {
    r = d == 1 ? 0 : d == 3 ? 1 : d == 7 ? 2 : 3;
    start = C / 2;
    shadowStart = shadowColumns / 2;
  } else {
    r = (d == 2 || d == 4 || d == 6 || d == 8) ? (d - 2) / 2 : 0;
  }
  int chosen = 0;
  switch (sheetLayout) {
    case 1:
      // Layout 1 rests on the first column of its half and walks from the next one. Cell numbers
      // are 1-based, so pattern p moving picks column p + 1.
      chosen = r * C + start + (moving ? p + 2 : 1);
      break;
    case 2: {
      // Layout 2 puts the walking frames after the resting ones. Example: 3 patterns on an
      // eight-direction sheet gives C = 12, walk = 3, so resting pattern p uses column p and
      // moving uses 3 + p.
      const int walk = eight ? C / 4 : C / 2;
      chosen = r * C + start + (moving ? walk : 0) + p + 1;
      break;
    }
    default:
      // Every other layout picks column p, whether moving or not.
      chosen = r * C + start + p + 1;
      break;
  }
  *shadow = r * shadowColumns + shadowStart + p + 1;
  const int count = sheetLayout == kSheetKindSingle ? 1 : C * 4;
  // A fixed cell overrides the choice only within 1..count. Other values are ignored.
  if (c.fixedCell >= 1 && c.fixedCell <= count) chosen = c.fixedCell;
  // A single-image sheet always shows element 1.
  if (sheetLayout == kSheetKindSingle) chosen = 1;
  return chosen;
}

// Assigning empty vectors releases their storage. The sheet and shadow handles are left as they
// are.
void DestroyCharacterSprite(CharacterSprite& sprite) {
  sprite.loadedFile.clear();
  sprite.loadedFile.shrink_to_fit();
  sprite.overlayHandles = {};
  sprite.overlayFiles = {};
  sprite.overlayHalfWidths = {};
  sprite.overlayHeights = {};
  sprite.overlayCellWidths = {};
  sprite.overlayCellHeights = {};
}
