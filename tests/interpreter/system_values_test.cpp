// The system values and strings: each row read and written through the
// variable ids, with the clamps, the automatic window places, the int16 and
// byte fields, the rows that act on the live state whatever the store, the
// sound and scroll values and the strings' cleaning and placeholders.
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <utility>

#include "platform/system/clock.h"
#include "platform/system/platform.h"
#include "platform/window/display.h"
#include "platform/window/window.h"

#include "common/clipboard_exchange.h"
#include "common/game_random.h"
#include "common/game_setup.h"
#include "common/key_codes.h"
#include "common/settings_file.h"
#include "interpreter/system_values.h"
#include "presentation/sound_manager.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "world/game_player.h"

namespace {

using zark::test::InterpreterTest;

std::int32_t Value(int n) { return ReadVariable(gVariableStore, kSystemValueFirst + n); }
void SetValue(int n, std::int32_t v) { AssignVariable(gVariableStore, kSystemValueFirst + n, v); }
std::string Text(int n) { return ReadStringVariable(gVariableStore, kSystemStringFirst + n); }
void SetText(int n, const std::string& text) {
  AssignStringVariable(gVariableStore, kSystemStringFirst + n, text);
}

class SystemValuesTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    gVariableStore.systemState = &gGameSystem;
    // As start-up does: the poll reads the live record's input settings.
    SetLiveInputSettings(&gGameSystem);
    // The 32-pixel tile size is what the scroll bounds in the scroll tests below are worked from.
    gTileSize = 32;
    gWindowScale = 2;
    // A fresh SoundManager gives each test default volume and fade fields. TearDown resets it
    // again so later tests start clean.
    gSoundManager = SoundManager{};
    // Tests overwrite gSoftMode and gBasicInfo.texts, so they are saved here and restored in
    // TearDown.
    savedSoftMode_ = gSoftMode;
    savedTitle_ = gBasicInfo.texts;
  }
  void TearDown() override {
    gSoftMode = savedSoftMode_;
    gBasicInfo.texts = savedTitle_;
    // Resets the globals that tests change (window scale, title return kind, free text), then
    // detaches the live input settings before the base teardown.
    gWindowScale = 1;
    gSoundManager = SoundManager{};
    gTitleReturnKind = 0;
    gFreeSystemText.clear();
    SetLiveInputSettings(nullptr);
    InterpreterTest::TearDown();
  }

 private:
  int savedSoftMode_ = 0;
  std::array<std::string, kBasicInfoTextCount> savedTitle_;
};

// With a record attached, numbers outside the listed rows read -1, even 99999 far past the range.
// With a null record, every row reads 0, and a write reaches no record: FaceGraphicNumber stays 0.
TEST_F(SystemValuesTest, AStoreWithoutRecordReadsZeroAndUnlistedNumbersReadMinusOne) {
  for (int n : {34, 38, 58, 86, 99, 103, 140, 142, 143, 144, 99999}) {
    EXPECT_EQ(Value(n), -1) << n;
  }
  gVariableStore.systemState = nullptr;
  for (int n : {0, 1, 29, 34, 144}) EXPECT_EQ(Value(n), 0) << n;
  SetValue(0, 5);
  EXPECT_EQ(gGameSystem.FaceGraphicNumber, 0);
}

// Writes then reads through the variable ids.
TEST_F(SystemValuesTest, WrittenValuesReadBackClampedAndNarrowed) {
  struct Case {
    int n;
    std::int32_t written;
    std::int32_t read;
  };
  // The patterns here are narrowing and clamping. Row 5 keeps an int16: 70000 - 65536 reads 4464,
  // and row 36 turns 40000 into -25536. Row 14 keeps a signed byte: 255 reads -1 and 256 reads 0.
  // On row 1, -1 reads back as the computed place 16, while -2 is kept. Other rows clamp, e.g. row
  // 22 takes 7 to 3 and -1 to 0, and row 131 takes -200000 to -99999.
  const Case cases[] = {
      {0, 7, 7},
      {1, -1, 16},
      {1, -2, -2},
      {2, -1, 304},
      {3, -1, 320},
      {4, -1, 85},
      {5, 70000, 4464},
      {6, -2, -2},
      {7, 3, 3},
      {14, -1, -1},
      {14, 255, -1},
      {14, 256, 0},
      {14, 1, 1},
      {15, 0, 1},
      {16, -3, 1},
      {16, 9, 9},
      {21, 2, 2},
      {22, 7, 3},
      {22, -1, 0},
      {23, -4, 0},
      {24, 9, 0},
      {25, 12, 12},
      {26, 11, 11},
      {27, -3, -3},
      {28, 99, 99},
      {29, 3600, 3600},
      {31, 60, 0},
      {33, 2, 2},
      {36, 40000, -25536},
      {37, 3, 3},
      {39, 5, 0},
      {40, -70000, -4464},
      {42, 9, 3},
      {42, -1, 0},
      {49, 4, 4},
      {61, 3, 3},
      {65, 128, 128},
      {66, 2, 2},
      {73, 1, 1},
      {74, 5, 1},
      {74, 0, 0},
      {75, 1, 1},
      {83, -3600, -3600},
      {87, 9, 9},
      {91, 4, 4},
      {102, 300, 300},
      {113, 1, 0},
      {114, 1, 0},
      {120, 5, 2},
      {120, -1, 0},
      {121, 1, 1},
      {122, -3, 0},
      {123, 4, 1},
      {125, 20, 10},
      {125, 0, 1},
      {127, 2, 1},
      {129, 20000, 10000},
      {130, -5, 0},
      {131, -200000, -99999},
      {132, 5, 5},
      {134, 5, 1},
      {135, -5, 0},
      {139, 2, 1},
  };
  // Each case is read right after its own write. So where a row is listed twice, the earlier write
  // does not affect the later case.
  for (const Case& c : cases) {
    SetValue(c.n, c.written);
    EXPECT_EQ(Value(c.n), c.read) << "value " << c.n << " written " << c.written;
  }
  // These check the record fields themselves after all the writes, not only what the read path
  // returns.
  EXPECT_EQ(gGameSystem.KeyEntryAntiAlias, 0);
  EXPECT_EQ(gGameSystem.AllyShadowNumbers[4], 4);
}

// The poll's settings are the live record's: what the live store writes
// reaches them, a snapshot's store leaves them alone.
TEST_F(SystemValuesTest, InputSettingsWrittenThroughTheLiveStoreAreThePolls) {
  GameSystemState saved;
  VariableStore snapshot;
  snapshot.systemState = &saved;
  const std::pair<int, std::int32_t> writes[] = {{15, 3}, {16, 0}, {74, 0}, {134, 0}, {135, 7}};
  // The snapshot goes first, so its pass sees the untouched live defaults (waits 16 and 5,
  // directions 1). The live store's pass then sees the same writes applied.
  for (VariableStore* store : {&snapshot, &gVariableStore}) {
    for (const auto& [n, value] : writes) {
      AssignVariable(*store, kSystemValueFirst + n, value);
    }
    const InputSettings& live = LiveInputSettings();
    const bool written = store == &gVariableStore;
    SCOPED_TRACE(written ? "live store" : "snapshot's store");
    EXPECT_EQ(live.KeyRepeatFirstWait, written ? 3 : 16);
    EXPECT_EQ(live.KeyRepeatNextWait, written ? 1 : 5);
    EXPECT_EQ(live.PovDirections, written ? 0 : 1);
    EXPECT_EQ(live.StickDirections, 1);
    EXPECT_EQ(live.MouseCursorShown, written ? 0 : 1);
  }
}

// The setting the next title build applies follows what the live store
// writes, not a snapshot's.
TEST_F(SystemValuesTest, TheMouseCursorSettingOfTheLiveStoreIsTheOneTheTitleBuildApplies) {
  GameSystemState saved;
  VariableStore snapshot;
  snapshot.systemState = &saved;
  // Through the live store, 7 leaves gMouseCursorShown at 1, and 0 sets it back to 0. The
  // snapshot's write of 1 changes nothing.
  gMouseCursorShown = 0;
  AssignVariable(snapshot, kSystemValueFirst + 74, 1);
  EXPECT_EQ(gMouseCursorShown, 0);
  AssignVariable(gVariableStore, kSystemValueFirst + 74, 7);
  EXPECT_EQ(gMouseCursorShown, 1);
  AssignVariable(gVariableStore, kSystemValueFirst + 74, 0);
  EXPECT_EQ(gMouseCursorShown, 0);
}

// At data version 229 a write to row 26 is dropped and the old value stays. From 230 on, the
// written value is kept.
TEST_F(SystemValuesTest, ChoiceMarginsAreKeptOnlyFromDataVersion230) {
  gBasicInfo.values[kValueDataVersion] = 229;
  const int before = Value(26);
  SetValue(26, before + 8);
  EXPECT_EQ(Value(26), before);
  gBasicInfo.values[kValueDataVersion] = 230;
  SetValue(26, before + 8);
  EXPECT_EQ(Value(26), before + 8);
}

// Row 22 written through the snapshot lands on the live gGameSystem, while row 0 lands on the
// snapshot's own record. Reads of row 28 come from the store's own record: 77 in the snapshot, 0
// live.
TEST_F(SystemValuesTest, RowsOfTheLiveRecordActWhateverTheStore) {
  GameSystemState saved;
  VariableStore snapshot;
  snapshot.systemState = &saved;
  AssignVariable(snapshot, kSystemValueFirst + 22, 2);
  AssignVariable(snapshot, kSystemValueFirst + 0, 6);
  EXPECT_EQ(gGameSystem.ChoiceCursorAdditive, 2);
  EXPECT_EQ(saved.ChoiceCursorAdditive, 0);
  EXPECT_EQ(saved.FaceGraphicNumber, 6);
  EXPECT_EQ(gGameSystem.FaceGraphicNumber, 0);
  saved.FrameCounter = 77;
  EXPECT_EQ(ReadVariable(snapshot, kSystemValueFirst + 28), 77);
  EXPECT_EQ(Value(28), 0);
}

// With a playing volume of 80, master 200 gives bgmVolume 80 * 200 / 100 = 160 at once: no frames
// left, total 1. A write of -5 clamps to 0 in both the record and the sound.
TEST_F(SystemValuesTest, MasterVolumeMovesThePlayingTargetOnlyThroughTheLiveStore) {
  gAppState.playingBgmVolume = 80;
  SetValue(100, 200);
  EXPECT_EQ(gSoundManager.bgmVolume, 160);
  EXPECT_EQ(gSoundManager.bgmFadeLeft, 0);
  EXPECT_EQ(gSoundManager.bgmFadeTotal, 1);
  EXPECT_EQ(Value(100), 200);
  SetValue(100, -5);
  EXPECT_EQ(gSoundManager.bgmVolume, 0);
  EXPECT_EQ(Value(100), 0);

  // The snapshot's write of row 101 changes only its own record. The live master volume stays at
  // its default of 100, and bgsVolume keeps 44.
  GameSystemState saved;
  VariableStore snapshot;
  snapshot.systemState = &saved;
  gSoundManager.bgsVolume = 44;
  gAppState.playingBgsVolume = 50;
  AssignVariable(snapshot, kSystemValueFirst + 101, 30);
  EXPECT_EQ(saved.BgsMasterVolume, 30);
  EXPECT_EQ(gGameSystem.BgsMasterVolume, 100);
  EXPECT_EQ(gSoundManager.bgsVolume, 44);
}

// A playing volume of 60 under master 50 targets 60 * 50 / 100 = 30. It glides from the old 40
// over 3 frames, while playingBgmVolume keeps the unscaled 60.
TEST_F(SystemValuesTest, PlayingVolumeGlidesOverThreeFramesUnlessAFadeRuns) {
  gGameSystem.BgmMasterVolume = 50;
  gSoundManager.bgmVolume = 40;
  SetValue(95, 60);
  EXPECT_EQ(gSoundManager.bgmFromVolume, 40);
  EXPECT_EQ(gSoundManager.bgmVolume, 30);
  EXPECT_EQ(gSoundManager.bgmFadeLeft, 3);
  EXPECT_EQ(gAppState.playingBgmVolume, 60);
  EXPECT_EQ(Value(95), 60);
  // A running fade (20 of 30 frames left) is kept as it is. The target is set straight to 10,
  // since the default master is 100.
  gSoundManager.bgsFadeLeft = 20;
  gSoundManager.bgsFadeTotal = 30;
  SetValue(97, 10);
  EXPECT_EQ(gSoundManager.bgsFadeLeft, 20);
  EXPECT_EQ(gSoundManager.bgsFadeTotal, 30);
  EXPECT_EQ(gSoundManager.bgsVolume, 10);
  // Speeds with nothing playing keep the value only.
  SetValue(96, 150);
  SetValue(98, 50);
  EXPECT_EQ(Value(96), 150);
  EXPECT_EQ(Value(98), 50);
}

// Scroll positions are held at four times the pixel value. With 32-pixel tiles, a 50x40 map gives
// the upper bounds the expectations spell out: 960 pixels across, and 25 tiles plus one pixel
// down. Negative writes clamp to 0.
TEST_F(SystemValuesTest, ScrollWritesClampToTheMapAndReadsFoldALoopingMap) {
  gMapState.mapData.header.width = 50;
  gMapState.mapData.header.height = 40;
  SetValue(104, 40000);
  EXPECT_EQ(gMapState.scrollX, 960 * 4);
  SetValue(105, -7);
  EXPECT_EQ(gMapState.scrollY, 0);
  SetValue(105, 100000);
  EXPECT_EQ(gMapState.scrollY, (25 * 32 + 1) * 4);

  // A map narrower than the screen holds its (negative) upper bound.
  gMapState.mapData.header.width = 10;
  SetValue(104, 5);
  EXPECT_EQ(gMapState.scrollX, -320 * 4);

  // A looping 30-tile map is 960 pixels across. A read past 640 folds back by the map width, so
  // 700 reads 700 - 960 = -260. A write of -5000 clamps to the lower bound of 1 - 320 pixels.
  gMapState.mapData.header.width = 30;
  gMapState.loopX = 1;
  gMapState.scrollX = -100 * 4;
  EXPECT_EQ(Value(104), -100);
  gMapState.scrollX = 700 * 4;
  EXPECT_EQ(Value(104), 700 - 960);
  SetValue(104, -5000);
  EXPECT_EQ(gMapState.scrollX, (1 - 320) * 4);

  // Through a snapshot's store the scroll is left alone.
  GameSystemState saved;
  VariableStore snapshot;
  snapshot.systemState = &saved;
  AssignVariable(snapshot, kSystemValueFirst + 104, 0);
  EXPECT_EQ(gMapState.scrollX, (1 - 320) * 4);
}

// With no width or height, no folding or bounds apply: the read is the stored value divided by 4,
// so 400 reads 100 and -80 reads -20.
TEST_F(SystemValuesTest, ScrollOfAMapWithoutWidthOrHeightReadsThePixels) {
  gMapState.mapData.header.width = 0;
  gMapState.mapData.header.height = 0;
  gMapState.scrollX = 400;
  gMapState.scrollY = -80;
  EXPECT_EQ(Value(104), 100);
  EXPECT_EQ(Value(105), -20);
}

TEST_F(SystemValuesTest, KeyConfigurationBelongsToTheStoresRecord) {
  EXPECT_EQ(Value(52), 144);
  EXPECT_EQ(Value(55), 301);
  // Writing a key already held by another row swaps the two. Row 53 had 145, so it takes row 52's
  // old 144, and the live settings' KeyCode(0) follows.
  SetValue(52, 145);
  // The cancel key had it; it takes decide's old key.
  EXPECT_EQ(Value(52), 145);
  EXPECT_EQ(Value(53), 144);
  EXPECT_EQ(LiveInputSettings().KeyCode(0), 145);
  SetValue(57, 305);
  EXPECT_EQ(Value(57), 305);

  // A snapshot keeps its own key row: 150 reads back from it, while the live KeyCode(2) keeps 146.
  GameSystemState saved;
  VariableStore snapshot;
  snapshot.systemState = &saved;
  AssignVariable(snapshot, kSystemValueFirst + 54, 150);
  EXPECT_EQ(ReadVariable(snapshot, kSystemValueFirst + 54), 150);
  EXPECT_EQ(LiveInputSettings().KeyCode(2), 146);
}

TEST_F(SystemValuesTest, ClockValuesFollowTheOffsetAndUtcSwitch) {
  // The UTC switch is set and the offset is one day. The reference time is taken before the reads,
  // so the hour may have moved on by one.
  SetValue(75, 1);
  SetValue(83, 86400);
  const std::time_t before = std::time(nullptr) + 86400;
  const int year = Value(77), month = Value(78), day = Value(79), hour = Value(80);
  std::tm parts{};
  gmtime_r(&before, &parts);
  // A read across midnight may see the next hour; the date of both is checked.
  EXPECT_EQ(year, parts.tm_year + 1900);
  EXPECT_EQ(month, parts.tm_mon + 1);
  EXPECT_EQ(day, parts.tm_mday);
  EXPECT_TRUE(hour == parts.tm_hour || hour == (parts.tm_hour + 1) % 24);
  EXPECT_GE(Value(81), 0);
  EXPECT_LE(Value(82), 60);
  EXPECT_TRUE(Value(76) == 0 || Value(76) == 1);
}

// The milliseconds of the play second, also in the second in which the
// millisecond clock passes the int range.
TEST_F(SystemValuesTest, PlayMillisecondsCountAcrossTheClocksWrap) {
  // The manual clock counts in microseconds: 1000 ms is 1'000'000, and Advance(500'000) is half a
  // second. The second start lies 200 ms below the int limit, so the 500 ms read already spans the
  // wrap. After 2.5 s in all, the read stops at 1999.
  for (const std::int64_t startMilliseconds :
       {std::int64_t{1'000}, std::int64_t{0x7FFFFFFF} - 200}) {
    ManualClock clock(startMilliseconds * 1000);
    SetPlatformClock(&clock);
    gAppState.secondStart = GetMillisecondClock();
    clock.Advance(500'000);
    EXPECT_EQ(Value(30), 500) << startMilliseconds;
    clock.Advance(2'000'000);
    EXPECT_EQ(Value(30), 1999) << startMilliseconds;
  }
  SetPlatformClock(nullptr);
}

TEST_F(SystemValuesTest, ProgramAndScreenValues) {
  gScreenWidth = 1280;
  gScreenHeight = 960;
  gBasicInfo.values[kValueScreenWidth] = 640;
  gBasicInfo.values[kValueScreenHeight] = 480;
  // With a 1280x960 screen, row 84 reads 1 for a 640x480 game size and -1 once the width is 641.
  EXPECT_EQ(Value(84), 1);
  gBasicInfo.values[kValueScreenWidth] = 641;
  EXPECT_EQ(Value(84), -1);
  EXPECT_EQ(Value(116), 640);
  EXPECT_EQ(Value(117), 480);
  EXPECT_EQ(Value(119), 2);
  // Row 118 mirrors options[0] as it is, negatives included.
  gBasicInfo.options[0] = -3;
  EXPECT_EQ(Value(118), -3);
  gBasicInfo.options[0] = 0;
  SetValue(110, 12345);
  EXPECT_EQ(Value(110), 12345);
  gAppState.commandStepCount = 17;
  EXPECT_EQ(Value(108), 17);
  gAppState.messageState1 = 1;
  EXPECT_EQ(Value(12), 1);
  EXPECT_EQ(Value(13), 0);
  EXPECT_EQ(Value(20), -1);
  gAppState.downloadValue = 404;
  EXPECT_EQ(Value(51), 404);
  // Row 120 passes its value to gTitleReturnKind, which TearDown sets back to 0.
  SetValue(120, 2);
  EXPECT_EQ(gTitleReturnKind, 2);
}

TEST_F(SystemValuesTest, LanguageWriteClampsAndMinusOneGoesBackToTheGames) {
  // With the game's language at 1, a write of 7 clamps to 1 in both the read and LanguageOverride,
  // and -4 clamps to 0. A write of -1 is kept as the override, and the read then gives the game's
  // own language.
  gBasicInfo.options[kOptionLanguage] = 1;
  SetValue(141, 7);
  EXPECT_EQ(Value(141), 1);
  EXPECT_EQ(gGameSystem.LanguageOverride, 1);
  SetValue(141, -4);
  EXPECT_EQ(Value(141), 0);
  SetValue(141, -1);
  EXPECT_EQ(gGameSystem.LanguageOverride, -1);
  EXPECT_EQ(Value(141), 1);
  // A game of another character set speaks English, whatever byte 20 says.
  gBasicInfo.options[kOptionLanguage] = 0;
  gBasicInfo.options[kOptionCharacterSet] = 5;
  // Writing 0 first makes the following -1 a real change of the override.
  SetValue(141, 0);
  SetValue(141, -1);
  EXPECT_EQ(Value(141), 1);
  gBasicInfo.options[kOptionCharacterSet] = 1;
  SetValue(141, -1);
  EXPECT_EQ(Value(141), 0);
}

TEST_F(SystemValuesTest, MouseWritesMoveThePolledPosition) {
  // Mouse writes go through to gInput's last position as well as reading back.
  SetValue(71, 33);
  SetValue(72, 44);
  EXPECT_EQ(Value(71), 33);
  EXPECT_EQ(Value(72), 44);
  EXPECT_EQ(gInput.mouseLastX, 33);
  EXPECT_EQ(gInput.mouseLastY, 44);
}

TEST_F(SystemValuesTest, UnlistedStringsReadEmptyAndIgnoreWrites) {
  // Rows 0, 7, 50, 66, 68 and the last id drop their writes and read empty. Row 51 keeps free
  // text, and row 33 reads empty even after a write.
  for (int n : {0, 7, 50, 66, 68, 100000 - 1}) {
    SetText(n, "x");
    EXPECT_EQ(Text(n), "") << n;
  }
  SetText(51, "free");
  EXPECT_EQ(Text(51), "free");
  SetText(33, "no.ogg");
  EXPECT_EQ(Text(33), "");
}

TEST_F(SystemValuesTest, GraphicNamesLoseTheCompiledBackslashAndDoubledSlashes) {
  // The control-byte run after Chara becomes one slash, and runs of slashes collapse to one, a
  // leading "//" included. The cleaned name is both stored on the player and read back.
  SetText(10, "Chara\x01\x02\x01hero//a///b.png");
  EXPECT_EQ(gPlayer.graphicFile, "Chara/hero/a/b.png");
  EXPECT_EQ(Text(10), "Chara/hero/a/b.png");
  SetText(15, "//f.png");
  EXPECT_EQ(gPlayer.followers[4].graphicFile, "/f.png");
  EXPECT_EQ(Text(15), "/f.png");
}

TEST_F(SystemValuesTest, WindowTitleTakesThePlaceholders) {
  gBasicInfo.texts[kTextGameTitle] = "Quest";
  gBasicInfo.texts[8] = " II";
  gSoftMode = 1;
  // <TITLE> takes the game title, <TITLE_PLUS> takes texts[8], and <SOFT> takes the marker only
  // while gSoftMode is 1, or nothing otherwise. The write also sets gTitleInfoMode to -10.
  SetText(60, "<TITLE><TITLE_PLUS> <SOFT>!");
  EXPECT_EQ(Text(60), "Quest II 【ソフトウェアモード】!");
  EXPECT_EQ(gTitleInfoMode, -10);
  gSoftMode = 0;
  SetText(60, "<SOFT><TITLE>");
  EXPECT_EQ(Text(60), "Quest");
}

TEST_F(SystemValuesTest, StringsOfTheRunningGame) {
  // Row 49 reads lastChoiceTexts[9], and row 54 reads the error text with its newlines intact.
  gAppState.lastChoiceTexts[9] = "tenth";
  gAppState.lastMessageText = "hello";
  gAppState.lastErrorText = "a\nb\nc";
  EXPECT_EQ(Text(49), "tenth");
  EXPECT_EQ(Text(25), "hello");
  EXPECT_EQ(Text(54), "a\nb\nc");
  EXPECT_EQ(Text(1), KeyConfigName(0, true));
  // A font slot whose value is -1 reads "<<NotFound>>" rather than a name. Slot 2 reads its stored
  // name.
  gGameSystem.FontSlotValues[1] = -1;
  gGameSystem.FontSlotNames[2] = "Serif";
  EXPECT_EQ(Text(63), "<<NotFound>>");
  EXPECT_EQ(Text(64), "Serif");
  SetText(31, "fog.png");
  EXPECT_EQ(Text(31), "fog.png");
  EXPECT_EQ(gAppState.fogChanged, 1);
  // Even with gClipboardUse at 0 the text round-trips. ResetClipboardExchange then clears the
  // shared exchange state for later tests.
  gClipboardUse = 0;
  SetText(57, "copied");
  EXPECT_EQ(Text(57), "copied");
  ResetClipboardExchange();
}

}  // namespace

namespace {

// The platform is shut down and started again, so window calls act on fresh state: a 640x480
// screen in window mode 1. TearDown restores scale 1 and mode 1, whatever those calls return.
class WindowValuesTest : public SystemValuesTest {
 protected:
  void SetUp() override {
    SystemValuesTest::SetUp();
    ShutDownPlatform();
    ASSERT_EQ(InitializePlatform(), 0);
    gScreenWidth = 640;
    gScreenHeight = 480;
    gWindowMode = 1;
  }
  void TearDown() override {
    ShutDownPlatform();
    (void)SetWindowScale(1.0, -1.0);
    (void)ChangeWindowMode(1);
    gWindowMode = 1;
    SystemValuesTest::TearDown();
  }
};

TEST_F(WindowValuesTest, WindowSizeAndModeReadBack) {
  const ScreenSize room = GetFullScreenClientSize();
  // The limit is the largest percentage that still fits the full-screen area at 640x480. For
  // example, 1920x1080 gives min(300, 225) = 225. With no known area, up to 1000 is allowed.
  const int limit =
      room.width > 0 ? std::min(room.width * 100 / 640, room.height * 100 / 480) : 1000;
  SetValue(137, 150);
  EXPECT_EQ(Value(137), std::min(150, limit));
  // Writes below 25 are raised to 25.
  SetValue(137, 10);
  EXPECT_EQ(Value(137), 25);
  EXPECT_EQ(Value(138), 0);
  // Writing 2 sets gWindowMode to 0 but reads back 2. An out-of-range 7 is dropped. After 0 reads
  // 0, GetWindowMode reports 1.
  SetValue(138, 2);
  EXPECT_EQ(gWindowMode, 0);
  EXPECT_EQ(Value(138), 2);
  SetValue(138, 7);
  EXPECT_EQ(Value(138), 2);
  SetValue(138, 0);
  EXPECT_EQ(Value(138), 0);
  EXPECT_EQ(GetWindowMode(), 1);
}

}  // namespace
