// Platform-internal: the rendered glyphs of one font, least recently used
// first out. A glyph handed out stays valid for its holder even after the
// cache has let it go (text longer than the cache draws safely).
#pragma once

#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/drawing/coverage_image.h"

struct Glyph {
  CoverageImage ink;   // relative to the pen's top-left
  CoverageImage edge;  // empty unless the font is edged
  int advance = 0;     // pixels the pen moves on
};

class GlyphCache {
 public:
  // `capacity` glyphs at most (at least 1).
  explicit GlyphCache(int capacity);

  // The cached glyph of `c`, now the most recently used; nullptr on a miss.
  std::shared_ptr<const Glyph> Find(char32_t c);
  // Adds (or replaces) the glyph of `c` as the most recently used, dropping the
  // least recently used one when full.
  void Insert(char32_t c, std::shared_ptr<const Glyph> glyph);

  int Capacity() const { return capacity_; }
  int Size() const { return static_cast<int>(order_.size()); }

 private:
  using Entry = std::pair<char32_t, std::shared_ptr<const Glyph>>;
  int capacity_;
  std::list<Entry> order_;  // most recent first
  std::unordered_map<char32_t, std::list<Entry>::iterator> where_;
};
