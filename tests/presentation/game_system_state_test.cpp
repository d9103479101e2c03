/*
 * Checks the defaults GameSystemState takes when built, which depend on the screen width, window
 * scale, tile size, data version and frame-skip setting. It also checks ResetDefaults and the
 * global names that read and write fields of the live gGameSystem record. ScreenSetup saves those
 * five globals, sets them, and restores them when destroyed, so each case builds its state while a
 * guard is alive.
 */
#include "presentation/game_system_state.h"

#include <gtest/gtest.h>

#include "common/game_setup.h"
#include "common/settings_file.h"
#include "data/basic_info.h"

namespace {

// Sets the screen, tile, data version and settings-file level for one test
// and puts them back afterwards.
class ScreenSetup {
 public:
  // The initializers save the current globals before the body overwrites them.
  ScreenSetup(int width, int scale, int tile, int version, int frameSkip)
      : width_(gScreenWidth),
        scale_(gWindowScale),
        tile_(gTileSize),
        version_(gBasicInfo.values[kValueDataVersion]),
        frameSkip_(gFrameSkipSetting) {
    gScreenWidth = width;
    gWindowScale = scale;
    gTileSize = tile;
    gBasicInfo.values[kValueDataVersion] = static_cast<std::int16_t>(version);
    gFrameSkipSetting = frameSkip;
  }
  ~ScreenSetup() {
    gScreenWidth = width_;
    gWindowScale = scale_;
    gTileSize = tile_;
    gBasicInfo.values[kValueDataVersion] = static_cast<std::int16_t>(version_);
    gFrameSkipSetting = frameSkip_;
  }

 private:
  // version_ holds the int16 data version widened to int and is narrowed back on restore.
  int width_, scale_, tile_, version_, frameSkip_;
};

TEST(GameSystemStateTest, TheTextSizeFollowsTheUnscaledScreenWidth) {
  struct Case {
    int width;
    int scale;
    int size;
    int ruby;
  };
  // The size follows width divided by scale. 1280/2 = 640 gives 22, 1600/2 = 800 gives 28, and
  // 960/3 = 320 gives 12. Under 640 gives 12 with ruby 5, 640 to 799 gives 22/10, and 800 up gives
  // 28/10.
  for (const Case c :
       {Case{320, 1, 12, 5}, Case{639, 1, 12, 5}, Case{640, 1, 22, 10}, Case{799, 1, 22, 10},
        Case{800, 1, 28, 10}, Case{1280, 2, 22, 10}, Case{1600, 2, 28, 10}, Case{960, 3, 12, 5}}) {
    const ScreenSetup setup(c.width, c.scale, 32, 300, 0);
    GameSystemState state;
    EXPECT_EQ(state.BaseFontSize, c.size) << c.width << " / " << c.scale;
    EXPECT_EQ(state.RubyFontSize, c.ruby) << c.width << " / " << c.scale;
  }
}

TEST(GameSystemStateTest, ScreenDependentDefaultsFollowTileVersionAndSettings) {
  struct Case {
    int tile;
    int scale;
    int version;
    int frameSkip;
    int pauseX, pauseY, entryX, entryY;
    int margin;
    int skip;
    float rate;
  };
  // Positions follow the tile: tile 32 gives a pause cursor at 320,137 and key entry at 150,400,
  // and tile 16 halves them. Margins are -999 on version 229, 14 on 230 and 7 in the 300 case.
  // Frame-skip settings 0, 1 and 2 give skip 0, 1 and 2 at rates 1, 0.5 and 0.25, and 9 gives 2.
  for (const Case c : {Case{16, 2, 229, 0, 160, 68, 75, 200, -999, 0, 1.0f},
                       Case{32, 1, 230, 1, 320, 137, 150, 400, 14, 1, 0.5f},
                       Case{40, 2, 300, 2, 400, 172, 188, 500, 7, 2, 0.25f},
                       Case{48, 1, 230, 9, 480, 206, 225, 600, 14, 2, 0.25f}}) {
    // Width 640 times scale keeps the unscaled width at 640 in every case.
    const ScreenSetup setup(640 * c.scale, c.scale, c.tile, c.version, c.frameSkip);
    const GameSystemState state;
    EXPECT_EQ(state.PauseCursorX, c.pauseX) << c.tile;
    EXPECT_EQ(state.PauseCursorY, c.pauseY) << c.tile;
    EXPECT_EQ(state.KeyEntryX, c.entryX) << c.tile;
    EXPECT_EQ(state.KeyEntryY, c.entryY) << c.tile;
    EXPECT_EQ(state.ChoiceMarginX, c.margin) << c.version;
    EXPECT_EQ(state.ChoiceMarginY, c.margin) << c.version;
    EXPECT_EQ(state.FrameSkip, c.skip) << c.frameSkip;
    EXPECT_EQ(state.GetDrawRate(), c.rate) << c.frameSkip;
  }
}

TEST(GameSystemStateTest, AFreshRecordHoldsTheDefaults) {
  const ScreenSetup setup(640, 1, 32, 300, 0);
  const GameSystemState s;
  EXPECT_EQ(s.RequestedBgmId, -1);
  EXPECT_EQ(s.RequestedBgsId, -1);
  EXPECT_EQ(s.MessageWindowX, -1);
  EXPECT_EQ(s.ChoiceCancelSeId, -1);
  EXPECT_EQ(s.Tone.Remaining, -1);
  EXPECT_EQ(s.Tone.Total, -1);
  EXPECT_EQ(s.Tone.Current, (std::array<std::int16_t, 3>{0, 0, 0}));
  EXPECT_EQ(s.Flash.Remaining, -1);
  EXPECT_EQ(s.PanoramaNumber, -1);
  EXPECT_EQ(s.FogOpacity, 255);
  EXPECT_EQ(s.KeyRepeatFirstWait, 16);
  EXPECT_EQ(s.KeyRepeatNextWait, 5);
  EXPECT_EQ(s.SaveSlot, -1);
  EXPECT_EQ(s.ScreenLive, 1);
  EXPECT_EQ(s.PartySpacing, 2);
  EXPECT_EQ(s.MessageSpeed, 120);
  EXPECT_EQ(s.DefaultTypingSpeed, 1000000);
  EXPECT_EQ(s.TransitionKind, -1);
  EXPECT_EQ(s.TransitionParameter, 20);
  EXPECT_EQ(s.AllyShadowNumbers, std::vector<int>(5, -1));
  EXPECT_EQ(s.KeyConfig, (std::array<int, 6>{144, 145, 146, 16, 32, 64}));
  EXPECT_EQ(s.BgmMasterVolume, 100);
  EXPECT_EQ(s.SeMasterVolume, 100);
  EXPECT_EQ(s.FontThickness, 5);
  EXPECT_EQ(s.DiagonalSpeedX, 100);
  EXPECT_EQ(s.MapExtendedView, 1);
  EXPECT_EQ(s.WorkScreen, -1);
  EXPECT_EQ(s.FiltersActive, 0);
  EXPECT_EQ(s.CaptureGraph, (std::array<int, 2>{-1, -1}));
  EXPECT_EQ(s.CaptureSoftImage, (std::array<int, 2>{-1, -1}));
  EXPECT_EQ(s.FontSlotNames.size(), 5u);
  EXPECT_EQ(s.FontSlotValues.size(), 5u);
  EXPECT_EQ(s.LanguageOverride, -1);
}

TEST(GameSystemStateTest, ResetDefaultsClearsTheFiltersButKeepsOtherGameSettings) {
  const ScreenSetup setup(640, 1, 32, 300, 0);
  GameSystemState s;
  s.FrameCounter = 77;
  s.TitleOverride = "Chapter";
  s.LanguageOverride = 1;
  // Seven names, so the check below shows the list returns to five empty entries.
  s.FontSlotNames = {"a", "b", "c", "d", "e", "f", "g"};
  s.FilterLayers[0].HsbTarget = {10, 20, 30};
  s.FilterLayers[1].HsbMode = 1;
  s.FilterLayers[1].BlurRemaining = 4;
  s.FiltersActive = 1;
  // MessageSpeed is set to show that ResetDefaults keeps settings outside the filters and
  // counters.
  s.MessageSpeed = 3;
  s.ResetDefaults();
  EXPECT_EQ(s.FrameCounter, 0);
  EXPECT_TRUE(s.TitleOverride.empty());
  EXPECT_EQ(s.LanguageOverride, -1);
  EXPECT_EQ(s.FontSlotNames, std::vector<std::string>(5));
  EXPECT_EQ(s.FiltersActive, 0);
  EXPECT_EQ(s.FilterLayers[0].HsbTarget, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(s.FilterLayers[1].HsbMode, 0);
  EXPECT_EQ(s.FilterLayers[1].BlurRemaining, 0);
  EXPECT_EQ(s.MessageSpeed, 3);
}

TEST(GameSystemStateTest, TheGlobalNamesAreFieldsOfTheLiveRecord) {
  // A fresh record first, so values from earlier tests cannot mask the writes below.
  gGameSystem = GameSystemState{};
  gFrameSkip = 2;
  gFrameCounter = 41;
  gPlaySeconds = 3600;
  gMeasuredFps = 59;
  gSaveSlot = 4;
  gScreenLive = 0;
  gMoveDuringEvents = 1;
  // A copy, as a saved game takes it, carries them all.
  const GameSystemState copy = gGameSystem;
  EXPECT_EQ(copy.FrameSkip, 2);
  EXPECT_EQ(copy.FrameCounter, 41);
  EXPECT_EQ(copy.PlaySeconds, 3600);
  EXPECT_EQ(copy.MeasuredFps, 59);
  EXPECT_EQ(copy.SaveSlot, 4);
  EXPECT_EQ(copy.ScreenLive, 0);
  EXPECT_EQ(copy.MoveDuringEvents, 1);
  // A fresh record at the title build resets them under their global names.
  gGameSystem = GameSystemState{};
  EXPECT_EQ(gFrameCounter, 0);
  EXPECT_EQ(gPlaySeconds, 0);
  EXPECT_EQ(gScreenLive, 1);
  EXPECT_EQ(gSaveSlot, -1);
}

}  // namespace
