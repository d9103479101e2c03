// Platform-internal: UTF-8 text laid out along one line with a font, and
// rendered into coverage for the compositor.
//
// Ill-formed UTF-8 (a character cut in half, stray bytes) is drawn as U+FFFD,
// one per maximal ill-formed subsequence, with that glyph's width; control
// characters (U+0000..U+001F, U+007F) take no room and draw nothing.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/drawing/coverage_image.h"
#include "platform/text/glyph_cache.h"

class FontInstance;

struct PlacedGlyph {
  std::shared_ptr<const Glyph> glyph;
  int penX = 0;  // the glyph's pen position from the line's start
};

struct TextRun {
  std::vector<PlacedGlyph> glyphs;
  int advance = 0;  // the whole line's width
};

void LayOutText(FontInstance& font, std::string_view text, TextRun& run);
// The line's width, as LayOutText gives it, without keeping the glyphs.
int MeasureTextWidth(FontInstance& font, std::string_view text);

// A line as two coverage bitmaps relative to the pen's top-left: the ink, and
// the edge (empty for fonts without an edge), drawn edge first, then ink.
struct TextCoverage {
  CoverageImage ink;
  CoverageImage edge;
  int advance = 0;
};

// Overlapping glyphs take the larger coverage.
TextCoverage ComposeTextCoverage(const TextRun& run);
// false (and `out` empty) for an invalid font handle.
[[nodiscard]] bool RenderTextCoverage(int font, std::string_view text, TextCoverage& out);
