// Platform-internal: one created font — a face at a pixel size with its
// drawing type, edge and glyph cache. FreeType stays inside the .cpp.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/text/glyph_cache.h"

// What a font is made from, after defaults have been filled in.
struct FontSpec {
  std::string face;   // UTF-8 face name, resolved as font_faces.h says
  int size = 16;      // pixel height of the character cell
  int thickness = 5;  // 0..10, weight = thickness × 100 (100..900)
  int type = 0;       // bit 0: edged; any other bit: anti-aliased
  int charset = -1;   // picks the fallback language (font_faces.h)
  int edgeWidth = 0;  // outline width in pixels for edged types
  bool italic = false;
};

class FontInstance {
 public:
  // nullptr when no face can be found or opened for the spec.
  static std::unique_ptr<FontInstance> Create(const FontSpec& spec, int cacheCapacity);
  ~FontInstance();
  FontInstance(const FontInstance&) = delete;
  FontInstance& operator=(const FontInstance&) = delete;

  // The glyph of `c`, rendered on a cache miss. A character the face lacks is
  // taken from the fallback face of the character set's language, else drawn
  // as the face's missing-glyph shape. Never null.
  std::shared_ptr<const Glyph> GlyphFor(char32_t c);

  const FontSpec& Spec() const { return spec_; }
  bool AntiAliased() const { return (spec_.type & ~1) != 0; }
  // Edge coverage is made (and drawn) only for edged types with a width.
  bool Edged() const { return (spec_.type & 1) != 0 && spec_.edgeWidth > 0; }
  int CacheCapacity() const { return cache_.Capacity(); }
  // The font file and family actually used (tests and diagnostics).
  const std::string& File() const;
  const std::string& Family() const;

  struct Face;  // a shared FreeType face at this font's size

 private:
  FontInstance(const FontSpec& spec, int cacheCapacity);
  static int Weight(const FontSpec& spec);
  Glyph Render(char32_t c);

  FontSpec spec_;
  GlyphCache cache_;
  std::unique_ptr<Face> primary_;
  std::unique_ptr<Face> fallback_;
  bool fallbackTried_ = false;
  int baseline_ = 0;  // from the cell's top
};

// Glyphs rasterised since start (cache misses of every font), for tests and
// benchmarks that check the cache.
std::int64_t GlyphRenderCount();
