// Rasterising with FreeType: shared faces, per-font sizes, synthetic bold and
// italic, the edge through FT_Stroker, and 8-bit coverage out.
#include "platform/text/font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_STROKER_H

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/text/font_faces.h"

namespace {

// A file's size and time of last write (all zero when it cannot be read).
struct FileIdentity {
  std::int64_t size = 0;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const std::string& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return {};
  return {static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
          static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

struct SharedFace {
  FT_Face face = nullptr;
  int users = 0;
  // The file as it was when opened, and when the last user let go (0: in use).
  FileIdentity file;
  std::uint64_t idleSince = 0;
};

// Faces are opened once per file and collection index and shared by every
// font that uses them; each font has its own FT_Size. A face no font uses
// stays open for the next one (a load releases every font and makes them
// again), up to kIdleFaces of them, while its file is unchanged. Never
// destroyed: fonts may still be released while the process exits.
constexpr std::size_t kIdleFaces = 4;

struct FreeTypeState {
  FT_Library library = nullptr;
  FT_Stroker stroker = nullptr;
  std::map<std::pair<std::string, int>, SharedFace> faces;
  std::uint64_t releases = 0;
};

FreeTypeState& State() {
  static FreeTypeState* state = [] {
    auto* made = new FreeTypeState;
    if (FT_Init_FreeType(&made->library) != 0) {
      made->library = nullptr;
    } else if (FT_Stroker_New(made->library, &made->stroker) != 0) {
      made->stroker = nullptr;
    }
    return made;
  }();
  return *state;
}

std::int64_t gGlyphRenderCount = 0;

FT_Face AcquireFace(const std::string& file, int index) {
  FreeTypeState& state = State();
  if (state.library == nullptr) return nullptr;
  SharedFace& shared = state.faces[{file, index}];
  // An idle face whose file changed since is opened afresh.
  if (shared.face != nullptr && shared.users == 0 && !(IdentityOf(file) == shared.file)) {
    FT_Done_Face(shared.face);
    shared.face = nullptr;
  }
  if (shared.face == nullptr) {
    shared.file = IdentityOf(file);
    if (FT_New_Face(state.library, file.c_str(), index, &shared.face) != 0 ||
        !FT_IS_SCALABLE(shared.face)) {
      if (shared.face != nullptr) FT_Done_Face(shared.face);
      state.faces.erase({file, index});
      return nullptr;
    }
  }
  ++shared.users;
  shared.idleSince = 0;
  return shared.face;
}

void ReleaseFace(const std::string& file, int index) {
  FreeTypeState& state = State();
  const auto found = state.faces.find({file, index});
  if (found == state.faces.end() || --found->second.users > 0) return;
  found->second.idleSince = ++state.releases;
  // The faces idle longest close first once there are too many.
  for (;;) {
    std::size_t idle = 0;
    auto oldest = state.faces.end();
    for (auto it = state.faces.begin(); it != state.faces.end(); ++it) {
      if (it->second.users > 0) continue;
      ++idle;
      if (oldest == state.faces.end() || it->second.idleSince < oldest->second.idleSince) {
        oldest = it;
      }
    }
    if (idle <= kIdleFaces) return;
    FT_Done_Face(oldest->second.face);
    state.faces.erase(oldest);
  }
}

// Copies a rendered bitmap (grey or 1-bit) into 8-bit coverage at
// (left, top) from the pen's top-left.
void CopyBitmap(const FT_Bitmap& bitmap, int left, int top, CoverageImage& out) {
  out = {};
  const int width = static_cast<int>(bitmap.width);
  const int height = static_cast<int>(bitmap.rows);
  if (width <= 0 || height <= 0 || bitmap.buffer == nullptr) return;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
  out.width = width;
  out.height = height;
  out.left = left;
  out.top = top;
  out.pixels.assign(static_cast<size_t>(width) * height, 0);
  // A negative pitch means rows run upwards from the buffer's last row.
  const std::ptrdiff_t pitch = bitmap.pitch;
  const unsigned char* firstRow = pitch < 0 ? bitmap.buffer - pitch * (height - 1) : bitmap.buffer;
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = firstRow + pitch * y;
    std::uint8_t* dest = out.pixels.data() + static_cast<size_t>(y) * width;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const int levels = std::max(2, static_cast<int>(bitmap.num_grays));
      for (int x = 0; x < width; ++x) {
        dest[x] = static_cast<std::uint8_t>(row[x] * 255 / (levels - 1));
      }
    } else {
      for (int x = 0; x < width; ++x) dest[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
  }
}

}  // namespace

struct FontInstance::Face {
  std::string file;
  int index = 0;
  std::string family;
  FT_Face face = nullptr;
  FT_Size size = nullptr;
  FT_Pos embolden = 0;  // 26.6 pixels, 0 = the face has the weight itself
  bool oblique = false;

  ~Face() {
    if (size != nullptr) FT_Done_Size(size);
    if (face != nullptr) ReleaseFace(file, index);
  }

  // The character cell (ascender + descender) is `pixelSize` tall, so every
  // face fills the same line height; the baseline sits where the face's
  // ascender puts it inside that cell.
  static std::unique_ptr<Face> Open(const FaceChoice& choice, int pixelSize, int* baseline) {
    auto made = std::make_unique<Face>();
    made->file = choice.file;
    made->index = choice.index;
    made->family = choice.family;
    made->face = AcquireFace(choice.file, choice.index);
    if (made->face == nullptr) return nullptr;
    if (FT_New_Size(made->face, &made->size) != 0) {
      made->size = nullptr;
      return nullptr;
    }
    FT_Activate_Size(made->size);
    const double unitsPerEm = made->face->units_per_EM > 0 ? made->face->units_per_EM : 1000;
    double ascender = made->face->ascender;
    double cell = static_cast<double>(made->face->ascender) - made->face->descender;
    if (ascender <= 0 || cell <= 0) ascender = unitsPerEm * 0.8, cell = unitsPerEm;
    const double emPixels = pixelSize * unitsPerEm / cell;
    if (FT_Set_Char_Size(made->face, 0, std::lround(emPixels * 64), 72, 72) != 0) return nullptr;
    if (baseline != nullptr) *baseline = static_cast<int>(std::lround(pixelSize * ascender / cell));
    if (choice.synthesizeBold) {
      made->embolden = std::max<FT_Pos>(32, std::lround(emPixels * 64 / 24));
    }
    made->oblique = choice.synthesizeItalic;
    return made;
  }
};

namespace {

// Loads, styles and rasterises one glyph: the edge from the outline stroked
// outwards by the edge width, the ink from the outline itself.
Glyph RenderGlyph(FontInstance::Face& face, FT_UInt index, bool antiAliased, int edgeWidth,
                  int baseline) {
  Glyph glyph;
  FT_Activate_Size(face.size);
  const FT_Int32 flags =
      FT_LOAD_NO_BITMAP | (antiAliased ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO);
  if (FT_Load_Glyph(face.face, index, flags) != 0) return glyph;
  FT_GlyphSlot slot = face.face->glyph;
  FT_Pos extraAdvance = 0;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (face.embolden > 0) {
      FT_Outline_EmboldenXY(&slot->outline, face.embolden, face.embolden);
      extraAdvance = face.embolden;
    }
    if (face.oblique) {
      const FT_Matrix shear = {0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  // The edge widens each character by its width so that one character's
  // outline does not cover the next one's ink.
  glyph.advance = static_cast<int>((slot->advance.x + extraAdvance + 32) >> 6) + edgeWidth;
  const FT_Render_Mode mode = antiAliased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
  FT_Stroker stroker = State().stroker;
  if (edgeWidth > 0 && stroker != nullptr && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Glyph outline = nullptr;
    if (FT_Get_Glyph(slot, &outline) == 0) {
      FT_Stroker_Set(stroker, static_cast<FT_Fixed>(edgeWidth) * 64, FT_STROKER_LINECAP_ROUND,
                     FT_STROKER_LINEJOIN_ROUND, 0);
      // On success each call replaces the glyph; on failure it keeps the old
      // one, so the one left is released either way.
      if (FT_Glyph_StrokeBorder(&outline, stroker, false, true) == 0 &&
          FT_Glyph_To_Bitmap(&outline, mode, nullptr, true) == 0) {
        const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(outline);
        CopyBitmap(bitmap->bitmap, bitmap->left, baseline - bitmap->top, glyph.edge);
      }
      FT_Done_Glyph(outline);
    }
  }
  if (FT_Render_Glyph(slot, mode) == 0) {
    CopyBitmap(slot->bitmap, slot->bitmap_left, baseline - slot->bitmap_top, glyph.ink);
  }
  return glyph;
}

}  // namespace

FontInstance::FontInstance(const FontSpec& spec, int cacheCapacity)
    : spec_(spec), cache_(cacheCapacity) {}

FontInstance::~FontInstance() = default;

std::unique_ptr<FontInstance> FontInstance::Create(const FontSpec& spec, int cacheCapacity) {
  const auto choice = ResolveFontFace(spec.face, spec.charset, Weight(spec), spec.italic);
  if (!choice) return nullptr;
  std::unique_ptr<FontInstance> font(new FontInstance(spec, cacheCapacity));
  font->primary_ = Face::Open(*choice, spec.size, &font->baseline_);
  if (font->primary_ == nullptr) return nullptr;
  return font;
}

int FontInstance::Weight(const FontSpec& spec) {
  return std::clamp(spec.thickness * 100, 100, 900);
}

const std::string& FontInstance::File() const { return primary_->file; }
const std::string& FontInstance::Family() const { return primary_->family; }

std::shared_ptr<const Glyph> FontInstance::GlyphFor(char32_t c) {
  if (auto cached = cache_.Find(c)) return cached;
  auto glyph = std::make_shared<const Glyph>(Render(c));
  ++gGlyphRenderCount;
  cache_.Insert(c, glyph);
  return glyph;
}

Glyph FontInstance::Render(char32_t c) {
  Face* face = primary_.get();
  FT_UInt index = FT_Get_Char_Index(face->face, c);
  if (index == 0) {
    if (!fallbackTried_) {
      fallbackTried_ = true;
      // The face of the text's language when no family is asked for.
      const auto choice = ResolveFontFace("", spec_.charset, Weight(spec_), spec_.italic);
      if (choice && (choice->file != face->file || choice->index != face->index)) {
        fallback_ = Face::Open(*choice, spec_.size, nullptr);
      }
    }
    if (fallback_ != nullptr) {
      if (const FT_UInt other = FT_Get_Char_Index(fallback_->face, c); other != 0) {
        face = fallback_.get();
        index = other;
      }
    }
  }
  return RenderGlyph(*face, index, AntiAliased(), Edged() ? spec_.edgeWidth : 0, baseline_);
}

std::int64_t GlyphRenderCount() { return gGlyphRenderCount; }
