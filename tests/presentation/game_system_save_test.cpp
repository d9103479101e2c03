// The game-system state's save part: byte-identical round trips, every
// older form from the tests' own part writer, the live and cached reads,
// and damaged parts.
#include "presentation/game_system_save.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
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
using zark::test::GameSystemSaveItems;
using zark::test::SavedItem;
using zark::test::WriteGameSystemSavePart;

constexpr std::int16_t kCurrentVersion = 140;

// Both sound lists hold 5 entries and the 10 spare ones (ids 5 to 14).
constexpr int kListEntries = 15;

// A state with every saved field off its default, from the tests' own
// writer's field list; `k` shifts the values so that two such states
// differ everywhere.
GameSystemState OffDefaults(int k) {
  GameSystemState s;
  zark::test::FillGameSystemSaveFields(s, k);
  // Ordinary sound entries: a spare entry would be written as -3.
  s.RequestedBgmId = 3 + k % 2;
  s.RequestedBgsId = 2 + k % 2;
  // Control codes travel in a text as they are.
  s.MessageSuffixText = "\x01\x03\x05suf";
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

TEST_F(GameSystemSaveTest, FieldsAnOlderFormLacksKeepTheirValues) {
  const GameSystemState saved = OffDefaults(0);
  const GameSystemState before = OffDefaults(1);
  const std::vector<SavedItem> savedItems = GameSystemSaveItems(saved);
  const std::vector<SavedItem> beforeItems = GameSystemSaveItems(before);
  ASSERT_EQ(savedItems.size(), beforeItems.size());
  // Every version that brought items, and the one before it.
  std::set<std::int16_t> versions = {96, 97};
  for (const SavedItem& item : savedItems) {
    if (item.since > 97) {
      versions.insert(static_cast<std::int16_t>(item.since - 1));
      versions.insert(item.since);
    }
  }
  for (const std::int16_t version : versions) {
    SCOPED_TRACE(version);
    GameSystemState read = before;
    const Bytes part = WriteGameSystemSavePart(saved, version, 0x5EED);
    const ReadResult result = Read(part, version, read);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.consumedAll);
    // Item by item in the current form: what the file holds and the reader
    // takes, else what the record held before.
    Bytes expected;
    for (std::size_t i = 0; i < savedItems.size(); ++i) {
      if (!savedItems[i].In(kCurrentVersion)) continue;
      const bool taken = savedItems[i].In(version) && savedItems[i].read;
      const Bytes& bytes = taken ? savedItems[i].bytes : beforeItems[i].bytes;
      expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(Write(read), expected);
    EXPECT_EQ(read.DrawRate, before.DrawRate);
    EXPECT_EQ(read.FrameSkip, before.FrameSkip);
  }
}

TEST_F(GameSystemSaveTest, OldFilesHaveTheirLayerFilesAndSavedTextsUpgradedBelow125) {
  InstallCommonServices();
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
