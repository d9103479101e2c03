/*
 * Turns UTF-8 text into a row of glyphs from a FontInstance and, when asked, into one coverage
 * bitmap for the ink and one for the edge. ForEachGlyph is the single decoding loop. LayOutText
 * records each glyph with its pen offset, and MeasureTextWidth only sums advances, so the two
 * agree on width. Compose merges a laid-out TextRun into one bitmap. The handle-based entry points
 * look the font up first and return -1 or false when it is not found.
 */
#include "platform/text/text_layout.h"

#include <algorithm>
#include <climits>

#include "platform/text/font_engine.h"
#include "platform/text/font_registry.h"
#include "platform/text/fonts.h"
#include "platform/text/utf8_step.h"

namespace {

// Tab, newline and carriage return fall in this range too, so they neither move the pen nor draw.
bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }

template <typename Visit>
void ForEachGlyph(FontInstance& font, std::string_view text, Visit visit) {
  while (!text.empty()) {
    const Utf8Step step = DecodeUtf8Step(text);
    text.remove_prefix(static_cast<size_t>(step.length));
    // Ill-formed bytes still arrive as U+FFFD with a length of at least 1, so the loop always
    // moves forward.
    if (!IsControl(step.codePoint)) visit(font.GlyphFor(step.codePoint));
  }
}

// Joins glyph images (the ink or the edge of each) into one bitmap.
CoverageImage Compose(const TextRun& run, CoverageImage Glyph::*part) {
  // The bounds start inverted, so a run whose images are all empty leaves left >= right and gives
  // an empty image below.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const PlacedGlyph& placed : run.glyphs) {
    const CoverageImage& image = (*placed.glyph).*part;
    if (image.Empty()) continue;
    left = std::min(left, placed.penX + image.left);
    top = std::min(top, image.top);
    right = std::max(right, placed.penX + image.left + image.width);
    bottom = std::max(bottom, image.top + image.height);
  }
  CoverageImage out;
  if (left >= right || top >= bottom) return out;
  out.left = left;
  out.top = top;
  out.width = right - left;
  out.height = bottom - top;
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (const PlacedGlyph& placed : run.glyphs) {
    const CoverageImage& image = (*placed.glyph).*part;
    const int x0 = placed.penX + image.left - left;
    const int y0 = image.top - top;
    for (int y = 0; y < image.height; ++y) {
      const std::uint8_t* source = image.pixels.data() + static_cast<size_t>(y) * image.width;
      std::uint8_t* dest = out.pixels.data() + static_cast<size_t>(y0 + y) * out.width + x0;
      // Overlapping pixels take the maximum rather than the sum, so a pixel keeps the stronger
      // coverage and never passes 255.
      for (int x = 0; x < image.width; ++x) dest[x] = std::max(dest[x], source[x]);
    }
  }
  return out;
}

int WidthOfPrefix(FontInstance* font, std::string_view text, int byteCount) {
  if (font == nullptr || byteCount < 0) return -1;
  // substr clamps a count past the end to the whole text. A count that ends inside a character
  // leaves cut bytes, which measure as one U+FFFD.
  return MeasureTextWidth(*font, text.substr(0, static_cast<size_t>(byteCount)));
}

}  // namespace

void LayOutText(FontInstance& font, std::string_view text, TextRun& run) {
  run.glyphs.clear();
  run.advance = 0;
  ForEachGlyph(font, text, [&](std::shared_ptr<const Glyph> glyph) {
    // The advance is read before the shared_ptr is moved into the run. Example: advances 7 and 5
    // give pen offsets 0 and 7 and a run advance of 12.
    const int advance = glyph->advance;
    run.glyphs.push_back({std::move(glyph), run.advance});
    run.advance += advance;
  });
}

int MeasureTextWidth(FontInstance& font, std::string_view text) {
  int width = 0;
  ForEachGlyph(font, text,
               [&](const std::shared_ptr<const Glyph>& glyph) { width += glyph->advance; });
  return width;
}

TextCoverage ComposeTextCoverage(const TextRun& run) {
  return {Compose(run, &Glyph::ink), Compose(run, &Glyph::edge), run.advance};
}

bool RenderTextCoverage(int font, std::string_view text, TextCoverage& out) {
  out = {};
  FontInstance* instance = FindFontInstance(font);
  if (instance == nullptr) return false;
  TextRun run;
  LayOutText(*instance, text, run);
  out = ComposeTextCoverage(run);
  return true;
}

int GetTextWidthWithFont(std::string_view text, int byteCount, int font) {
  return WidthOfPrefix(FindFontInstance(font), text, byteCount);
}

int GetTextWidthWithDefaultFont(std::string_view text, int byteCount) {
  // This is checked before DefaultFontInstance, so a negative count returns -1 without making the
  // default font.
  if (byteCount < 0) return -1;
  return WidthOfPrefix(DefaultFontInstance(), text, byteCount);
}

int GetCharacterByteCount(std::string_view text, int codePage) {
  // Only UTF-8 lengths are counted: any other code page gives -1, and an ill-formed start gives -1
  // rather than the replacement's length of 1.
  if (codePage != 65001) return -1;
  if (text.empty()) return 0;
  const Utf8Step step = DecodeUtf8Step(text);
  return step.valid ? step.length : -1;
}
