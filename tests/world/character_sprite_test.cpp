// Character sprites drawn into the back screen: the cell formulas of every
// sheet layout, bush and opacity, colour and flash, overlays, chips and the
// sprite queries.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/database.h"
#include "tests/world/draw_fixture.h"
#include "world/map_drawing.h"
#include "world/sprite_options.h"

namespace zark::test {
namespace {

class CharacterSpriteTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    WriteTileset("Tiles/t.png", 4);
    MakeMap(20, 15);
    gMapState.tilesetImage = "Tiles/t.png";
    // With MapExtendedView at 0, ScreenY ignores the view's first row, so the foot and the sample
    // rows used below stay fixed.
    gGameSystem.MapExtendedView = 0;
    // The system database here has no shadow graphics: a test that draws
    // shadows gives them and turns the option on.
    gBasicInfo.options[kOptionShadows] = 0;
  }
  // A character at half tiles (4, 4): drawn from x 64 to 96, foot at y 96.
  static Game_Character Figure(const std::string& file, int kind) {
    Game_Character c = At(4, 4);
    c.graphicFile = file;
    c.sheetKind = static_cast<std::int16_t>(kind);
    return c;
  }
};

// Cells are counted from 1, row by row. An expected value reads as row × columns, plus the left
// half's width for right-leaning directions on eight-direction sheets, plus the column, plus 1.
// For example, "plain 8 left p2" gives 1 × 6 + 2 + 1 = 9. On "T" and "TX" sheets a figure at rest
// takes column 0 whatever its pattern. "$" sheets always give 1, and a fixed cell beyond the 12
// cells of a 3 × 4 sheet falls back to 1.
TEST_F(CharacterSpriteTest, CellsFollowLayoutDirectionPatternAndMotion) {
  struct Case {
    const char* name;
    int kind, eight, direction, pattern, moving, fixed, expected;
  };
  // Three patterns: plain sheets have 3 or 6 columns, "T" 4 or 8, "TX" 6 or 12.
  const Case cases[] = {
      {"plain 4 left p2", 0, 0, 4, 2, 0, 0, 6},
      {"plain 8 left p2", 0, 1, 4, 2, 0, 0, 9},
      {"plain 8 down-right p1", 0, 1, 3, 1, 0, 0, 6 + 3 + 1 + 1},
      {"T 4 down at rest", 1, 0, 2, 1, 0, 0, 1},
      {"T 4 down walking", 1, 0, 2, 1, 1, 0, 3},
      {"T 8 up-right walking", 1, 1, 9, 0, 1, 0, 3 * 8 + 4 + 2},
      {"TX 4 up at rest", 2, 0, 8, 0, 0, 0, 3 * 6 + 1},
      {"TX 4 up walking", 2, 0, 8, 0, 1, 0, 3 * 6 + 3 + 1},
      {"TX 8 up-right walking", 2, 1, 9, 0, 1, 0, 3 * 12 + 6 + 3 + 1},
      {"$ any", -1, 0, 6, 2, 1, 0, 1},
      {"fixed cell", 0, 0, 2, 0, 0, 5, 5},
      {"fixed cell past the sheet", 0, 0, 2, 0, 0, 13, 1},
  };
  for (const Case& c : cases) {
    // Each case writes its own file, named after it, so each case loads a sheet of its own width.
    const std::string file = "Characters/" + std::string(c.name) + ".png";
    // A cell is 8 pixels wide, so the width is columns × 8, doubled for eight-direction sheets
    // other than "$". A height of 32 gives the four rows, and a "$" sheet is a single 8 × 8 cell.
    const int columns = c.kind == 0 ? 3 : c.kind == 1 ? 4 : c.kind == 2 ? 6 : 1;
    const int width = (c.eight && c.kind != -1 ? 2 : 1) * columns * 8;
    ASSERT_TRUE(WriteSolidPng(DataFile(file), width, c.kind == -1 ? 8 : 32, 0xFFFFFF));
    Game_Character figure = Figure(file, c.kind);
    figure.eightDirectionSheet = static_cast<std::uint8_t>(c.eight);
    figure.direction = static_cast<std::int16_t>(c.direction);
    figure.pattern = static_cast<std::int16_t>(c.pattern);
    figure.movingNow = static_cast<std::uint8_t>(c.moving);
    figure.fixedCell = c.fixed;
    CharacterSprite sprite(&figure);
    // The cell is read straight after construction, from the fields as they were set above.
    EXPECT_EQ(sprite.cell, c.expected) << c.name;
    // Construction also records the sprite in the character's sprite pointer.
    EXPECT_EQ(static_cast<CharacterSprite*>(figure.sprite), &sprite);
  }
}

TEST_F(CharacterSpriteTest, BushAndOpacityBlendTheLowerHalfTile) {
  ASSERT_TRUE(WriteSolidPng(DataFile("Characters/r$.png"), 32, 48, 0xFF0000));
  struct Case {
    int opacity;
    bool bush;
    bool jumping;
    int lower, upper;  // red drawn over black
  };
  // With bush on, the lower part is drawn at a third of the opacity, truncated: 255 gives 85 and
  // 128 gives 42. A jump at the top of its arc draws at full opacity, and opacity 0 draws nothing.
  const Case cases[] = {{255, true, false, 85, 255},   {128, true, false, 42, 128},
                        {255, false, false, 255, 255}, {128, false, false, 128, 128},
                        {255, true, true, 255, 255},   {0, true, false, 0, 0}};
  for (const Case& c : cases) {
    // These cases turn the bush on with attribute 0x40 on the first chip, and off with 0.
    gMapState.chipAttributes[kFirstChipId] = c.bush ? 0x40 : 0;
    Game_Character figure = Figure("Characters/r$.png", -1);
    figure.opacity = static_cast<std::int16_t>(c.opacity);
    if (c.jumping) figure.jumpFramesLeft = figure.jumpHalf = 4;  // the top of the arc
    CharacterSprite sprite(&figure);
    (void)EraseWholeDrawTarget();
    sprite.Draw();
    // Pure red over black leaves a red channel equal to the drawn alpha. The point 4 above the
    // foot lies in the lower half tile; 40 above lies in the part bush leaves alone.
    const int foot = figure.ScreenY(true);
    EXPECT_EQ(static_cast<int>(Pixel(80, foot - 4) >> 16), c.lower) << c.opacity << c.bush;
    EXPECT_EQ(static_cast<int>(Pixel(80, foot - 40) >> 16), c.upper) << c.opacity << c.bush;
  }
}

// The drawn opacity is 255 plus the tweened value, which moves from start toward target as the
// frames left fall from total to 0.
TEST_F(CharacterSpriteTest, TheTweenedEffectValueAddsToTheOpacity) {
  ASSERT_TRUE(WriteSolidPng(DataFile("Characters/t$.png"), 32, 32, 0xFF0000));
  struct Case {
    int target, start, left, total, red;
  };
  // Halfway from 0 to -254: 255 - 127; at the end of a tween down to -255: nothing.
  for (const Case& c : {Case{-254, 0, 5, 10, 128}, {-255, 0, 0, 10, 0}, {0, 0, 0, 0, 255}}) {
    Game_Character figure = Figure("Characters/t$.png", -1);
    figure.opacityTweenTarget = c.target;
    figure.opacityTweenStart = c.start;
    figure.opacityTweenLeft = c.left;
    figure.opacityTweenTotal = c.total;
    // With a total of 0 there is no tween, and the figure draws at full red.
    CharacterSprite sprite(&figure);
    (void)EraseWholeDrawTarget();
    sprite.Draw();
    EXPECT_EQ(static_cast<int>(Pixel(80, 80) >> 16), c.red) << c.target << " " << c.left;
  }
}

// Each byte of an effect colour changes its channel by 2.55 × (byte − 100), truncated, so 0x64
// leaves a channel as it is. The flash is added after the colour effect has been applied.
TEST_F(CharacterSpriteTest, ColourEffectDarkensAndFlashAddsInASecondPass) {
  ASSERT_TRUE(WriteSolidPng(DataFile("Characters/w$.png"), 32, 32, 0xFFFFFF));
  ASSERT_TRUE(WriteSolidPng(DataFile("Characters/g$.png"), 32, 32, 0x808080));
  Game_Character tinted = Figure("Characters/w$.png", -1);
  tinted.SetColorEffect(0x006464, 10);  // red to 0, the rest unchanged
  CharacterSprite sprite(&tinted);
  (void)EraseWholeDrawTarget();
  sprite.Draw();
  // 2.55 × -100 truncates to -254: brightness 1 of 255 is left.
  EXPECT_EQ(Pixel(80, 80), 0x01FFFFu);

  Game_Character flashed = Figure("Characters/g$.png", -1);
  flashed.flashColor = 0xC86464;  // red + 255
  flashed.flashKind = 1;
  flashed.flashPeriod = 10;
  flashed.flashPhase = 0;
  CharacterSprite flashing(&flashed);
  (void)EraseWholeDrawTarget();
  flashing.Draw();
  // Grey 0x80 plus 255 in red saturates at 0xFF. Green and blue at 0x64 add nothing and stay 0x80.
  EXPECT_EQ(Pixel(80, 80), 0xFF8080u);
}

// A save may hold any count, period and phase: the colours are worked out
// without overflowing (the sanitizer build checks) and the figure still draws.
TEST_F(CharacterSpriteTest, EffectsOfAnySizeDrawWithoutOverflow) {
  ASSERT_TRUE(WriteSolidPng(DataFile("Characters/g$.png"), 32, 32, 0x808080));
  struct Case {
    int left, frames, kind, period, phase;
  } cases[] = {
      {INT32_MAX, 1, 0, 1430392576, INT32_MIN},
      {INT32_MAX, INT32_MAX, 1, INT32_MAX, INT32_MIN},
      {1, 1, 0, 1, INT32_MAX},
  };
  // The only check is that something other than the background lands at the figure's centre.
  for (const Case& c : cases) {
    Game_Character figure = Figure("Characters/g$.png", -1);
    figure.SetColorEffect(0xFF00C8, c.frames);
    figure.colorEffectLeft = c.left;
    figure.flashColor = 0x00FFC8;
    figure.flashKind = c.kind;
    figure.flashPeriod = c.period;
    figure.flashPhase = c.phase;
    CharacterSprite sprite(&figure);
    (void)EraseWholeDrawTarget();
    sprite.Draw();
    EXPECT_NE(Pixel(80, 80), kBackground) << c.period;
  }
}

TEST_F(CharacterSpriteTest, ZoomScalesPositionAndSizeAboutItsCentre) {
  ASSERT_TRUE(WriteSolidPng(DataFile("Characters/z$.png"), 32, 32, 0xFF0000));
  // A 200 per cent zoom about (0, 0) doubles every screen coordinate, so the 32-pixel figure
  // covers 64.
  gMapState.zoomPercent = 200;
  gMapState.zoomX = 0;
  gMapState.zoomY = 0;
  Game_Character figure = Figure("Characters/z$.png", -1);
  CharacterSprite sprite(&figure);
  (void)EraseWholeDrawTarget();
  sprite.Draw();
  // Unzoomed from (64, 64) to (96, 96): now from (128, 128) to (192, 192).
  EXPECT_EQ(Pixel(128, 128), 0xFF0000u);
  EXPECT_EQ(Pixel(191, 191), 0xFF0000u);
  // One pixel past the left, right and top edges must stay background.
  EXPECT_EQ(Pixel(127, 150), kBackground);
  EXPECT_EQ(Pixel(192, 150), kBackground);
  EXPECT_EQ(Pixel(150, 127), kBackground);
}

TEST_F(CharacterSpriteTest, AZoomOfExtremeValuesDrawsNothingAndStaysWithinRange) {
  ASSERT_TRUE(WriteSolidPng(DataFile("Characters/z$.png"), 32, 32, 0xFF0000));
  Game_Character figure = Figure("Characters/z$.png", -1);
  // One sprite serves all four combinations, and each one draws into a freshly erased screen.
  CharacterSprite sprite(&figure);
  // A centre at either end of the range, with the largest zoom and a tiny
  // one: the figure lands far off the screen.
  for (const int centre : {INT32_MIN, INT32_MAX}) {
    for (const int zoom : {INT32_MAX, 1}) {
      gMapState.zoomPercent = zoom;
      gMapState.zoomX = centre;
      gMapState.zoomY = centre;
      (void)EraseWholeDrawTarget();
      sprite.Draw();
      EXPECT_EQ(Pixel(80, 80), kBackground) << centre << " " << zoom;
    }
  }
}

TEST_F(CharacterSpriteTest, ShadowShrinksAsTheFigureRises) {
  // The system database is swapped for one whose type 9 holds a single record naming the shadow
  // image under field code 2000. It is put back at the end so later tests see the usual one.
  const Database saved = gSystemDatabase;
  gSystemDatabase = Database{};
  gSystemDatabase.kind = kDatabaseKindSystem;
  gSystemDatabase.types.resize(10);
  gSystemDatabase.types[9].fieldCodes = {2000};
  gSystemDatabase.types[9].records.assign(1, DatabaseRecord{{}, {"Shadow/s.png"}});
  gBasicInfo.options[kOptionShadows] = 1;
  // Three columns of 16 x 8 cells, four rows; the figure's lower half is clear.
  ASSERT_TRUE(WriteSolidPng(DataFile("Shadow/s.png"), 48, 32, 0x0000FF));
  // The figure sheet is 24 × 64: three columns and four rows of 8 × 16 cells, red on top and black
  // below.
  ASSERT_TRUE(WritePng(DataFile("Characters/h.png"), 24, 64,
                       [](int, int y) { return y % 16 < 8 ? 0xFF0000u : 0x000000u; }));
  struct Case {
    int lift;
    int insideX, insideY, outsideX, outsideY;
  };
  // Unlifted the shadow spans (72, 88)-(88, 96); lifted by 16, (76, 90)-(84, 94).
  for (const Case& c : {Case{0, 72, 88, 71, 88}, {16, 76, 90, 75, 89}}) {
    Game_Character figure = Figure("Characters/h.png", 0);
    // Lifting by 16 halves the shadow, from 16 × 8 to 8 × 4, and it stays centred on (80, 92).
    figure.heightOffset = c.lift;
    figure.eightDirectionSheet = 0;
    CharacterSprite sprite(&figure);
    // The shadow image is loaded when the sprite is built, which needs both the option and the
    // database record.
    ASSERT_GE(sprite.shadowHandle, 0);
    (void)EraseWholeDrawTarget();
    sprite.Draw();
    EXPECT_EQ(Pixel(c.insideX, c.insideY), 0x0000FFu) << c.lift;
    // The outside point lies one pixel left of the shadow's edge.
    EXPECT_NE(Pixel(c.outsideX, c.outsideY), 0x0000FFu) << c.lift;
  }
  gSystemDatabase = saved;
}

// The overlay is twice the base sheet's size in each direction.
TEST_F(CharacterSpriteTest, OverlayOfAnotherSizeIsReportedOnceAndStillDrawn) {
  ASSERT_TRUE(WriteSolidPng(DataFile("Characters/b.png"), 24, 32, 0x000080));
  ASSERT_TRUE(WritePng(DataFile("Characters/o.png"), 48, 64, [](int, int) { return 0x00FF00u; }));
  Game_Character figure = Figure("Characters/b.png", 0);
  figure.overlayFiles = {"Characters/o.png"};
  figure.overlayChanged = 1;
  CharacterSprite sprite(&figure);
  // Two draws give one report naming the overlay file, so the size mismatch is not reported again.
  sprite.Draw();
  sprite.Draw();
  ASSERT_EQ(gDrawReports.size(), 1u);
  EXPECT_NE(gDrawReports[0].find("Characters/o.png"), std::string::npos);
  (void)EraseWholeDrawTarget();
  sprite.Draw();
  // (80, 90) lies in the figure's lower half, where the overlay's green covers the base's dark
  // blue.
  EXPECT_EQ(Pixel(80, 90), 0x00FF00u);
}

TEST_F(CharacterSpriteTest, ChipsBeyondTheTilesetAndMissingSheetsDrawNothing) {
  Game_Character chip = At(4, 4);
  // A figure with a tile graphic and no sheet draws that tileset chip in its cell.
  chip.tileGraphic = 3;
  CharacterSprite drawn(&chip);
  (void)EraseWholeDrawTarget();
  drawn.Draw();
  EXPECT_EQ(Pixel(80, 80), ChipColour(3));
  EXPECT_EQ(drawn.QueryValue(0), 1);
  EXPECT_EQ(drawn.QueryValue(1), 1);
  EXPECT_EQ(drawn.QueryValue(2), 4);
  EXPECT_EQ(drawn.QueryValue(7), 5);

  // Index 32 is one past the last of the 4 × 8 chips, so nothing is drawn.
  chip.tileGraphic = 32;  // past the 32 chips
  (void)EraseWholeDrawTarget();
  drawn.Draw();
  EXPECT_EQ(Pixel(80, 80), kBackground);

  Game_Character missing = Figure("Characters/none.png", 0);
  // A missing sheet disables the sprite when it is built and raises a report through the fixture's
  // handler.
  CharacterSprite lost(&missing);
  EXPECT_EQ(lost.disabled, 1);
  EXPECT_FALSE(gDrawReports.empty());
}

}  // namespace
}  // namespace zark::test
