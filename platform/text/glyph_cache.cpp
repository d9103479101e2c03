/*
 * Keeps glyphs in a list ordered most recent first, with a map from character to list node, so
 * hits and evictions move or drop nodes without searching.
 */
#include "platform/text/glyph_cache.h"

#include <algorithm>

GlyphCache::GlyphCache(int capacity) : capacity_(std::max(capacity, 1)) {}

std::shared_ptr<const Glyph> GlyphCache::Find(char32_t c) {
  const auto found = where_.find(c);
  if (found == where_.end()) return nullptr;
  // Splice moves the node without invalidating the iterator the map holds.
  order_.splice(order_.begin(), order_, found->second);
  return found->second->second;
}

void GlyphCache::Insert(char32_t c, std::shared_ptr<const Glyph> glyph) {
  if (const auto found = where_.find(c); found != where_.end()) {
    found->second->second = std::move(glyph);
    order_.splice(order_.begin(), order_, found->second);
    return;
  }
  if (static_cast<int>(order_.size()) >= capacity_) {
    // The evicted key is read from the back entry before pop_back destroys it.
    where_.erase(order_.back().first);
    order_.pop_back();
  }
  order_.emplace_front(c, std::move(glyph));
  where_[c] = order_.begin();
}
