// The font handle table and the default font.
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/system/handles.h"
#include "platform/text/font_engine.h"
#include "platform/text/font_faces.h"
#include "platform/text/font_registry.h"
#include "platform/text/fonts.h"

namespace {

// Caps that CreateFontToHandle and SetDefaultFontSize enforce: sizes above 1024 are refused, edge
// widths above 16 are lowered to 16.
constexpr int kMaxFontSize = 1024;
constexpr int kMaxEdgeWidth = 16;

struct FontTable {
  std::unordered_map<int, std::unique_ptr<FontInstance>> fonts;  // by handle index
  // Indexes are not reused until they wrap, so a deleted handle stays invalid
  // instead of naming a later font.
  int nextIndex = 1;
  // Each font takes the capacity when it is created, so a change reaches only fonts made later.
  int cacheCapacity = 170;
  // In field order: face, size, thickness, type, charset, edgeWidth, italic. DefaultFontInstance
  // passes this spec unchanged, so the edge width 1 is what an edged default type draws with.
  FontSpec defaults{"", 16, 5, 0, -1, 1, false};
  // -1 while the default font is not made, or after it was dropped.
  int defaultFont = -1;
};

// Never destroyed: fonts hold FreeType objects, which are not torn down at exit.
FontTable& Table() {
  static FontTable* table = new FontTable;
  return *table;
}

// The static initialiser registers the closer on the first call only. Returns -1 when every index
// is in use.
int AddFont(std::unique_ptr<FontInstance> font) {
  // CloseLibraryHandle reaches fonts once there are any.
  static const bool registered = (RegisterHandleCloser(HandleKind::kFont, &CloseFontHandle), true);
  (void)registered;
  FontTable& table = Table();
  if (table.fonts.size() >= static_cast<size_t>(kHandleIndexMask)) return -1;
  // Skips indexes still held by live fonts; since fewer than kHandleIndexMask fonts exist, a free
  // index is found. Wrapping goes to 1, so index 0 is never used.
  while (table.fonts.contains(table.nextIndex)) {
    table.nextIndex = table.nextIndex >= kHandleIndexMask ? 1 : table.nextIndex + 1;
  }
  const int index = table.nextIndex;
  table.nextIndex = index >= kHandleIndexMask ? 1 : index + 1;
  table.fonts.emplace(index, std::move(font));
  return MakeHandle(HandleKind::kFont, index);
}

// The next DefaultFontInstance then builds a new font from the settings current at that time.
void DropDefaultFont() {
  FontTable& table = Table();
  if (table.defaultFont != -1) DeleteFontHandle(table.defaultFont);
  table.defaultFont = -1;
}

}  // namespace

FontInstance* FindFontInstance(int font) {
  if (KindOfHandle(font) != HandleKind::kFont) return nullptr;
  FontTable& table = Table();
  const auto found = table.fonts.find(IndexOfHandle(font));
  return found == table.fonts.end() ? nullptr : found->second.get();
}

// A default handle that was deleted, or cleared by ResetFontSystem, is not found, so the font is
// made again.
FontInstance* DefaultFontInstance() {
  FontTable& table = Table();
  if (FontInstance* font = FindFontInstance(table.defaultFont)) return font;
  table.defaultFont = -1;
  auto made = FontInstance::Create(table.defaults, table.cacheCapacity);
  if (made == nullptr) return nullptr;
  FontInstance* font = made.get();
  table.defaultFont = AddFont(std::move(made));
  return table.defaultFont == -1 ? nullptr : font;
}

int CreateFontToHandle(const std::string& face, int size, int thickness, int type, int charset,
                       int edgeWidth, int italic, int handle) {
  // Any handle other than -1 is refused.
  if (handle != -1 || size > kMaxFontSize) return -1;
  FontTable& table = Table();
  FontSpec spec;
  spec.face = face.empty() ? table.defaults.face : face;
  spec.size = size > 0 ? size : table.defaults.size;
  // A negative thickness takes the default; e.g. 12 becomes 10.
  spec.thickness = std::min(thickness < 0 ? table.defaults.thickness : thickness, 10);
  spec.type = type < 0 ? table.defaults.type : type;
  spec.charset = charset;
  // Non-edged types always get 0. For edged types a negative width becomes 1 and 20 becomes 16; 0
  // stays 0, which FontInstance::Edged treats as no edge.
  spec.edgeWidth = (spec.type & 1) == 0 ? 0
                   : edgeWidth < 0      ? 1
                                        : std::min(edgeWidth, kMaxEdgeWidth);
  spec.italic = italic != 0;
  auto font = FontInstance::Create(spec, table.cacheCapacity);
  if (font == nullptr) return -1;
  return AddFont(std::move(font));
}

int DeleteFontHandle(int font) {
  if (FindFontInstance(font) == nullptr) return -1;
  Table().fonts.erase(IndexOfHandle(font));
  return 0;
}

int CloseFontHandle(int font) { return DeleteFontHandle(font); }

int IsValidFontHandle(int font) { return FindFontInstance(font) != nullptr ? 1 : 0; }

int ResetFontSystem() {
  FontTable& table = Table();
  table.fonts.clear();
  table.defaultFont = -1;
  return 0;
}

int CountFontsByName(const std::string& face, int charset) {
  return CountFacesByName(face, charset);
}

int SetFontCacheCharacterCount(int count) {
  if (count < 1) return -1;
  Table().cacheCapacity = count;
  return 0;
}

// Every live font answers 1.
int CheckFontUsesTextureCache(int font) { return FindFontInstance(font) != nullptr ? 1 : -1; }

int SetDefaultFontSize(int size) {
  if (size < 1 || size > kMaxFontSize) return -1;
  FontTable& table = Table();
  if (table.defaults.size != size) DropDefaultFont();
  table.defaults.size = size;
  return 0;
}

int GetDefaultFontSize() { return Table().defaults.size; }

int ChangeDefaultFont(const std::string& face, int charset) {
  FontTable& table = Table();
  // The default font is dropped only when face or charset differs; the settings are stored either
  // way.
  if (table.defaults.face != face || table.defaults.charset != charset) DropDefaultFont();
  table.defaults.face = face;
  table.defaults.charset = charset;
  return 0;
}

int SetDefaultFontType(int type) {
  if (type < 0) return -1;
  FontTable& table = Table();
  if (table.defaults.type != type) DropDefaultFont();
  table.defaults.type = type;
  return 0;
}

int SetDefaultFontThickness(int thickness) {
  thickness = std::clamp(thickness, 0, 10);
  FontTable& table = Table();
  if (table.defaults.thickness != thickness) DropDefaultFont();
  table.defaults.thickness = thickness;
  return 0;
}
