// Text drawn into the current draw target, under the global blend mode and
// parameter, draw brightness and mask. The position is the top-left of the
// first character's cell (fonts.h). Colours are 0x00RRGGBB. An edged font
// draws every character's edge in `edgeColour` first, then the ink in
// `colour`; other fonts ignore `edgeColour`. Text is UTF-8; ill-formed bytes
// draw as U+FFFD (text_layout.h). Each call returns 0, or -1 for an invalid
// font (or a default font that cannot be made).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/text/format.h"

int DrawTextWithFont(int x, int y, std::string_view text, std::uint32_t colour, int font,
                     std::uint32_t edgeColour = 0);
int DrawTextWithDefaultFont(int x, int y, std::string_view text, std::uint32_t colour,
                            std::uint32_t edgeColour = 0);

// Scaled by (scaleX, scaleY) from the real position (x, y), sampled as the
// draw state's texture sampling says (nearest or bilinear,
// coverage_transform.h); a zero scale draws nothing.
int DrawScaledTextWithFont(double x, double y, double scaleX, double scaleY, std::string_view text,
                           std::uint32_t colour, int font, std::uint32_t edgeColour = 0);
// Scaled, then rotated by `angle` radians (clockwise on the screen) about its
// own drawing position (x, y); sampled as above.
int DrawRotatedTextWithFont(double x, double y, double scaleX, double scaleY, double angle,
                            std::string_view text, std::uint32_t colour, int font,
                            std::uint32_t edgeColour = 0);

// `format` filled with `args` by FormatText (platform/text/format.h: "%d", "%s",
// "%5d", "%.2i", "%I64d", ...; mismatched arguments never fail) and drawn with
// the default font, its edge (if any) in black.
int DrawFormattedText(int x, int y, std::uint32_t colour, std::string_view format,
                      std::initializer_list<FormatArg> args = {});
