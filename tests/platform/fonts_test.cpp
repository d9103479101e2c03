/*
 * Exercises the font layer through its public calls: font handles are created from a face, size
 * and type and checked for lifetime and refused input, then used to lay out and render lines so
 * that measured widths, ink and edge coverage, broken UTF-8, the glyph cache and the default font
 * settings can be compared against each other. The font tests share a fixture that resets the font
 * system and sets the glyph cache size before each run and resets again after, so no handle
 * carries over. Width and Render wrap the measuring and coverage calls so each case can compare
 * one result with the other. ResetFontSystem drops fonts but keeps the default font settings,
 * which is why the default-font test puts them back itself; the byte-count test needs no fixture.
 */
#include "platform/text/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/system/handles.h"
#include "platform/text/font_engine.h"
#include "platform/text/font_registry.h"
#include "platform/text/text_layout.h"

namespace {

// Every test starts from no fonts and the default settings it relies on.
class Fonts : public ::testing::Test {
 protected:
  // Resetting first drops any font an earlier test left alive; 170 is set on every run because the
  // glyph cache test expects it from CacheCapacity and lowers it to 2 partway through.
  void SetUp() override {
    ResetFontSystem();
    SetFontCacheCharacterCount(170);
  }
  // Resetting again after the body invalidates this test's handles before any later test starts.
  void TearDown() override { ResetFontSystem(); }
};

// Passes the byte length as the count, since counts are in bytes (two kanji are measured with 6
// below), so this measures the whole string.
int Width(const std::string& text, int font) {
  return GetTextWidthWithFont(text, static_cast<int>(text.size()), font);
}

// A refused render marks the calling test failed without stopping it, and the coverage is still
// returned so later checks run on it.
TextCoverage Render(int font, const std::string& text) {
  TextCoverage coverage;
  EXPECT_TRUE(RenderTextCoverage(font, text, coverage));
  return coverage;
}

// True when any pixel has coverage above zero, so an image with no pixels has no ink.
bool HasInk(const CoverageImage& image) {
  return std::any_of(image.pixels.begin(), image.pixels.end(), [](int v) { return v > 0; });
}

// Shows both ways to end a font, the font calls and the generic library close: each returns 0 once
// and -1 on a repeat, and ResetFontSystem invalidates every live font at once.
TEST_F(Fonts, HandlesLiveUntilDeletedOrReset) {
  const int font = CreateFontToHandle("MS Gothic", 16, 5, 2, 7, 0, 0, -1);
  ASSERT_GT(font, 0);
  EXPECT_EQ(KindOfHandle(font), HandleKind::kFont);
  EXPECT_EQ(IsValidFontHandle(font), 1);
  // A live font answers 1 here; after deletion the same query answers -1 rather than 0.
  EXPECT_EQ(CheckFontUsesTextureCache(font), 1);
  EXPECT_EQ(DeleteFontHandle(font), 0);
  EXPECT_EQ(IsValidFontHandle(font), 0);
  // A second delete is refused rather than treated as a no-op, and so is a second generic close
  // further down.
  EXPECT_EQ(DeleteFontHandle(font), -1);
  EXPECT_EQ(CheckFontUsesTextureCache(font), -1);
  // A later font never takes the deleted one's handle.
  const int next = CreateFontToHandle("MS Gothic", 16, 5, 2, 7, 0, 0, -1);
  EXPECT_NE(next, font);
  EXPECT_EQ(CloseFontHandle(next), 0);
  const int closed = CreateFontToHandle("MS Gothic", 16, 5, 2, 7, 0, 0, -1);
  EXPECT_EQ(CloseLibraryHandle(closed), 0);
  EXPECT_EQ(IsValidFontHandle(closed), 0);
  EXPECT_EQ(CloseLibraryHandle(closed), -1);

  // These two calls leave off the last argument, so it has a default; b uses a nonzero sixth
  // argument, which draws an edge elsewhere in these tests.
  const int a = CreateFontToHandle("Arial", 12, 5, 0, -1, 0, 0);
  const int b = CreateFontToHandle("Meiryo", 20, 5, 35, 7, 3, 0);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ResetFontSystem();
  EXPECT_EQ(IsValidFontHandle(a), 0);
  EXPECT_EQ(IsValidFontHandle(b), 0);
}

TEST_F(Fonts, InvalidHandlesAndArgumentsAreRefused) {
  // Negative, zero, never issued and a handle of another kind must all fail: the validity check
  // gives 0, the width call -1 and rendering false.
  for (const int handle : {-1, 0, 12345, MakeHandle(HandleKind::kGraph, 1)}) {
    EXPECT_EQ(IsValidFontHandle(handle), 0) << handle;
    EXPECT_EQ(GetTextWidthWithFont("a", 1, handle), -1) << handle;
    TextCoverage coverage;
    EXPECT_FALSE(RenderTextCoverage(handle, "a", coverage));
  }
  EXPECT_EQ(CreateFontToHandle("MS Gothic", 16, 5, 2, 7, 0, 0, 5), -1);
  EXPECT_EQ(CreateFontToHandle("MS Gothic", 5000, 5, 2, 7, 0, 0), -1);
  // Each setter reports a refused value with -1.
  EXPECT_EQ(SetFontCacheCharacterCount(0), -1);
  EXPECT_EQ(SetDefaultFontSize(0), -1);
  EXPECT_EQ(SetDefaultFontType(-1), -1);
}

TEST_F(Fonts, JapaneseAndLatinLinesRenderInk) {
  // Each face is paired with a plain or anti-aliased type so both scripts are tried across several
  // faces and types.
  const struct {
    const char* face;
    int type;
  } fonts[] = {{"MS Gothic", 0}, {"Meiryo", 2}, {"Yu Gothic UI", 34}, {"Arial", 34}};
  for (const auto& f : fonts) {
    const int font = CreateFontToHandle(f.face, 20, 5, f.type, 7, 0, 0);
    ASSERT_GT(font, 0) << f.face;
    // Each line must draw ink and no edge, since the sixth argument is 0, and its coverage advance
    // must equal its measured width so drawing and layout agree.
    for (const std::string text : {"こんにちは、世界", "Hello, world"}) {
      const TextCoverage coverage = Render(font, text);
      EXPECT_TRUE(HasInk(coverage.ink)) << f.face << " " << text;
      EXPECT_TRUE(coverage.edge.Empty());
      EXPECT_EQ(coverage.advance, Width(text, font));
      // The ink stays near the 20-pixel cell.
      EXPECT_GE(coverage.ink.top, -3) << f.face;
      EXPECT_LE(coverage.ink.top + coverage.ink.height, 23) << f.face;
    }
    // Kanji in a Western face come from the Japanese fallback face.
    const TextCoverage kanji = Render(font, "漢");
    // A height above 10 of the 20 pixels shows a full glyph was drawn for the kanji, whatever the
    // face.
    EXPECT_GT(kanji.ink.height, 10) << f.face;
  }
}

TEST_F(Fonts, PlainTypesDrawWholePixelsAndAntiAliasedTypesShades) {
  const int plain = CreateFontToHandle("Meiryo", 20, 5, 0, 7, 0, 0);
  const int smooth = CreateFontToHandle("Meiryo", 20, 5, 34, 7, 0, 0);
  // Shaded means any pixel strictly between 0 and 255: type 0 must produce only those two values,
  // type 34 at least one value between them.
  const auto shaded = [](const CoverageImage& image) {
    return std::any_of(image.pixels.begin(), image.pixels.end(),
                       [](int v) { return v != 0 && v != 255; });
  };
  EXPECT_FALSE(shaded(Render(plain, "あいう abc").ink));
  EXPECT_TRUE(shaded(Render(smooth, "あいう abc").ink));
}

// Widths must add up exactly, for pairs that other layouts might kern such as Ta and Va and for
// mixed scripts, so the width of a string never depends on its neighbours.
TEST_F(Fonts, WidthsAddUp) {
  const int fonts[] = {CreateFontToHandle("MS Gothic", 16, 5, 0, 7, 0, 0),
                       CreateFontToHandle("Meiryo", 24, 5, 34, 7, 0, 0),
                       CreateFontToHandle("Arial", 13, 8, 35, 7, 2, 0)};
  const struct {
    std::string left, right;
  } cases[] = {{"a", "b"}, {"W", "i"}, {"日本", "語"}, {"A", "あ"}, {"Ta", "Va"}};
  for (const int font : fonts) {
    ASSERT_GT(font, 0);
    for (const auto& c : cases) {
      EXPECT_EQ(Width(c.left + c.right, font), Width(c.left, font) + Width(c.right, font))
          << c.left << c.right;
    }
    EXPECT_GT(Width("a", font), 0);
    // A count shorter than the string cuts it, a longer one stops at its end, zero measures
    // nothing and a negative count is refused with -1.
    EXPECT_EQ(GetTextWidthWithFont("abc", 2, font), Width("ab", font));
    EXPECT_EQ(GetTextWidthWithFont("abc", 99, font), Width("abc", font));
    EXPECT_EQ(GetTextWidthWithFont("abc", 0, font), 0);
    EXPECT_EQ(GetTextWidthWithFont("abc", -1, font), -1);
  }
  // The monospaced stand-in keeps half-width Latin at half a kanji.
  EXPECT_EQ(Width("ab", fonts[0]), Width("漢", fonts[0]));
}

// Type 35 with a sixth argument of 2 adds an edge of 2 pixels around ink that is otherwise
// identical to type 34; with 0 in that place it measures and draws like type 34.
TEST_F(Fonts, EdgeWidensTheInk) {
  const int plain = CreateFontToHandle("Meiryo", 24, 5, 34, 7, 0, 0);
  const int edged = CreateFontToHandle("Meiryo", 24, 5, 35, 7, 2, 0);
  const int noWidth = CreateFontToHandle("Meiryo", 24, 5, 35, 7, 0, 0);
  const TextCoverage ink = Render(plain, "縁");
  const TextCoverage outlined = Render(edged, "縁");
  ASSERT_TRUE(HasInk(outlined.edge));
  // The edge is kept apart from the ink, so the ink pixels match the edgeless font's exactly.
  EXPECT_EQ(outlined.ink.pixels, ink.ink.pixels);
  // The edge must reach at least its width of 2 beyond the ink on every side.
  EXPECT_LE(outlined.edge.left, ink.ink.left - 2);
  EXPECT_LE(outlined.edge.top, ink.ink.top - 2);
  EXPECT_GE(outlined.edge.left + outlined.edge.width, ink.ink.left + ink.ink.width + 2);
  EXPECT_GE(outlined.edge.top + outlined.edge.height, ink.ink.top + ink.ink.height + 2);
  // Each character makes room for its edge.
  EXPECT_EQ(Width("縁A", edged), Width("縁A", plain) + 2 * 2);
  EXPECT_TRUE(Render(noWidth, "縁").edge.Empty());
  EXPECT_EQ(Width("縁A", noWidth), Width("縁A", plain));
}

// Each broken string must measure as its well-formed "a"s plus one replacement width per
// substituted character, and must still draw ink.
TEST_F(Fonts, BrokenUtf8DrawsReplacementCharacters) {
  const int font = CreateFontToHandle("Meiryo", 16, 5, 35, 7, 1, 0);
  // The replacement glyph's width is the unit the bad characters are counted in, so it must not be
  // zero.
  const int replacement = Width("\uFFFD", font);
  ASSERT_GT(replacement, 0);
  const struct {
    std::string text;
    int valid;  // width of the well-formed part, in "a"s
    int bad;    // U+FFFD drawn
  } cases[] = {
      {"a\xE3\x81", 1, 1},  // cut at the end
      {"\x81\x82"
       "a",
       1, 2},  // the cut-off tail: one per stray byte
      {"\xFF\xFE", 0, 2},
      {"\xF0\x9F\x98", 0, 1},
      {"\xC0\xAF"
       "a",
       1, 2},                  // overlong
      {"\xED\xA0\x80", 0, 3},  // encoded surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Width(c.text, font), c.valid * Width("a", font) + c.bad * replacement) << c.text;
    EXPECT_TRUE(HasInk(Render(font, c.text).ink)) << c.text;
  }
  // A line split in half by bytes, as long error lines are.
  const std::string line = "エラーが発生しました";
  // Every byte cut, including 0 and the full length, leaves two pieces that must both render, so
  // an empty string renders too and a cut inside a character leaves a truncated head on one side
  // and stray bytes on the other.
  for (size_t cut = 0; cut <= line.size(); ++cut) {
    TextCoverage coverage;
    EXPECT_TRUE(RenderTextCoverage(font, line.substr(0, cut), coverage));
    EXPECT_TRUE(RenderTextCoverage(font, line.substr(cut), coverage));
  }
  // Control characters take no room.
  EXPECT_EQ(Width("a\r\nb\t", font), Width("ab", font));
}

// GlyphRenderCount counts glyphs rasterised across all fonts, so only its differences from a
// reading taken beforehand are checked.
TEST_F(Fonts, GlyphCacheServesRepeatsAndDropsTheLeastRecentlyUsed) {
  const int font = CreateFontToHandle("Meiryo", 18, 5, 34, 7, 0, 0);
  FontInstance* instance = FindFontInstance(font);
  ASSERT_NE(instance, nullptr);
  // 170 is the size the fixture set.
  EXPECT_EQ(instance->CacheCapacity(), 170);

  const std::int64_t start = GlyphRenderCount();
  // The first request rasterises once; asking again returns the same object, so repeats cost no
  // render.
  const auto first = instance->GlyphFor(U'あ');
  EXPECT_EQ(GlyphRenderCount(), start + 1);
  EXPECT_EQ(instance->GlyphFor(U'あ').get(), first.get());
  (void)Width("あああ", font);
  // Measuring three of the same character through the width call uses the cached glyph too, so the
  // count has not moved.
  EXPECT_EQ(GlyphRenderCount(), start + 1);

  // The font made after this call gets a two-glyph cache, as the trace below shows.
  ASSERT_EQ(SetFontCacheCharacterCount(2), 0);
  const int small = CreateFontToHandle("Meiryo", 18, 5, 34, 7, 0, 0);
  FontInstance* tiny = FindFontInstance(small);
  ASSERT_NE(tiny, nullptr);
  const std::int64_t before = GlyphRenderCount();
  // Trace at capacity 2: a renders (1), b renders (2), a is a hit and becomes the most recent, c
  // renders (3) and evicts b as the least recently used.
  const auto a = tiny->GlyphFor(U'a');
  tiny->GlyphFor(U'b');
  tiny->GlyphFor(U'a');  // now b is the least recently used
  tiny->GlyphFor(U'c');  // drops b
  EXPECT_EQ(GlyphRenderCount(), before + 3);
  // a survived the eviction, so the same object returns with no render.
  EXPECT_EQ(tiny->GlyphFor(U'a').get(), a.get());
  // b was evicted, so it is rasterised again, the fourth render.
  tiny->GlyphFor(U'b');
  EXPECT_EQ(GlyphRenderCount(), before + 4);
  // A line longer than the cache still lays out every glyph.
  EXPECT_EQ(Width("abcdefg", small), Width("abcdefg", font));
}

// Default settings are global and outlive ResetFontSystem, as the check after the reset shows, so
// this test sets them back to size 16, type 0 and an empty face at the end.
TEST_F(Fonts, DefaultFontFollowsItsSettings) {
  ASSERT_EQ(ChangeDefaultFont("MS Gothic", -1), 0);
  ASSERT_EQ(SetDefaultFontType(2), 0);
  ASSERT_EQ(SetDefaultFontThickness(5), 0);
  ASSERT_EQ(SetDefaultFontSize(12), 0);
  // The six bytes are the two three-byte characters.
  const int small = GetTextWidthWithDefaultFont("漢字", 6);
  EXPECT_EQ(small, 24);  // two full-width characters of a 12-pixel cell
  ASSERT_EQ(SetDefaultFontSize(24), 0);
  EXPECT_EQ(GetTextWidthWithDefaultFont("漢字", 6), 48);
  ResetFontSystem();
  // The reset keeps the 24-pixel default size, so the width stays 48.
  EXPECT_EQ(GetTextWidthWithDefaultFont("漢字", 6), 48);
  EXPECT_EQ(GetTextWidthWithDefaultFont("漢字", -1), -1);
  // A font made with every setting left to the defaults.
  const int font = CreateFontToHandle("", -1, -1, -1, -1, -1, 0);
  ASSERT_GT(font, 0);
  EXPECT_EQ(Width("漢字", font), 48);
  ASSERT_EQ(SetDefaultFontSize(16), 0);
  ASSERT_EQ(SetDefaultFontType(0), 0);
  ASSERT_EQ(ChangeDefaultFont("", -1), 0);
}

// Counts the bytes of the first character only, as the 2 for a two-byte character followed by "x"
// shows: 0 for an empty string and -1 for each broken sequence.
TEST(CharacterByteCount, CountsUtf8AndRejectsBrokenSequences) {
  const struct {
    std::string text;
    int count;
  } cases[] = {
      {"a", 1},
      {"\xC3\xA9x", 2},
      {"\xE3\x81\x82", 3},
      {"\xF0\x9F\x98\x80", 4},
      {"", 0},
      {"\xE3\x81", -1},
      {"\x81", -1},
      {"\xC0\xAF", -1},
      {"\xED\xA0\x80", -1},
      {"\xF5\x80\x80\x80", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(GetCharacterByteCount(c.text, 65001), c.count) << c.text;
  // Only the code page used above is accepted; another one returns -1 even for a plain ASCII
  // letter.
  EXPECT_EQ(GetCharacterByteCount("a", 932), -1);
}

}  // namespace
