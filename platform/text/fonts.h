// Fonts: handles made from a face name, a pixel size, a thickness, a drawing
// type, a character set and an edge width; the library's default font; text
// widths. Text is UTF-8. Main thread only.
//
// Drawing types: bit 0 draws an edge (outline) around the ink; any other bit
// set draws anti-aliased (2, 34 = 0x22, 35 = 0x23), none draws 1-bit ink
// (0 plain, 1 edged).
// Face names: installed family names, the families of the game's private font
// files (private_fonts.h) and the Windows names games use ("MS Gothic",
// "メイリオ", "Arial", ...), which map to installed stand-ins; an unknown name
// still gets a face that covers the character set's language (Japanese by
// default).
// Metrics: the character cell (ascender + descender) is `size` pixels tall
// with its top at the drawing position; a character's width is its rounded
// advance (plus the edge width on edged types), without kerning, so the width
// of a text is the sum of its characters' widths.
#pragma once

#include <string>
#include <string_view>

// Makes a font. An empty face, a size of 0 or less, or a negative thickness or
// type takes the default font's setting; thickness is clamped to 0..10; charset -1 is any set
// (7, the UTF-8 set, likewise); a negative edge width on an edged type is 1,
// widths above 16 are 16.
// `handle` must be -1 (the handle is always chosen here). Returns the font
// handle, or -1 when the size is above 1024 or no face can be opened.
[[nodiscard]] int CreateFontToHandle(const std::string& face, int size, int thickness, int type,
                                     int charset, int edgeWidth, int italic, int handle = -1);
// 0, or -1 for a handle that is not a live font.
int DeleteFontHandle(int font);
// The same as DeleteFontHandle, for the type-dispatching close of handles.
int CloseFontHandle(int font);
// 1 for a live font handle, else 0.
int IsValidFontHandle(int font);
// Deletes every font (the default font is made again on its next use). The
// default font's settings and private font files stay.
int ResetFontSystem();

// Fonts installed or privately registered under `face` (see CountFacesByName in
// font_faces.h for the character set); 0 = not installed.
int CountFontsByName(const std::string& face, int charset);

// Glyph-cache capacity of fonts created from now on (170 until changed).
// Returns 0, or -1 (unchanged) for a count below 1.
int SetFontCacheCharacterCount(int count);
// 1: every character of the font can be drawn through its glyph cache (always
// so); -1 for an invalid handle.
int CheckFontUsesTextureCache(int font);

// The default font's settings; each change takes effect at the next use.
// Defaults: face "" (the Japanese fallback face), size 16, thickness 5, type 0.
// A size outside 1..1024 or a negative type returns -1 and changes nothing;
// the thickness is clamped to 0..10.
int SetDefaultFontSize(int size);
int ChangeDefaultFont(const std::string& face, int charset);
int SetDefaultFontType(int type);
int SetDefaultFontThickness(int thickness);
// The default font's size as last set.
int GetDefaultFontSize();

// Width in pixels of the first `byteCount` bytes of `text` (clamped to its
// length). -1 for a negative count or an invalid font (or a default font that
// cannot be made).
int GetTextWidthWithFont(std::string_view text, int byteCount, int font);
int GetTextWidthWithDefaultFont(std::string_view text, int byteCount);

// Byte length (1..4) of the first character of `text` in code page 65001
// (UTF-8); 0 for empty text; -1 for an ill-formed or cut sequence or another
// code page.
int GetCharacterByteCount(std::string_view text, int codePage);
