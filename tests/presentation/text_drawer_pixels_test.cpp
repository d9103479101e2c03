// What the drawer puts on the back screen: ink, edge, shadow, alignment,
// icons, nearest sampling, rotation and ruby, read back headless.
#include <gtest/gtest.h>

#include <numbers>

#include "data/database_files.h"
#include "tests/presentation/text_drawer_test_support.h"
#include "tests/support/database_writer.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

using TextPixelsTest = TextDrawerTest;

TEST_F(TextPixelsTest, AColourCodeSetsTheInk) {
  TextDrawer drawer = Drawer(std::string("■\\c[1]") + kBlock + "\\c[99]" + kBlock);
  DrawAll(drawer, 100, 100);
  EXPECT_EQ(PixelColour(-2, 112, 112), kWhite);
  EXPECT_EQ(PixelColour(-2, 136, 112), kRed);
  // A colour past the table takes its last entry.
  EXPECT_EQ(PixelColour(-2, 160, 112), kBlue);
  EXPECT_TRUE(gTextReports.empty());
}

TEST_F(TextPixelsTest, EdgeAndShadowTakeTheirColours) {
  // Plain (not anti-aliased) glyphs, so that edge and shadow pixels take
  // their colours exactly.
  TextDrawer drawer = Drawer(std::string("\\A-\\E\\cE[2]\\c[1]") + kBlock);
  DrawAll(drawer, 100, 100);
  EXPECT_EQ(PixelColour(-2, 112, 112), kRed);
  EXPECT_TRUE(RegionHas(96, 96, 130, 130, kGreen));
  (void)EraseWholeDrawTarget();
  TextDrawer shadowed = Drawer(std::string("\\A-\\sh+\\cS[3]\\c[1]") + kBlock);
  DrawAll(shadowed, 100, 100);
  EXPECT_EQ(PixelColour(-2, 112, 112), kRed);
  EXPECT_TRUE(RegionHas(100, 100, 130, 130, kBlue));
  // An edge colour outside the table is black.
  (void)EraseWholeDrawTarget();
  TextDrawer black = Drawer(std::string("\\E\\cE[50]") + kBlock);
  DrawAll(black, 100, 100);
  EXPECT_FALSE(RegionHas(96, 96, 130, 130, kGreen));
  EXPECT_EQ(PixelColour(-2, 112, 112), kWhite);
}

TEST_F(TextPixelsTest, ARightAlignedLineEndsWithTheWidestLine) {
  TextDrawer drawer = Drawer(std::string("■■■\n<R>\\c[1]") + kBlock);
  DrawAll(drawer, 100, 100);
  const int top = 100 + 24 + 4;
  EXPECT_EQ(PixelColour(-2, 100 + 48 + 12, top + 12), kRed);
  EXPECT_FALSE(RegionHas(100, top, 100 + 48, top + 24, kRed));
}

TEST_F(TextPixelsTest, AnIconSitsAtThePenNearestWhenAsked) {
  TempDir dir;
  ScopedCurrentDir current(dir.Path());
  gGameDataPath = "Data/";
  ASSERT_TRUE(WriteSolidPng(dir.Path() / "Data/BasicData/icon001.png", 20, 10, kGreen));
  ASSERT_TRUE(WritePng(dir.Path() / "Data/BasicData/icon002.png", 2, 1,
                       [](int x, int) { return x == 0 ? kRed : kBlue; }));
  LoadIconList();
  TextDrawer drawer = Drawer("a\\i[1]");
  DrawAll(drawer, 100, 100);
  // After "a" (12), its bottom on the line's bottom (24).
  EXPECT_EQ(PixelColour(-2, 112 + 1, 100 + 14 + 1), kGreen);
  EXPECT_EQ(PixelColour(-2, 112 + 19, 100 + 23), kGreen);
  EXPECT_NE(PixelColour(-2, 112 + 1, 100 + 12), kGreen);
  // Scaled up: nearest sampling keeps the two colours apart, smooth sampling
  // would blend them.
  (void)SetTextureSampling(1);
  (void)EraseWholeDrawTarget();
  TextDrawer nearest = Drawer("\\iS[2]");
  DrawAll(nearest, 100, 100, 8.0);
  EXPECT_TRUE(RegionHas(100, 100, 132, 400, kRed));
  EXPECT_TRUE(RegionOnly(100, 100, 140, 300, {kRed, kBlue, 0}));
  (void)EraseWholeDrawTarget();
  (void)SetTextureSampling(1);
  TextDrawer smooth = Drawer("\\i[2]");
  DrawAll(smooth, 100, 100, 8.0);
  EXPECT_FALSE(RegionOnly(100, 100, 140, 300, {kRed, kBlue, 0}));
  gFontHandleCache.iconHandles.clear();
  gGameDataPath.clear();
}

TEST_F(TextPixelsTest, NearestSampledTextHasNoBlendedInk) {
  // One-bit glyphs scaled by 3: nearest sampling keeps every pixel pure ink
  // or background, bilinear sampling blends the glyph's edges.
  (void)SetTextureSampling(0);
  TextDrawer drawer = Drawer(std::string("\\A-\\c[1]") + kBlock + "A");
  drawer.nearestSampling = 1;
  DrawAll(drawer, 10, 10, 3.0);
  EXPECT_TRUE(RegionHas(10, 10, 200, 100, kRed));
  EXPECT_TRUE(RegionOnly(0, 0, 220, 120, {kRed, 0}));
  (void)SetTextureSampling(1);
  (void)EraseWholeDrawTarget();
  drawer.nearestSampling = 0;
  DrawAll(drawer, 10, 10, 3.0);
  EXPECT_FALSE(RegionOnly(0, 0, 220, 120, {kRed, 0}));
}

TEST_F(TextPixelsTest, HalfResolutionTextOfAFreshStartIsNotAntiAliased) {
  // The game's text-quality byte asks for half-resolution text, the way the
  // player starts: a new cache, then the default font chosen from the game.
  gFontHandleCache = FontHandleCache();
  gFontHandleCache.defaultFace = "IPAGothic";
  gBasicInfo.options[kOptionCharacterSet] = 8;  // keeps the face above
  gBasicInfo.options[14] = 2;
  for (int slot = 3; slot <= 6; ++slot) gBasicInfo.texts[static_cast<std::size_t>(slot)].clear();
  ChooseDefaultFont();
  ASSERT_EQ(gFontHandleCache.textScale, 200);
  // Nearest sampling keeps the doubled glyph's own pixels: a plain glyph is
  // pure ink or background, an anti-aliased one blends its edges.
  (void)SetTextureSampling(0);
  TextDrawer drawer = Drawer(std::string("\\c[1]") + kBlock + "A");
  DrawAll(drawer, 10, 10);
  EXPECT_TRUE(RegionHas(10, 10, 120, 60, kRed));
  EXPECT_TRUE(RegionOnly(0, 0, 140, 80, {kRed, 0}));
}

TEST_F(TextPixelsTest, HalfResolutionSmallerTextDropsTheOddHalfUnit) {
  // At half resolution sizes 25 and 24 share one 12-pixel font; after a
  // size-30 character the line lowers them by (30 - size) / 2 whole units of
  // two pixels: 2 units for 25, 3 for 24.
  gFontHandleCache.textScale = 200;
  (void)SetTextureSampling(0);
  const auto inkTop = [](const char* size) {
    (void)EraseWholeDrawTarget();
    TextDrawer drawer =
        Drawer(std::string("\\A-\\f[30]\\c[2]") + kBlock + "\\f[" + size + "]\\c[1]" + kBlock);
    DrawAll(drawer, 10, 10);
    for (int y = 0; y < 100; ++y) {
      if (RegionHas(0, y, 200, y + 1, kRed)) return y;
    }
    return -1;
  };
  const int top25 = inkTop("25");
  ASSERT_GT(top25, 0);
  EXPECT_EQ(inkTop("24") - top25, 2);
}

TEST_F(TextPixelsTest, ARotatedStringTurnsAboutTheBasePoint) {
  TextDrawer drawer = Drawer(std::string("\\c[1]") + kBlock);
  DrawAll(drawer, 200, 200, 1.0, std::numbers::pi / 2);
  // A quarter turn clockwise puts the cell left of the base point.
  EXPECT_EQ(PixelColour(-2, 200 - 12, 200 + 12), kRed);
  EXPECT_FALSE(RegionHas(200, 200, 230, 230, kRed));
  // Before data version 230 the angle is not used.
  gBasicInfo.values[kValueDataVersion] = 229;
  (void)EraseWholeDrawTarget();
  TextDrawer old = Drawer(std::string("\\c[1]") + kBlock);
  DrawAll(old, 200, 200, 1.0, std::numbers::pi / 2);
  EXPECT_EQ(PixelColour(-2, 212, 212), kRed);
}

// The system database with `colours` as type 12.
void InstallColourTable(const std::vector<std::uint32_t>& colours) {
  DatabaseContents contents = MakeDatabase(12, 1, 1);
  DatabaseTypeContents type;
  type.name = "colours";
  type.fieldCodes = {1000, 1001, 1002};
  type.fieldNames = {"r", "g", "b"};
  type.defaults = {0, 0, 0};
  for (const std::uint32_t colour : colours) {
    type.entries.push_back({{static_cast<int>(colour >> 16), static_cast<int>((colour >> 8) & 0xFF),
                             static_cast<int>(colour & 0xFF)},
                            {}});
    type.dataNames.push_back("c");
  }
  contents.types.push_back(type);
  gSystemDatabase = Database();
  const DatabaseDatResult result =
      ReadDatabaseDatBytes(gSystemDatabase, WriteDatabaseDat(contents), "");
  ASSERT_EQ(result.status, DatabaseDatStatus::kRead) << result.failure;
  std::string failure;
  ASSERT_TRUE(ReadDatabaseProjectBytes(gSystemDatabase, WriteDatabaseProject(contents), result.form,
                                       failure));
}

TEST_F(TextPixelsTest, RubyOnAFourColourTableTakesTheLastColour) {
  const Database saved = gSystemDatabase;
  InstallColourTable({kWhite, kRed, kGreen, kBlue});
  TextDrawer drawer;
  drawer.sourceText = Compile("\\r[■■,■■■]\\r[■,■■■■■■]");
  DrawAll(drawer, 100, 100);
  ASSERT_EQ(drawer.colours.size(), 4u);
  // Ruby stands above the line: rows 100 + 24 - 10 - 24 = 90 to 100.
  EXPECT_TRUE(RegionHas(100, 90, 148, 100, kBlue));
  EXPECT_FALSE(RegionHas(100, 100, 172, 124, kBlue));
  EXPECT_EQ(PixelColour(-2, 112, 112), kWhite);
  // Spread over the first base: three shares of 16 pixels, each ruby glyph
  // centred in its share, so no ink near the base's left edge.
  EXPECT_FALSE(RegionHas(100, 90, 102, 100, kBlue));
  // Centred over the second base (x 148 to 172): six glyphs of 10 pixels
  // reach out beyond it on both sides.
  EXPECT_TRUE(RegionHas(130, 90, 148, 100, kBlue));
  EXPECT_TRUE(RegionHas(172, 90, 190, 100, kBlue));

  // An empty colour table draws white ink.
  InstallColourTable({});
  (void)EraseWholeDrawTarget();
  TextDrawer white;
  white.sourceText = Compile(std::string("\\c[2]") + kBlock);
  DrawAll(white, 100, 100);
  EXPECT_EQ(PixelColour(-2, 112, 112), kWhite);
  gSystemDatabase = saved;
}

}  // namespace
}  // namespace zark::test
