/*
 * Checks character and player behaviour that needs no drawing: option defaults, sheet kinds from
 * file names, overlay slots, position clamping, screen positions on plain and looping maps, shake,
 * flash, colour and opacity effects, talk turns, sprite pointers on copies, pixel slides and the
 * camera. Positions are in half tiles of 16 pixels, while pixelX, pixelY and the scroll values are
 * in quarter pixels, so one half tile is 64 units. Error reports go to a handler installed in
 * SetUp and removed in TearDown, so each test counts only the reports its own calls raise.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/error_report.h"
#include "tests/world/world_fixture.h"

namespace zark::test {
namespace {

// Cleared in each SetUp, so the counts below cover the current test only.
std::vector<std::string> gCharacterReports;

// Keeps the first two lines joined by a newline and drops the third line and the flush flag.
void CaptureReport(std::string line1, std::string line2, std::string /*line3*/, bool /*flush*/) {
  gCharacterReports.push_back(line1 + "\n" + line2);
}

class CharacterTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    gCharacterReports.clear();
    SetErrorReportHandler(CaptureReport);
  }
  void TearDown() override {
    // Removed before the base teardown, so no later test's reports land in this vector.
    SetErrorReportHandler(nullptr);
    WorldTest::TearDown();
  }
};

TEST_F(CharacterTest, DefaultsFollowTheOptions) {
  Game_Character plain;
  EXPECT_EQ(plain.pattern, 1);
  EXPECT_EQ(plain.eightDirectionSheet, 1);
  EXPECT_EQ(plain.stepSize, 1);
  EXPECT_EQ(plain.tallCollision, 0);
  EXPECT_EQ(plain.shadowNumbers.size(), 1u);
  // The options are read when a character is built, so only characters made after these writes see
  // them. A patterns option of 5 gives pattern 2, a directions option of 4 turns the
  // eight-direction sheet off, movement unit 1 doubles the step, and collision height 1 makes the
  // collision tall.
  gBasicInfo.options[kOptionPatterns] = 5;
  gBasicInfo.options[kOptionSheetDirections] = 4;
  gBasicInfo.options[kOptionMovementUnit] = 1;
  gBasicInfo.options[kOptionCollisionHeight] = 1;
  Game_Character other;
  EXPECT_EQ(other.pattern, 2);
  EXPECT_EQ(other.restingPattern, 2);
  EXPECT_EQ(other.walkBasePattern, 2);
  EXPECT_EQ(other.eightDirectionSheet, 0);
  EXPECT_EQ(other.stepSize, 2);
  EXPECT_EQ(other.tallCollision, 1);
  // A player comes with five followers. The first passes through others and is flagged as a
  // follower, and the last has id -7.
  Game_Player player;
  EXPECT_EQ(player.isPlayer, 1);
  EXPECT_EQ(player.slideAlongWalls, 1);
  ASSERT_EQ(player.followers.size(), 5u);
  EXPECT_EQ(player.followers[4].characterId, -7);
  EXPECT_EQ(player.followers[0].through, 1);
  EXPECT_EQ(player.followers[0].isFollower, 1);
}

TEST_F(CharacterTest, SheetKindsFromTheName) {
  // Case is ignored. "T" or "TX" right before the extension gives kind 1 or 2, and a "$" in the
  // name gives -1 even with a T suffix. "Hero.tx.png" stays plain because a dot comes before the
  // letters.
  const std::pair<const char*, int> cases[] = {
      {"Chara/Hero.png", 0},   {"Chara/HeroT.png", 1},        {"Chara/HeroTX.png", 2},
      {"Chara/Hero$.png", -1}, {"Chara/T.png$.png", -1},      {"Chara/HEROTX.PNG", 2},
      {"Chara/heroT.PNG", 1},  {"Chara/Hero$.PNG.T.png", -1}, {"Chara/Hero.tx.png", 0},
  };
  for (const auto& [name, kind] : cases) {
    Game_Character c;
    // The reload flag is cleared before each case, so every SetGraphic call must set it again.
    gAppState.eventGraphicsReload = 0;
    c.SetGraphic(name);
    EXPECT_EQ(c.sheetKind, kind) << name;
    EXPECT_EQ(c.graphicFile, name);
    EXPECT_EQ(gAppState.eventGraphicsReload, 1);
  }
}

TEST_F(CharacterTest, OverlaySlots) {
  // Slots are numbered 1 to 5, and numbers outside are clamped: 9 writes slot 5 (index 4) and -3
  // writes slot 1. Clearing a slot trims trailing empty entries, so after "" goes into slot 5 the
  // list ends at "C.png" in slot 3.
  Game_Character c;
  c.SetOverlayGraphic("A.png", 9);
  EXPECT_EQ(c.overlayFiles, (std::vector<std::string>{"", "", "", "", "A.png"}));
  EXPECT_EQ(c.overlayChanged, 1);
  c.SetOverlayGraphic("B.png", -3);
  EXPECT_EQ(c.overlayFiles[0], "B.png");
  c.SetOverlayGraphic("C.png", 3);
  c.SetOverlayGraphic("", 5);
  EXPECT_EQ(c.overlayFiles, (std::vector<std::string>{"B.png", "", "C.png"}));
  c.SetOverlayGraphic("", 3);
  EXPECT_EQ(c.overlayFiles, (std::vector<std::string>{"B.png"}));
}

TEST_F(CharacterTest, SetPositionReportsAndClampsOntoTheMap) {
  MakeMap(20, 15);
  Game_Character c;
  c.characterId = 4;
  c.slideX = 5;
  c.savedDirection = 6;
  // On a 20 × 15 map, tile (25, 3) is reported with the largest position [19,14]. It is clamped to
  // tile 19, stored as half tile 38, while y 3 becomes 6. The slide offset and the saved talk
  // direction are cleared.
  c.SetPosition(25, 3, false);
  ASSERT_EQ(gCharacterReports.size(), 1u);
  EXPECT_NE(gCharacterReports[0].find("[19,14]"), std::string::npos) << gCharacterReports[0];
  EXPECT_NE(gCharacterReports[0].find("25"), std::string::npos);
  EXPECT_EQ(c.x, 38);
  EXPECT_EQ(c.y, 6);
  EXPECT_EQ(c.pixelX, 38 * 64);
  EXPECT_EQ(c.slideX, 0);
  EXPECT_EQ(c.savedDirection, 0);
  // In half tiles the clamp is the last tile's half tile, 2 x (width - 1).
  c.SetPosition(45, 31, true);
  EXPECT_EQ(c.x, 38);
  EXPECT_EQ(c.y, 28);
  EXPECT_EQ(gCharacterReports.size(), 2u);
  // Half tile 39, the second half of the last tile, is kept without a report, while 45 and 31
  // above were clamped to 38 and 28.
  c.SetPosition(39, 29, true);
  EXPECT_EQ(c.x, 39);
  EXPECT_EQ(c.y, 29);
  EXPECT_EQ(gCharacterReports.size(), 2u) << "the map's last half tile is on the map";
}

TEST_F(CharacterTest, SetPositionOnAMapWithoutCells) {
  // With no cells every position is off the map, so there is one report and the position falls to
  // (0, 0).
  MakeMap(0, 0);
  Game_Character c;
  c.SetPosition(3, 2, false);
  EXPECT_EQ(gCharacterReports.size(), 1u);
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 0);
}

TEST_F(CharacterTest, ScreenPositionsOnALoopingMap) {
  MakeMap(30, 20);  // 960 x 640 pixels against a 640 x 480 screen
  gMapState.loopX = 1;
  gMapState.loopY = 1;
  Game_Character c = At(0, 0);
  // A scrollX of 800 × 4 quarter pixels moves the view 800 pixels right, putting x 0 at -784. The
  // call with true adds the 960-pixel map width, giving 176.
  gMapState.scrollX = 800 * 4;
  EXPECT_EQ(c.ScreenX(false), -800 + 16);
  EXPECT_EQ(c.ScreenX(true), 960 - 800 + 16);
  // Half tile 58 is 928 pixels in. Since 944 lies past 640 + 160, even the call with false wraps
  // it back by one map width, to -16.
  c = At(58, 0);
  gMapState.scrollX = 0;
  EXPECT_EQ(c.ScreenX(false), 928 + 16 - 960) << "past screen + (960 - 640) / 2";
  c = At(2, 0);
  gMapState.scrollX = 3;  // quarter pixels round up: 31.25 gives 32
  EXPECT_EQ(c.ScreenX(false), 32 + 16);
  gMapState.scrollX = 133;  // -1.25 gives -1
  EXPECT_EQ(c.ScreenX(false), -1 + 16) << "toward zero below 0";

  // Vertically: the map's height is added below the lower limit.
  gMapState.scrollX = 0;
  c = At(0, 0);
  gMapState.scrollY = 100 * 4;
  // Passing a limit pointer makes ScreenY write a limit, so the 99 is overwritten.
  int limit = 99;
  EXPECT_EQ(c.ScreenY(true, &limit), -100 + 32 + 640);
  EXPECT_EQ(limit, 0);
  EXPECT_EQ(c.ScreenY(false), -100 + 32);
  // A first row of -3 stops the map height being added and moves the limit to 32 × -2 × 4 = -256.
  // Once MapExtendedView is 0, the row no longer counts.
  gAppState.mapViewFirstRow = -3;
  EXPECT_EQ(c.ScreenY(true, &limit), -100 + 32);
  EXPECT_EQ(limit, 32 * -2 * 4);
  gGameSystem.MapExtendedView = 0;
  EXPECT_EQ(c.ScreenY(true, &limit), -100 + 32 + 640);
  EXPECT_EQ(limit, 0);
  // Height offset raises the figure and the shake offsets add directly: -68 - 10 - 2 = -80, and 16
  // + 3 = 19.
  c.heightOffset = 10;
  c.shakeOffsetX = 3;
  c.shakeOffsetY = -2;
  EXPECT_EQ(c.ScreenY(false), -100 + 32 - 10 - 2);
  EXPECT_EQ(c.ScreenX(false), 16 + 3);
  EXPECT_EQ(c.DrawPriorityBonus(), 0);
  c.aboveAll = 1;
  EXPECT_EQ(c.DrawPriorityBonus(), 999);
}

// A damaged save may hold any position: the screen position of one far off
// the view is computed without overflow, and a looping map brings it round
// in one step, as many added map widths would.
TEST_F(CharacterTest, ScreenPositionsOfAPositionFarOffTheView) {
  MakeMap(2, 2);  // 64 x 64 pixels
  gMapState.loopX = 1;
  gMapState.loopY = 1;
  Game_Character c;
  c.pixelX = -1920160480;
  c.pixelY = -1920160480;
  gMapState.scrollX = 1017600608;
  gMapState.scrollY = 1017600608;
  // Position and scroll lie far apart, so the 64-pixel looping map must bring each result back
  // within one map span.
  const int x = c.ScreenX(true);
  const int y = c.ScreenY(true);
  const int base = c.ScreenBaseY();
  EXPECT_GE(x, 0);
  EXPECT_LT(x, 64 + 16);
  EXPECT_GE(y, 0);
  EXPECT_LE(y, 64);
  EXPECT_GE(base, 0);
  EXPECT_LE(base, 64);
  gMapState.loopX = 0;
  // Without looping the difference still fits once divided: (-1920160480 - 1017600608) / 4 =
  // -734440272, plus 16.
  EXPECT_EQ(c.ScreenX(false), static_cast<int>((-1920160480LL - 1017600608LL) / 4) + 16);
}

TEST_F(CharacterTest, ShakeRunsItsHalfSwings) {
  Game_Character c;
  // With these values each half swing lasts 4 updates, out to ±10 and back in steps of 5. Three
  // half swings (+, −, +) run before the offset rests at 0 and the count reaches 0.
  c.SetEffectValues(10, 4, 3, 2);
  std::vector<int> xs;
  for (int i = 0; i < 14; ++i) {
    c.UpdateEffects();
    xs.push_back(c.shakeOffsetX);
  }
  EXPECT_EQ(xs, (std::vector<int>{0, 5, 10, 5, 0, -5, -10, -5, 0, 5, 10, 5, 0, 0}));
  EXPECT_EQ(c.shakeCount, 0);

  c.SetEffectValues(10, 0, 100000, 1);
  for (int i = 0; i < 1000; ++i) c.UpdateEffects();
  EXPECT_GE(c.shakeCount, 99999) << "counts of 100000 and more alternate for ever";
  // After 1000 updates the offset must still change within the next four.
  bool moved = false;
  for (int i = 0; i < 4; ++i) {
    c.UpdateEffects();
    moved = moved || c.shakeOffsetX != 0;
  }
  EXPECT_TRUE(moved);
}

// An event may give, and a save may hold, any amplitude, period, phase or
// count: the effects go on without overflowing (the sanitizer build checks).
TEST_F(CharacterTest, EffectsOfAnySizeUpdateWithoutOverflow) {
  struct Case {
    int amplitude, shakePeriod, flashKind, flashPeriod, flashPhase;
  } cases[] = {
      {INT32_MAX, INT32_MAX, 0, 1430392576, INT32_MAX - 1},
      {INT32_MIN, 1 << 30, 0, INT32_MAX, INT32_MIN},
      {-7, 3, 1, INT32_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    Game_Character ch;
    ch.SetEffectValues(c.amplitude, c.amplitude, 3, c.shakePeriod);
    ch.SetFlashEffect(0xFFFFFF, c.flashKind, c.flashPeriod);
    ch.flashPhase = c.flashPhase;
    for (int i = 0; i < 4; ++i) ch.UpdateEffects();
    // However the period was given, the counter stays at least 1.
    EXPECT_GE(ch.shakeCounter, 1) << c.shakePeriod;
  }
  // A period the half swings cannot double keeps the longest count there is.
  Game_Character ch;
  ch.SetEffectValues(1, 1, 1, INT32_MAX);
  EXPECT_EQ(ch.shakeCounter, INT32_MAX);
}

TEST_F(CharacterTest, FlashColourAndTween) {
  Game_Character c;
  // Kind 0 cycles the phase through 0 to 5, twice the period of 3, while kind 1 cycles through 0
  // to 2. Each update advances the phase before it is read.
  c.SetFlashEffect(0xFF0000, 0, 3);
  std::vector<int> phases;
  for (int i = 0; i < 7; ++i) {
    c.UpdateEffects();
    phases.push_back(c.flashPhase);
  }
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));
  c.SetFlashEffect(0xFF0000, 1, 3);
  phases.clear();
  for (int i = 0; i < 4; ++i) {
    c.UpdateEffects();
    phases.push_back(c.flashPhase);
  }
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 0, 1}));

  // A colour effect counts its frames left down from the frame count, which itself stays as given.
  c.SetColorEffect(7, 3);
  c.UpdateEffects();
  EXPECT_EQ(c.colorEffectLeft, 2);
  EXPECT_EQ(c.colorEffectFrames, 3);

  c.TweenEffectValue(100, 10);
  for (int i = 0; i < 4; ++i) c.UpdateEffects();
  // A new tween starts from the current value: 4 of 10 frames toward 100 gives 40.
  c.TweenEffectValue(0, 10);
  EXPECT_EQ(c.opacityTweenStart, 40) << "the tween's value of the moment";
  EXPECT_EQ(c.opacityTweenTarget, 0);
  EXPECT_EQ(c.opacityTweenLeft, 10);
}

TEST_F(CharacterTest, TalkTurnAndRestore) {
  MakeMap(12, 12);
  PlacePlayer(4, 8);
  Game_Character c = At(4, 4);
  c.direction = 4;
  // With the player below, the character turns down (2) and saves its old direction, 4.
  c.TurnToPlayerForTalk();
  EXPECT_EQ(c.direction, 2);
  EXPECT_TRUE(c.IsTurnedForTalk());
  c.TurnToPlayerForTalk();
  EXPECT_EQ(c.savedDirection, 4) << "a second turn keeps the first direction";
  c.RestoreTalkDirection();
  EXPECT_EQ(c.direction, 4);
  EXPECT_FALSE(c.IsTurnedForTalk());
  c.pattern = 0;
  c.ResetPattern();
  EXPECT_EQ(c.pattern, c.restingPattern);
}

TEST_F(CharacterTest, CopiesHaveNoSprite) {
  Game_Character c;
  int stand = 0;
  // The local int's address only serves as a non-null marker and is never used as a sprite. A
  // sprite records itself in the character it was built for, and copying, assigning or moving a
  // character never carries that pointer over.
  c.sprite = reinterpret_cast<CharacterSprite*>(&stand);
  const Game_Character copy = c;
  EXPECT_EQ(static_cast<CharacterSprite*>(copy.sprite), nullptr);
  Game_Character assigned;
  assigned.sprite = reinterpret_cast<CharacterSprite*>(&stand);
  assigned = c;
  EXPECT_EQ(static_cast<CharacterSprite*>(assigned.sprite), nullptr);
  const Game_Character moved = std::move(c);
  EXPECT_EQ(static_cast<CharacterSprite*>(moved.sprite), nullptr);
}

// Every slide test starts on a 40 × 30 map.
class SlideTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    MakeMap(40, 30);
  }
};

TEST_F(SlideTest, SlidesCrossCellsAndSnapBackAtWalls) {
  Game_Character c = At(4, 4);
  // Slides are in pixels of 4 quarter pixels each, so +10 adds 40 to pixelX.
  c.SlideByPixels(10, 0);
  EXPECT_EQ(c.slideX, 10);
  EXPECT_EQ(c.pixelX, 4 * 64 + 40);
  EXPECT_EQ(c.slidThisFrame, 1);
  // The total of 30 pixels passes the 16 of a half tile, so x steps to 5 with 14 left over.
  c.SlideByPixels(20, 0);
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.slideX, 14);
  EXPECT_EQ(c.pixelX, 4 * 64 + 120);
  EXPECT_EQ(c.slideCrossedCell, 1);
  EXPECT_EQ(c.motionTotalX, 30);
  EXPECT_EQ(c.slideTotalX, 30);
  EXPECT_EQ(c.stepSize, 1);

  c.SlideByPixels(-20, 0);
  EXPECT_EQ(c.x, 4);
  EXPECT_EQ(c.slideX, 10);
  EXPECT_EQ(c.pixelX, 4 * 64 + 40);

  // A wall to the right snaps the slide back; to the left it stops at the cell.
  SetChip(0, 3, 2, 1, 0x0F);
  Game_Character d = At(4, 4);
  d.slideX = 6;
  d.pixelX += 24;
  d.SlideByPixels(3, 0);
  EXPECT_EQ(d.slideX, 0);
  EXPECT_EQ(d.pixelX, 4 * 64);
  SetChip(0, 1, 2, 1, 0x0F);
  d = At(4, 4);
  d.slideX = 6;
  d.pixelX += 24;
  d.SlideByPixels(-10, 0);
  EXPECT_EQ(d.slideX, 0);
  EXPECT_EQ(d.pixelX, 4 * 64);
  // Only the 6 pixels actually moved count toward motionTotalX.
  EXPECT_EQ(d.motionTotalX, -6);

  // Vertically: down crosses, up stops at a closed top edge.
  Game_Character e = At(10, 10);
  // 40 pixels down crosses two half tiles, taking y from 10 to 12 with 8 left.
  e.SlideByPixels(0, 40);
  EXPECT_EQ(e.y, 12);
  EXPECT_EQ(e.slideY, 8);
  SetChip(0, 5, 4, 1, 0x0F);
  Game_Character f = At(10, 9);
  f.slideY = 5;
  f.pixelY += 20;
  f.SlideByPixels(0, -9);
  EXPECT_EQ(f.slideY, 0);
  EXPECT_EQ(f.y, 9);
  EXPECT_EQ(f.pixelY, 9 * 64);
}

TEST_F(SlideTest, ThePlayersSlideMovesTheCamera) {
  gMapState.scrollX = 0;
  PlacePlayer(20, 20);  // 320, 320 pixels: right of and below the centre lines
  // The player is right of and below the centre lines. A slide right of 10 pixels moves scrollX by
  // 40 quarter pixels, and one down of 6 moves scrollY by 24.
  gPlayer.SlideByPixels(10, 0);
  EXPECT_EQ(gMapState.scrollX, 40);
  gPlayer.SlideByPixels(0, 6);
  EXPECT_EQ(gMapState.scrollY, 24);
  gPlayer.SlideByPixels(-4, 0);
  EXPECT_EQ(gMapState.scrollX, 40) << "left of the centre only";
  // A locked scroll stops the camera following the player.
  gGameSystem.ScrollLocked = 1;
  gPlayer.SlideByPixels(10, 0);
  EXPECT_EQ(gMapState.scrollX, 40);
  // An event's slide never moves the camera.
  gGameSystem.ScrollLocked = 0;
  Game_Character e = At(20, 20);
  e.SlideByPixels(10, 0);
  EXPECT_EQ(gMapState.scrollX, 40);
  // The camera offset moves the centre line.
  gGameSystem.HeroCentreX = 40;
  gPlayer.SlideByPixels(10, 0);
  EXPECT_EQ(gMapState.scrollX, 40);
}

TEST_F(SlideTest, CenterCameraOn) {
  // The camera targets (x + 1) × 64 quarter pixels less half the 640 × 480 screen (1280, 960), so
  // x 40 gives 2624 - 1280. The result is clamped to 0 and to the map's far edge unless the axis
  // loops.
  CenterCameraOn(40, 30);
  EXPECT_EQ(gMapState.scrollX, (82 * 32) - 1280);
  EXPECT_EQ(gMapState.scrollY, (62 * 32) - 960);
  CenterCameraOn(0, 0);
  EXPECT_EQ(gMapState.scrollX, 0);
  CenterCameraOn(79, 59);
  EXPECT_EQ(gMapState.scrollX, (40 * 32 - 640) * 4);
  EXPECT_EQ(gMapState.scrollY, (30 * 32 - 480) * 4);
  gMapState.loopX = 1;
  CenterCameraOn(0, 0);
  EXPECT_EQ(gMapState.scrollX, 2 * 32 - 1280) << "no clamp on a looping axis";
  MakeMap(10, 8);
  gMapState.loopX = 0;
  CenterCameraOn(10, 8);
  EXPECT_EQ(gMapState.scrollX, 0) << "a map smaller than the screen";
  EXPECT_EQ(gMapState.scrollY, 0);
  // PlaceCharacterAndCenter also moves the character, leaving x 6 and pixelY 4 × 64.
  PlaceCharacterAndCenter(gPlayer, 6, 4);
  EXPECT_EQ(gPlayer.x, 6);
  EXPECT_EQ(gPlayer.pixelY, 4 * 64);
}

TEST_F(SlideTest, CenterCameraOnAPositionFarOffTheMapStaysInRange) {
  // Transfers and the hero's centre take any values events give.
  gGameSystem.HeroCentreX = INT32_MAX;
  gGameSystem.HeroCentreY = INT32_MIN;
  CenterCameraOn(INT32_MIN, INT32_MAX);
  EXPECT_EQ(gMapState.scrollX, 0);
  EXPECT_EQ(gMapState.scrollY, (30 * 32 - 480) * 4);
  gMapState.loopX = 1;
  gMapState.loopY = 1;
  // On looping axes the result is held to ±2^28 quarter pixels.
  CenterCameraOn(-167772158, INT32_MAX);
  EXPECT_EQ(gMapState.scrollX, -(1 << 28));
  EXPECT_EQ(gMapState.scrollY, 1 << 28);
}

TEST_F(SlideTest, GatherFollowersAndHistories) {
  PlacePlayer(8, 6);
  gPlayer.slideX = 3;
  gPlayer.RecordLeaderSlide(2, -1);
  EXPECT_EQ(gPlayer.leaderSlid, 1);
  // A zero slide clears leaderSlid and adds nothing to the X history, which keeps only the 2.
  gPlayer.RecordLeaderSlide(0, 0);
  EXPECT_EQ(gPlayer.leaderSlid, 0);
  EXPECT_EQ(gPlayer.slideHistoryX, (std::vector<std::int32_t>{2}));
  // Every follower is placed on the player's position and slide. The step history is refilled with
  // 100 zeros, and the slide history is emptied.
  gPlayer.GatherFollowers();
  for (const Game_Character& f : gPlayer.followers) {
    EXPECT_EQ(f.x, 8);
    EXPECT_EQ(f.y, 6);
    EXPECT_EQ(f.slideX, 3);
  }
  EXPECT_EQ(gPlayer.stepHistory, std::vector<std::int32_t>(100, 0));
  EXPECT_TRUE(gPlayer.slideHistoryX.empty());
}

}  // namespace
}  // namespace zark::test
