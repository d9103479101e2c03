// Text drawing glue: glyph coverage handed to the compositor. Kept apart from
// the rest of the font code because only this file needs the compositor.
#include "platform/text/text_drawing.h"

#include "platform/drawing/coverage_transform.h"
#include "platform/drawing/draw_coverage.h"
#include "platform/drawing/draw_target.h"
#include "platform/text/font_engine.h"
#include "platform/text/font_registry.h"
#include "platform/text/text_layout.h"

namespace {

constexpr std::uint32_t kColourMask = 0x00FFFFFF;
constexpr long long kFarAway = 1 << 30;

void Blend(long long x, long long y, const CoverageImage& image, std::uint32_t colour) {
  if (image.Empty()) return;
  x += image.left;
  y += image.top;
  // Nothing that far off can reach a target; skipping it keeps the sums in int.
  if (x < -kFarAway || x > kFarAway || y < -kFarAway || y > kFarAway) return;
  BlendCoverageIntoDrawTarget(static_cast<int>(x), static_cast<int>(y), image.pixels.data(),
                              image.width, image.height, image.width, colour & kColourMask);
}

// Glyph by glyph without composing a line bitmap: all edges first, so that
// no character's edge covers its neighbour's ink.
int DrawRun(int x, int y, std::string_view text, std::uint32_t colour, FontInstance* font,
            std::uint32_t edgeColour) {
  if (font == nullptr) return -1;
  TextRun run;
  LayOutText(*font, text, run);
  if (font->Edged()) {
    for (const PlacedGlyph& placed : run.glyphs) {
      Blend(static_cast<long long>(x) + placed.penX, y, placed.glyph->edge, edgeColour);
    }
  }
  for (const PlacedGlyph& placed : run.glyphs) {
    Blend(static_cast<long long>(x) + placed.penX, y, placed.glyph->ink, colour);
  }
  return 0;
}

int DrawTransformed(double x, double y, double scaleX, double scaleY, double angle,
                    std::string_view text, std::uint32_t colour, FontInstance* font,
                    std::uint32_t edgeColour) {
  if (font == nullptr) return -1;
  TextRun run;
  LayOutText(*font, text, run);
  const TextCoverage coverage = ComposeTextCoverage(run);
  // Text follows the texture sampling like images do: unsmoothed glyphs
  // under nearest sampling.
  const bool nearest = CurrentDrawState().sampling == 0;
  if (font->Edged()) {
    Blend(0, 0, TransformCoverage(coverage.edge, x, y, scaleX, scaleY, angle, nearest), edgeColour);
  }
  Blend(0, 0, TransformCoverage(coverage.ink, x, y, scaleX, scaleY, angle, nearest), colour);
  return 0;
}

}  // namespace

int DrawTextWithFont(int x, int y, std::string_view text, std::uint32_t colour, int font,
                     std::uint32_t edgeColour) {
  return DrawRun(x, y, text, colour, FindFontInstance(font), edgeColour);
}

int DrawTextWithDefaultFont(int x, int y, std::string_view text, std::uint32_t colour,
                            std::uint32_t edgeColour) {
  return DrawRun(x, y, text, colour, DefaultFontInstance(), edgeColour);
}

int DrawScaledTextWithFont(double x, double y, double scaleX, double scaleY, std::string_view text,
                           std::uint32_t colour, int font, std::uint32_t edgeColour) {
  return DrawTransformed(x, y, scaleX, scaleY, 0.0, text, colour, FindFontInstance(font),
                         edgeColour);
}

int DrawRotatedTextWithFont(double x, double y, double scaleX, double scaleY, double angle,
                            std::string_view text, std::uint32_t colour, int font,
                            std::uint32_t edgeColour) {
  return DrawTransformed(x, y, scaleX, scaleY, angle, text, colour, FindFontInstance(font),
                         edgeColour);
}

int DrawFormattedText(int x, int y, std::uint32_t colour, std::string_view format,
                      std::initializer_list<FormatArg> args) {
  return DrawRun(x, y, FormatText(format, args), colour, DefaultFontInstance(), 0);
}
