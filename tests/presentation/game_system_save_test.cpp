// The game-system state's save part: byte-identical round trips, every
// older form from the tests' own part writer, the live and cached reads,
// and damaged parts.
#include "presentation/game_system_save.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/text_encoding.h"
#include "data/database.h"
#include "data/database_services.h"
#include "platform/images/graphs.h"
#include "platform/window/window.h"
#include "tests/support/save_part_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using zark::test::WriteGameSystemSavePart;

// Both sound lists hold 5 entries and the 10 spare ones (ids 5 to 14).
constexpr int kListEntries = 15;

// A state with every saved field off its default; `k` shifts the values so
// that two such states differ everywhere.
GameSystemState OffDefaults(int k) {
  GameSystemState s;
  s.DrawRate = 0.25f;
  s.FrameSkip = 2;
  s.SavedByte1 = static_cast<std::uint8_t>(11 + k);
  s.SavedByte2 = static_cast<std::uint8_t>(12 + k);
  s.PlaySeconds = 3600 + k;
  s.SavedInt3 = -77 - k;
  s.RequestedBgmId = 3 + k % 2;
  s.RequestedBgsId = 2 + k % 2;
  s.FaceGraphicNumber = 9 + k;
  s.MessageWindowX = 40 + k;
  s.MessageWindowY = 50 + k;
  s.ChoiceWindowX = 60 + k;
  s.ChoiceWindowY = 70 + k;
  s.ChoiceDecideSeId = 4 + k;
  s.ChoiceCursorSeId = 5 + k;
  s.ChoiceCancelSeId = 6 + k;
  s.InitialChoicePosition = 2 + k;
  s.Tone.Current = {static_cast<std::int16_t>(-100 - k), 20, 30};
  s.Tone.Target = {-255, static_cast<std::int16_t>(255 - k), 0};
  s.Tone.Start = {1, 2, static_cast<std::int16_t>(3 + k)};
  s.Tone.Remaining = static_cast<std::int16_t>(12 + k);
  s.Tone.Total = static_cast<std::int16_t>(31 + k);
  s.Flash.Colour = {static_cast<std::int16_t>(500 - k), 255, 0};
  s.Flash.Remaining = static_cast<std::int16_t>(7 + k);
  s.Flash.Total = static_cast<std::int16_t>(9 + k);
  s.BaseFontSize = 18 + k;
  s.PanoramaNumber = 3 + k;
  s.PanoramaSpeedX = -2 - k;
  s.PanoramaSpeedY = 4 + k;
  s.FogNumber = 5 + k;
  s.FogSpeedX = 6 + k;
  s.FogSpeedY = -7 - k;
  s.FogBlendKind = 1 + k % 2;
  s.FogOpacity = 128 + k;
  s.MoveDuringEvents = 1;
  s.HeroShadowNumber = static_cast<std::int16_t>(3 + k);
  s.KeyRepeatFirstWait = 20 + k;
  s.KeyRepeatNextWait = 8 + k;
  s.PauseCursorX = static_cast<std::int16_t>(301 + k);
  s.PauseCursorY = static_cast<std::int16_t>(202 + k);
  s.KeyEntryX = static_cast<std::int16_t>(103 + k);
  s.KeyEntryY = static_cast<std::int16_t>(404 + k);
  s.MessageSpeed = 90 + k;
  s.DefaultTypingSpeed = 3 + k;
  s.MessageWait = 0 + 2 * k;
  s.ChoiceWindowShown = 0;
  s.ScrollLocked = 1 + k;
  s.TextShadow = 1 + k;
  s.MouseForWindows = 1 + k;
  s.TransitionKind = 4 + k;
  s.TransitionParameter = 45 + k;
  s.TransitionFlag = static_cast<std::uint8_t>(1 + k);
  s.PartyGraphicFiles = {"Hero" + std::to_string(k), "A", "B", "", "D", "E"};
  if (k != 0) s.PartyGraphicFiles.resize(3);
  s.AllyShadowNumbers = {1 + k, 2, -1, 4, 5 + k};
  s.ChoiceCursorAdditive = 1 + k;
  s.PanoramaParallax = 2 + k;
  s.FogParallax = 3 + k;
  s.DecideKeyRepeat = 1 + k;
  s.CancelKeyRepeat = 2 + k;
  s.KeyConfig = {10 + k, 11, 12, 1, 2, 4 + k};
  s.PartySpacing = static_cast<std::int16_t>(3 + k);
  s.MessagePrefixText = "pre" + std::to_string(k);
  s.MessageSuffixText = "\x01\x03\x05suf";
  s.FrameCounter = 9999 + k;
  s.BgmMasterVolume = 70 + k;
  s.BgsMasterVolume = 60 + k;
  s.SeMasterVolume = 50 + k;
  s.CurrentBgmFile = "BGM/Theme" + std::to_string(k) + ".ogg";
  s.CurrentBgmVolume = 80 + k;
  s.CurrentBgmSpeed = 110 + k;
  s.CurrentBgmStart = 1200 + k;
  s.CurrentBgsFile = "BGS/Rain.ogg";
  s.CurrentBgsVolume = 40 + k;
  s.CurrentBgsSpeed = 90 + k;
  s.CurrentBgsStart = 5 + k;
  s.PanoramaFile = "Picture/Sky" + std::to_string(k) + ".png";
  s.FogFile = "Fog/Mist.png";
  s.SavedText1 = "one" + std::to_string(k);
  s.SavedText2 = "two";
  s.SavedText3 = "three";
  s.MouseCursorShown = 0;
  s.FollowersActive = 0;
  s.CharacterDrawOffset = 3 + k;
  s.KeyEntryAntiAlias = 0 + 2 * k;
  s.RouteRunsWhileMoving = 1 + k;
  s.RubyFontSize = 14 + k;
  s.ImageChipMode = 1 + k;
  s.NextPictureNearest = 1 + k;
  s.FontThickness = 2 + k;
  s.MapSmoothZoom = 1 + k;
  s.MapTileNoSave = 1 + k;
  s.DiagonalSpeedX = 70 + k;
  s.DiagonalSpeedY = 71 + k;
  s.HeroCentreX = 12 + k;
  s.HeroCentreY = -8 - k;
  s.PovDirections = 0;
  s.StickDirections = static_cast<std::uint8_t>(2 + k);
  s.MapExtendedView = 0 + 2 * k;
  s.FiltersActive = 1;
  for (int layer = 0; layer < 2; ++layer) {
    ScreenFilterLayer& f = s.FilterLayers[static_cast<std::size_t>(layer)];
    const int b = 100 * (layer + 1) + k;
    f.HsbMode = 1 - layer;
    f.HsbTarget = {b + 1, b + 2, b + 3};
    f.HsbStart = {b + 4, b + 5, b + 6};
    f.BlurTarget = b + 7;
    f.BlurStart = b + 8;
    f.HsbRemaining = b + 9;
    f.HsbTotal = b + 10;
    f.BlurRemaining = b + 11;
    f.BlurTotal = b + 12;
  }
  s.MapMaskUse = 1 + k;
  s.ChoiceMarginX = 9 + k;
  s.ChoiceMarginY = 8 + k;
  s.LanguageOverride = 5 + k;
  s.TitleOverride = "Title " + std::to_string(k);
  s.FontSlotNames = {"Font A", "", "Font C" + std::to_string(k), "Font D", "Font E", "Font F"};
  if (k != 0) s.FontSlotNames.resize(5);
  return s;
}

// The part as the production writer gives it, after checking that the
// measure pass and the write pass end alike.
Bytes Write(const GameSystemState& state) {
  SaveBuffer buffer;
  buffer.BeginMeasure();
  SaveGameSystemState(state, buffer);
  const std::int32_t measured = buffer.Position();
  buffer.BeginWrite(measured);
  SaveGameSystemState(state, buffer);
  EXPECT_EQ(buffer.Position(), measured);
  return {buffer.Data().begin(), buffer.Data().begin() + buffer.Position()};
}

struct ReadResult {
  bool ok = false;
  bool overrun = false;
  bool consumedAll = false;
};

ReadResult Read(const Bytes& bytes, std::int16_t version, GameSystemState& into,
                GameSystemReadForm form = GameSystemReadForm::kCached, bool utf8 = true) {
  SaveBuffer buffer;
  buffer.BeginRead(bytes, utf8, version);
  ReadResult result;
  result.ok = LoadGameSystemState(into, buffer, form);
  result.overrun = buffer.Overrun();
  result.consumedAll = buffer.Remaining() == 0;
  return result;
}

class GameSystemSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDatabase_ = gSystemDatabase;
    gSystemDatabase = Database{};
    gSystemDatabase.kind = kDatabaseKindSystem;
    gSystemDatabase.types.resize(3);
    for (DatabaseTypeData& type : gSystemDatabase.types) type.records.resize(kListEntries);
    language_ = gLanguage;
    cursor_ = IsMouseCursorShown();
    characterSet_ = gCharacterSet;
  }
  void TearDown() override {
    gSystemDatabase = savedDatabase_;
    gLanguage = language_;
    SetMouseCursorVisible(cursor_ ? 1 : 0);
    gCharacterSet = characterSet_;
    SetDatabaseServices({});
    gGameSystem = GameSystemState{};
    gGameSystem.ForgetPlatformHandles();
    (void)DeleteAllGraphs(0);
  }

  Database savedDatabase_;
  int language_ = 0;
  bool cursor_ = true;
  int characterSet_ = 0;
};

TEST_F(GameSystemSaveTest, WriteReadWriteGivesTheSameBytes) {
  struct Case {
    int bgm;
    int bgs;
    int savedBgm;  // what the part holds and a read gives back
    int savedBgs;
  };
  // By entry, the last ordinary entry, by file name (the spare entries) and
  // none.
  for (const Case c : {Case{3, 0, 3, 0}, Case{4, 4, 4, 4}, Case{5, 14, -3, -3}, Case{-1, 9, -1, -3},
                       Case{-3, -1, -3, -1}}) {
    GameSystemState source = OffDefaults(0);
    source.RequestedBgmId = c.bgm;
    source.RequestedBgsId = c.bgs;
    const Bytes first = Write(source);

    GameSystemState fresh;
    const float freshRate = fresh.DrawRate;
    const int freshSkip = fresh.FrameSkip;
    const ReadResult read = Read(first, 140, fresh);
    ASSERT_TRUE(read.ok) << c.bgm;
    EXPECT_TRUE(read.consumedAll) << c.bgm;
    EXPECT_EQ(fresh.RequestedBgmId, c.savedBgm) << c.bgm;
    EXPECT_EQ(fresh.RequestedBgsId, c.savedBgs) << c.bgs;
    // The drawing rate and the frame-skip level stay the reader's own.
    EXPECT_EQ(fresh.DrawRate, freshRate);
    EXPECT_EQ(fresh.FrameSkip, freshSkip);
    EXPECT_EQ(fresh.PartyGraphicFiles, source.PartyGraphicFiles);
    EXPECT_EQ(fresh.FontSlotNames, source.FontSlotNames);
    EXPECT_EQ(fresh.KeyConfig, source.KeyConfig);
    EXPECT_EQ(fresh.FilterLayers[1].BlurTotal, source.FilterLayers[1].BlurTotal);
    EXPECT_EQ(fresh.MessageSuffixText, source.MessageSuffixText);

    fresh.DrawRate = source.DrawRate;
    fresh.FrameSkip = source.FrameSkip;
    EXPECT_EQ(Write(fresh), first) << c.bgm;
  }
}

TEST_F(GameSystemSaveTest, TheWriterKeepsTheFieldOrderOfTheFormat) {
  // The production writer and the tests' own agree on the current form, the
  // sound played by file name aside.
  GameSystemState state = OffDefaults(0);
  EXPECT_EQ(Write(state), WriteGameSystemSavePart(state, 140));
  state.RequestedBgmId = 12;
  Bytes expected = WriteGameSystemSavePart(state, 140);
  expected[10] = 0xFD;  // -3 at offset 10
  expected[11] = expected[12] = expected[13] = 0xFF;
  EXPECT_EQ(Write(state), expected);
}

// A group of fields that entered the format at one version.
struct FieldGroup {
  int from;
  std::function<void(GameSystemState& to, const GameSystemState& from)> copy;
};

std::vector<FieldGroup> FieldGroups() {
  using S = GameSystemState;
  std::vector<FieldGroup> groups;
  groups.push_back({0, [](S& t, const S& f) {
                      t.SavedByte1 = f.SavedByte1;
                      t.SavedByte2 = f.SavedByte2;
                      t.PlaySeconds = f.PlaySeconds;
                      t.SavedInt3 = f.SavedInt3;
                      t.RequestedBgmId = f.RequestedBgmId;
                      t.RequestedBgsId = f.RequestedBgsId;
                      t.FaceGraphicNumber = f.FaceGraphicNumber;
                      t.MessageWindowX = f.MessageWindowX;
                      t.MessageWindowY = f.MessageWindowY;
                      t.ChoiceWindowX = f.ChoiceWindowX;
                      t.ChoiceWindowY = f.ChoiceWindowY;
                      t.ChoiceDecideSeId = f.ChoiceDecideSeId;
                      t.ChoiceCursorSeId = f.ChoiceCursorSeId;
                      t.ChoiceCancelSeId = f.ChoiceCancelSeId;
                      t.InitialChoicePosition = f.InitialChoicePosition;
                      t.Tone = f.Tone;
                      t.Flash = f.Flash;
                      t.BaseFontSize = f.BaseFontSize;
                      t.PanoramaNumber = f.PanoramaNumber;
                      t.PanoramaSpeedX = f.PanoramaSpeedX;
                      t.PanoramaSpeedY = f.PanoramaSpeedY;
                      t.FogNumber = f.FogNumber;
                      t.FogSpeedX = f.FogSpeedX;
                      t.FogSpeedY = f.FogSpeedY;
                      t.FogBlendKind = f.FogBlendKind;
                      t.FogOpacity = f.FogOpacity;
                      t.MoveDuringEvents = f.MoveDuringEvents;
                      t.HeroShadowNumber = f.HeroShadowNumber;
                      t.KeyRepeatFirstWait = f.KeyRepeatFirstWait;
                      t.KeyRepeatNextWait = f.KeyRepeatNextWait;
                      t.PauseCursorX = f.PauseCursorX;
                      t.PauseCursorY = f.PauseCursorY;
                      t.KeyEntryX = f.KeyEntryX;
                      t.KeyEntryY = f.KeyEntryY;
                      t.MessageSpeed = f.MessageSpeed;
                      t.DefaultTypingSpeed = f.DefaultTypingSpeed;
                      t.MessageWait = f.MessageWait;
                      t.ChoiceWindowShown = f.ChoiceWindowShown;
                      t.ScrollLocked = f.ScrollLocked;
                    }});
  groups.push_back({98, [](S& t, const S& f) {
                      t.TextShadow = f.TextShadow;
                      t.MouseForWindows = f.MouseForWindows;
                    }});
  groups.push_back({100, [](S& t, const S& f) {
                      t.TransitionKind = f.TransitionKind;
                      t.TransitionParameter = f.TransitionParameter;
                      t.TransitionFlag = f.TransitionFlag;
                      t.PartyGraphicFiles = f.PartyGraphicFiles;
                      t.AllyShadowNumbers = f.AllyShadowNumbers;
                      t.ChoiceCursorAdditive = f.ChoiceCursorAdditive;
                      t.PanoramaParallax = f.PanoramaParallax;
                      t.FogParallax = f.FogParallax;
                      t.DecideKeyRepeat = f.DecideKeyRepeat;
                      t.CancelKeyRepeat = f.CancelKeyRepeat;
                    }});
  groups.push_back({101, [](S& t, const S& f) { t.KeyConfig = f.KeyConfig; }});
  groups.push_back({102, [](S& t, const S& f) { t.PartySpacing = f.PartySpacing; }});
  groups.push_back({103, [](S& t, const S& f) {
                      t.MessagePrefixText = f.MessagePrefixText;
                      t.MessageSuffixText = f.MessageSuffixText;
                    }});
  groups.push_back({104, [](S& t, const S& f) { t.FrameCounter = f.FrameCounter; }});
  groups.push_back({106, [](S& t, const S& f) {
                      t.BgmMasterVolume = f.BgmMasterVolume;
                      t.BgsMasterVolume = f.BgsMasterVolume;
                      t.SeMasterVolume = f.SeMasterVolume;
                    }});
  groups.push_back({108, [](S& t, const S& f) {
                      t.CurrentBgmFile = f.CurrentBgmFile;
                      t.CurrentBgmVolume = f.CurrentBgmVolume;
                      t.CurrentBgmSpeed = f.CurrentBgmSpeed;
                      t.CurrentBgmStart = f.CurrentBgmStart;
                      t.CurrentBgsFile = f.CurrentBgsFile;
                      t.CurrentBgsVolume = f.CurrentBgsVolume;
                      t.CurrentBgsSpeed = f.CurrentBgsSpeed;
                      t.CurrentBgsStart = f.CurrentBgsStart;
                    }});
  groups.push_back({109, [](S& t, const S& f) {
                      t.PanoramaFile = f.PanoramaFile;
                      t.FogFile = f.FogFile;
                      t.MouseCursorShown = f.MouseCursorShown;
                    }});
  groups.push_back({110, [](S& t, const S& f) { t.FollowersActive = f.FollowersActive; }});
  groups.push_back({119, [](S& t, const S& f) {
                      t.SavedText1 = f.SavedText1;
                      t.SavedText2 = f.SavedText2;
                      t.SavedText3 = f.SavedText3;
                    }});
  groups.push_back({121, [](S& t, const S& f) { t.CharacterDrawOffset = f.CharacterDrawOffset; }});
  groups.push_back({122, [](S& t, const S& f) { t.KeyEntryAntiAlias = f.KeyEntryAntiAlias; }});
  groups.push_back(
      {124, [](S& t, const S& f) { t.RouteRunsWhileMoving = f.RouteRunsWhileMoving; }});
  groups.push_back({126, [](S& t, const S& f) { t.RubyFontSize = f.RubyFontSize; }});
  groups.push_back({128, [](S& t, const S& f) { t.ImageChipMode = f.ImageChipMode; }});
  groups.push_back({129, [](S& t, const S& f) {
                      t.NextPictureNearest = f.NextPictureNearest;
                      t.FontThickness = f.FontThickness;
                    }});
  groups.push_back({130, [](S& t, const S& f) { t.MapSmoothZoom = f.MapSmoothZoom; }});
  groups.push_back({131, [](S& t, const S& f) { t.MapTileNoSave = f.MapTileNoSave; }});
  groups.push_back({132, [](S& t, const S& f) {
                      t.DiagonalSpeedX = f.DiagonalSpeedX;
                      t.DiagonalSpeedY = f.DiagonalSpeedY;
                      t.HeroCentreX = f.HeroCentreX;
                      t.HeroCentreY = f.HeroCentreY;
                    }});
  groups.push_back({134, [](S& t, const S& f) { t.PovDirections = f.PovDirections; }});
  groups.push_back({136, [](S& t, const S& f) { t.StickDirections = f.StickDirections; }});
  groups.push_back({137, [](S& t, const S& f) {
                      t.MapExtendedView = f.MapExtendedView;
                      t.FiltersActive = f.FiltersActive;
                      t.FilterLayers = f.FilterLayers;
                    }});
  groups.push_back({138, [](S& t, const S& f) {
                      t.MapMaskUse = f.MapMaskUse;
                      t.ChoiceMarginX = f.ChoiceMarginX;
                      t.ChoiceMarginY = f.ChoiceMarginY;
                      t.LanguageOverride = f.LanguageOverride;
                      t.TitleOverride = f.TitleOverride;
                      t.FontSlotNames = f.FontSlotNames;
                    }});
  return groups;
}

TEST_F(GameSystemSaveTest, FieldsAnOlderFormLacksKeepTheirValues) {
  const GameSystemState saved = OffDefaults(0);
  const GameSystemState before = OffDefaults(1);
  std::vector<int> versions = {96, 97};
  for (const FieldGroup& group : FieldGroups()) {
    if (group.from > 97) {
      versions.push_back(group.from - 1);
      versions.push_back(group.from);
    }
  }
  for (const int version : versions) {
    GameSystemState read = before;
    const Bytes part = WriteGameSystemSavePart(saved, static_cast<std::int16_t>(version), 0x5EED);
    const ReadResult result = Read(part, static_cast<std::int16_t>(version), read);
    ASSERT_TRUE(result.ok) << version;
    EXPECT_TRUE(result.consumedAll) << version;

    GameSystemState expected = before;
    for (const FieldGroup& group : FieldGroups()) {
      if (group.from <= version) group.copy(expected, saved);
    }
    // Every saved field at once: the same record writes the same bytes.
    EXPECT_EQ(Write(read), Write(expected)) << "version " << version;
    EXPECT_EQ(read.DrawRate, before.DrawRate) << version;
    EXPECT_EQ(read.FrameSkip, before.FrameSkip) << version;
  }
}

TEST_F(GameSystemSaveTest, OldFilesHaveTheirLayerFilesAndSavedTextsUpgradedBelow125) {
  gCharacterSet = 1;
  DatabaseServices services;
  services.upgradeTextCodes = [](std::string_view raw) { return std::string(raw) + "\x83\x45"; };
  SetDatabaseServices(services);
  GameSystemState stored = OffDefaults(0);
  const std::string kA = "\x83\x41";  // "ア" in code page 932
  for (std::string* text :
       {&stored.PanoramaFile, &stored.FogFile, &stored.SavedText1, &stored.SavedText2,
        &stored.SavedText3, &stored.MessagePrefixText, &stored.CurrentBgmFile}) {
    *text = kA;
  }
  stored.PartyGraphicFiles[0] = kA;
  for (const std::int16_t version : {124, 125}) {
    GameSystemState read;
    ASSERT_TRUE(Read(WriteGameSystemSavePart(stored, version), version, read,
                     GameSystemReadForm::kCached, false)
                    .ok);
    const std::string upgraded = version < 125 ? "アウ" : "ア";
    for (const std::string* text : {&read.PanoramaFile, &read.FogFile, &read.SavedText1,
                                    &read.SavedText2, &read.SavedText3}) {
      EXPECT_EQ(*text, upgraded) << version;
    }
    for (const std::string* text :
         {&read.MessagePrefixText, &read.CurrentBgmFile, &read.PartyGraphicFiles[0]}) {
      EXPECT_EQ(*text, "ア") << version;
    }
  }
}

TEST_F(GameSystemSaveTest, ListsGrowToTheStoredCountAndKeepTheirExtraEntries) {
  GameSystemState stored = OffDefaults(0);
  stored.PartyGraphicFiles = {"x", "y"};
  stored.FontSlotNames = {"f"};
  stored.AllyShadowNumbers = {7, 8, 9, 10, 11, 12, 13};
  GameSystemState read;
  read.PartyGraphicFiles = {"0", "1", "2", "3", "4", "5"};
  ASSERT_TRUE(Read(Write(stored), 140, read).ok);
  EXPECT_EQ(read.PartyGraphicFiles, (std::vector<std::string>{"x", "y", "2", "3", "4", "5"}));
  EXPECT_EQ(read.FontSlotNames, (std::vector<std::string>{"f", "", "", "", ""}));
  EXPECT_EQ(read.AllyShadowNumbers, stored.AllyShadowNumbers);
}

TEST_F(GameSystemSaveTest, ALongMessageTextIsCutToWhatItsLengthCanHold) {
  GameSystemState stored = OffDefaults(0);
  // 32765 bytes, then a three-byte character that would pass 32766.
  stored.MessagePrefixText = std::string(32765, 'a') + "あ" + std::string(9000, 'b');
  stored.PanoramaFile = std::string(40000, 'p');
  GameSystemState read;
  const ReadResult result = Read(Write(stored), 140, read);
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(result.consumedAll);
  EXPECT_EQ(read.MessagePrefixText, std::string(32765, 'a'));
  EXPECT_EQ(read.PanoramaFile, std::string(32766, 'p'));
  EXPECT_EQ(read.MessageSuffixText, stored.MessageSuffixText);
  EXPECT_EQ(read.FontSlotNames, stored.FontSlotNames);
}

TEST_F(GameSystemSaveTest, TheLiveReadAppliesCursorLanguageAndWorkScreenTheCachedReadDoesNot) {
  GameSystemState stored = OffDefaults(0);
  stored.MouseCursorShown = 0;
  stored.FiltersActive = 1;
  stored.LanguageOverride = 0;
  const Bytes part = Write(stored);

  gLanguage = kLanguageEnglish;
  SetMouseCursorVisible(1);
  gGameSystem = GameSystemState{};
  const Bytes liveBefore = Write(gGameSystem);
  GameSystemState copy;
  ASSERT_TRUE(Read(part, 140, copy, GameSystemReadForm::kCached).ok);
  EXPECT_EQ(copy.FiltersActive, 1);
  EXPECT_EQ(copy.WorkScreen, -1);
  EXPECT_EQ(gLanguage, kLanguageEnglish);
  EXPECT_TRUE(IsMouseCursorShown());
  EXPECT_EQ(gGameSystem.WorkScreen, -1);
  EXPECT_EQ(Write(gGameSystem), liveBefore);

  ASSERT_TRUE(Read(part, 140, gGameSystem, GameSystemReadForm::kLive).ok);
  EXPECT_EQ(gLanguage, kLanguageJapanese);
  EXPECT_FALSE(IsMouseCursorShown());
  EXPECT_NE(gGameSystem.WorkScreen, -1);
  EXPECT_EQ(gGameSystem.PlaySeconds, stored.PlaySeconds);

  // Filters off: no work screen; a shown cursor is shown again.
  stored.FiltersActive = 0;
  stored.MouseCursorShown = 1;
  GameSystemState live;
  ASSERT_TRUE(Read(Write(stored), 140, live, GameSystemReadForm::kLive).ok);
  EXPECT_EQ(live.WorkScreen, -1);
  EXPECT_TRUE(IsMouseCursorShown());
}

TEST_F(GameSystemSaveTest, TheSavedLanguageOverrideSetsTheMessageLanguage) {
  struct Case {
    int override;
    int start;
    int language;
  };
  for (const Case c : {Case{7, 0, 1}, Case{1, 0, 1}, Case{-1, 0, 0}, Case{-1, 1, 1}, Case{-5, 1, 0},
                       Case{0, 1, 0}}) {
    GameSystemState stored = OffDefaults(0);
    stored.LanguageOverride = c.override;
    const Bytes part = Write(stored);
    gLanguage = c.start;
    GameSystemState cached;
    ASSERT_TRUE(Read(part, 140, cached).ok);
    EXPECT_EQ(gLanguage, c.start) << "cached " << c.override;
    GameSystemState live;
    ASSERT_TRUE(Read(part, 140, live, GameSystemReadForm::kLive).ok);
    EXPECT_EQ(gLanguage, c.language) << c.override;
    EXPECT_EQ(live.LanguageOverride, c.override);
  }
}

TEST_F(GameSystemSaveTest, ACutPartFailsAtItsLastWholeItem) {
  const GameSystemState stored = OffDefaults(0);
  const Bytes whole = Write(stored);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    GameSystemState read = OffDefaults(1);
    const ReadResult result = Read(Bytes(whole.begin(), whole.begin() + size), 140, read);
    EXPECT_FALSE(result.ok) << size;
    EXPECT_TRUE(result.overrun) << size;
  }
  // One byte short: everything up to the last font name was read.
  GameSystemState read = OffDefaults(1);
  ASSERT_FALSE(Read(Bytes(whole.begin(), whole.end() - 1), 140, read).ok);
  EXPECT_EQ(read.TitleOverride, stored.TitleOverride);
  EXPECT_EQ(read.FontSlotNames[2], stored.FontSlotNames[2]);
  EXPECT_EQ(read.FontSlotNames.size(), stored.FontSlotNames.size());
  EXPECT_EQ(read.FontSlotNames[5], "");
}

TEST_F(GameSystemSaveTest, ImpossibleListCountsFailThePart) {
  // The party's count follows the 183 bytes of the fixed section.
  constexpr std::size_t kPartyCount = 183;
  for (const std::int32_t count : {-1, 0x7FFFFFFF, INT32_MIN, 1000000}) {
    Bytes part = Write(OffDefaults(0));
    for (int i = 0; i < 4; ++i) {
      part[kPartyCount + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) >> (8 * i));
    }
    GameSystemState read;
    const ReadResult result = Read(part, 140, read);
    EXPECT_FALSE(result.ok) << count;
    EXPECT_TRUE(result.overrun) << count;
    EXPECT_TRUE(read.PartyGraphicFiles.empty()) << count;
  }
}

}  // namespace
