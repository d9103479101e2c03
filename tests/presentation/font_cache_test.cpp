/*
 * Checks how the font cache picks default faces and font types from the game's basic info, clamps
 * sizes, creates and recycles font handles, and maps face names to slots. It also checks how
 * numbered icons are loaded from a list file, a folder listing or an archive. FontCacheTest saves
 * gBasicInfo, resets the global game-system record and font cache before each test, and sends
 * error reports into gTextReports. IconListTest adds a temporary current directory with
 * gGameDataPath at Data/, and on teardown loads from a missing folder so the icon handles are
 * emptied before the archive layer ends.
 */
#include "presentation/font_cache.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/archive_keys.h"
#include "data/archive_layer.h"
#include "data/basic_info.h"
#include "platform/images/graphs.h"
#include "platform/system/platform.h"
#include "platform/text/fonts.h"
#include "presentation/game_system_state.h"
#include "tests/data/path_gate_sandbox.h"
#include "tests/platform/platform_fixture.h"
#include "tests/presentation/text_test_support.h"
#include "tests/support/archive_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

class FontCacheTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Tests overwrite options and texts freely; this copy is put back in TearDown.
    savedInfo_ = gBasicInfo;
    gGameSystem = GameSystemState();
    gFontHandleCache = FontHandleCache();
    gWindowScale = 1;
    gTextReports.clear();
    // Reports are collected so a test can inspect them; TearDown removes the handler so later
    // tests do not write into gTextReports.
    SetErrorReportHandler([](std::string a, std::string b, std::string c, bool) {
      gTextReports.push_back({a, b, c});
    });
  }
  void TearDown() override {
    // ResetFontCache runs while the test's handles are still held in gFontHandleCache; only the
    // assignment below discards that record.
    ResetFontCache();
    gFontHandleCache = FontHandleCache();
    gBasicInfo = savedInfo_;
    SetErrorReportHandler(nullptr);
    PlatformTest::TearDown();
  }
  BasicInfo savedInfo_;
};

TEST_F(FontCacheTest, TheDefaultFaceFollowsTheCharacterSet) {
  struct Case {
    int charset;
    const char* face;
  };
  // Charsets 1, 0 and negative give Yu Gothic UI, 2 gives Malgun Gothic, and 5 and 105 give Arial.
  // For 8, the face preset below stays.
  for (const Case c :
       {Case{1, "Yu Gothic UI"}, Case{0, "Yu Gothic UI"}, Case{-3, "Yu Gothic UI"},
        Case{2, "Malgun Gothic"}, Case{5, "Arial"}, Case{105, "Arial"}, Case{8, "kept"}}) {
    // Reset on each pass, so the charset 8 case shows that an unmatched charset keeps the earlier
    // face rather than one left over from the previous case.
    gFontHandleCache.defaultFace = "kept";
    gBasicInfo.options[kOptionCharacterSet] = static_cast<std::int8_t>(c.charset);
    // texts[3] and texts[4] feed slot faces 0 and 1: a non-empty name is used as it is, and an
    // empty one takes the default face.
    gBasicInfo.texts[3] = "Game Face";
    gBasicInfo.texts[4].clear();
    ChooseDefaultFont();
    EXPECT_EQ(gFontHandleCache.defaultFace, c.face) << c.charset;
    EXPECT_EQ(gGameSystem.DefaultFontName, c.face) << c.charset;
    // The game's own names win; empty slots take the default face.
    EXPECT_EQ(gFontHandleCache.slotFaces[0], "Game Face");
    EXPECT_EQ(gFontHandleCache.slotFaces[1], c.face);
  }
}

TEST_F(FontCacheTest, TheQualityByteSetsTypesKindAndScale) {
  struct Case {
    int quality;
    int plain, edged, kind, scale;
  };
  // Quality 0 gives types 34/35 and kind 1. Quality 1 gives 0/1 and kind 0. Quality 2 gives 0/1,
  // keeps kind 7 and sets scale 200. Quality 7 leaves all three presets alone. textScale starts at
  // 0, so every 100 here is written by ChooseDefaultFont.
  for (const Case c : {Case{0, 34, 35, 1, 100}, Case{1, 0, 1, 0, 100}, Case{2, 0, 1, 7, 200},
                       Case{7, 11, 12, 7, 100}}) {
    gFontHandleCache.fontTypePlain = 11;
    gFontHandleCache.fontTypeEdged = 12;
    gFontHandleCache.defaultAntiAliasKind = 7;
    gFontHandleCache.textScale = 0;
    gBasicInfo.options[14] = static_cast<std::int8_t>(c.quality);
    ChooseDefaultFont();
    EXPECT_EQ(gFontHandleCache.fontTypePlain, c.plain) << c.quality;
    EXPECT_EQ(gFontHandleCache.fontTypeEdged, c.edged) << c.quality;
    EXPECT_EQ(gFontHandleCache.defaultAntiAliasKind, c.kind) << c.quality;
    EXPECT_EQ(gFontHandleCache.textScale, c.scale) << c.quality;
  }
}

TEST_F(FontCacheTest, ClampFontSizeByScaleAndVersion) {
  struct Case {
    int scale, version, size, result;
  };
  // Worked results: at scale 1 a size of 200 clamps to 128, at scale 2 a size of 100 clamps to 64,
  // and at scale 3 on version 200 a size of 90 becomes 42. Version 200 lifts 3 to 7, while 220
  // gives 4. On 220 at scale 1, odd sizes step down (8 to 7, 22 to 21) and 24 stays.
  const Case cases[] = {
      {1, 200, 10, 9},  {1, 200, 3, 7},   {1, 220, 3, 4},    {1, 200, 200, 128}, {1, 220, 200, 128},
      {1, 220, 8, 7},   {1, 220, 11, 9},  {1, 220, 13, 12},  {1, 220, 18, 17},   {1, 220, 22, 21},
      {1, 220, 26, 25}, {1, 220, 24, 24}, {2, 200, 100, 64}, {2, 220, 1, 2},     {2, 220, 4, 3},
      {2, 220, 5, 6},   {2, 220, 9, 8},   {2, 220, 11, 10},  {2, 220, 13, 12},   {2, 220, 100, 64},
      {3, 200, 90, 42}, {2, 200, 70, 64},
  };
  for (const Case& c : cases) {
    gWindowScale = c.scale;
    gBasicInfo.values[kValueDataVersion] = static_cast<std::int16_t>(c.version);
    EXPECT_EQ(ClampFontSize(c.size), c.result) << c.scale << "/" << c.version << "/" << c.size;
  }
}

TEST_F(FontCacheTest, HandlesAreMadeOnceAndTheCacheResetsBeforeCreation101) {
  ChooseDefaultFont();
  const int first = GetFontHandle(0, 20, 5, 0, 1);
  ASSERT_GT(first, 0);
  EXPECT_EQ(GetFontHandle(0, 20, 5, 0, 1), first);
  // The handle is kept in the vector chosen by FontVectorIndex, at the index equal to the size, so
  // the repeated call above returned it without a second creation.
  EXPECT_EQ(gFontHandleCache.fontHandles[FontVectorIndex(0, 0, 1)][20], first);
  EXPECT_EQ(gFontHandleCache.creationCount, 1);
  // Sizes 21 to 119 add 99 creations, bringing the count to exactly 100 with the first handle
  // still valid.
  for (int size = 21; size < 120; ++size) (void)GetFontHandle(0, size, 5, 0, 1);
  EXPECT_EQ(gFontHandleCache.creationCount, 100);
  EXPECT_EQ(IsValidFontHandle(first), 1);
  // The 101st creation empties the cache first.
  const int next = GetFontHandle(1, 20, 5, 2, 0);
  EXPECT_GT(next, 0);
  EXPECT_EQ(gFontHandleCache.creationCount, 1);
  // The reset deleted the earlier handles as well as emptying their slots.
  EXPECT_EQ(IsValidFontHandle(first), 0);
  EXPECT_EQ(gFontHandleCache.fontHandles[FontVectorIndex(0, 0, 1)][20], 0);
  // Other kinds take the configured types under the default kind's vector.
  const int configured = GetFontHandle(0, 20, 5, 0, 5);
  EXPECT_EQ(gFontHandleCache.fontHandles[FontVectorIndex(0, 0, 1)][20], configured);
  // A huge size counts as the largest font.
  EXPECT_GT(GetFontHandle(0, 1 << 30, 5, 0, 0), 0);
  // The vector never grows past 1025 entries, so a size of 1 << 30 is stored at most at index
  // 1024.
  EXPECT_LE(gFontHandleCache.fontHandles[FontVectorIndex(0, 0, 0)].size(), 1025u);
}

TEST_F(FontCacheTest, SetFontSlotNameInstalledMissingEmptyAndOutOfRange) {
  gBasicInfo.texts[3 + 1] = "Game One";
  gBasicInfo.texts[3 + 2].clear();
  ChooseDefaultFont();
  const std::string defaultFace = gFontHandleCache.defaultFace;
  // A face that is installed is stored and given value 1. A missing face falls back to the game's
  // name from texts[4] with value -1. An empty name takes the default face with value 0.
  EXPECT_EQ(SetFontSlotName(0, "IPAGothic"), 1);
  EXPECT_EQ(gFontHandleCache.slotFaces[0], "IPAGothic");
  EXPECT_EQ(gGameSystem.FontSlotNames[0], "IPAGothic");
  EXPECT_EQ(gGameSystem.FontSlotValues[0], 1);
  EXPECT_EQ(SetFontSlotName(1, "No Such Face Here"), 1);
  EXPECT_EQ(gFontHandleCache.slotFaces[1], "Game One");
  EXPECT_EQ(gGameSystem.FontSlotValues[1], -1);
  EXPECT_EQ(SetFontSlotName(2, ""), 1);
  EXPECT_EQ(gFontHandleCache.slotFaces[2], defaultFace);
  EXPECT_EQ(gGameSystem.FontSlotValues[2], 0);
  // Slot 4 sets DefaultFontName; a missing face there reverts it to the chosen default.
  EXPECT_EQ(SetFontSlotName(4, "IPAGothic"), 1);
  EXPECT_EQ(gGameSystem.DefaultFontName, "IPAGothic");
  EXPECT_EQ(SetFontSlotName(4, "No Such Face Here"), 1);
  EXPECT_EQ(gGameSystem.DefaultFontName, defaultFace);
  const GameSystemState before = gGameSystem;
  // Slot 7 is out of range: the call still returns 1 but leaves the names and values untouched.
  EXPECT_EQ(SetFontSlotName(7, "IPAGothic"), 1);
  EXPECT_EQ(gGameSystem.FontSlotNames, before.FontSlotNames);
  EXPECT_EQ(gGameSystem.FontSlotValues, before.FontSlotValues);
}

// A solid-colour PNG of the given size, so the loaded icon's width and height can be checked.
std::string IconPng(int width, int height) {
  return EncodeRgbaPng(width, height, [](int, int) { return 0xFF336699u; });
}

class IconListTest : public FontCacheTest {
 protected:
  void SetUp() override {
    FontCacheTest::SetUp();
    // Relative paths such as Data/BasicData then resolve inside the temporary folder.
    current_ = std::make_unique<ScopedCurrentDir>(dir_.Path());
    gGameDataPath = "Data/";
  }
  void TearDown() override {
    // A folder with no icons empties the icon lists, as the reload check at the end of this file
    // shows.
    LoadIconListEmpty();
    EndArchiveLayer();
    (void)SetUseArchive(0);
    current_.reset();
    gGameDataPath.clear();
    FontCacheTest::TearDown();
  }
  void LoadIconListEmpty() {
    gGameDataPath = "Nowhere/";
    LoadIconList();
  }
  int Width(int n) const { return gFontHandleCache.iconWidths[static_cast<std::size_t>(n)]; }
  // Bounds-checked, because after an empty load iconHandles has no entries at all.
  bool Has(int n) const {
    return static_cast<std::size_t>(n) < gFontHandleCache.iconHandles.size() &&
           gFontHandleCache.iconHandles[static_cast<std::size_t>(n)] > 0;
  }
  TempDir dir_;
  std::unique_ptr<ScopedCurrentDir> current_;
};

// The number comes from characters 5 to 8 of each line. icon0012 gives 12, and x/pic0003 gives
// c000, which reads as 0. icon0099 names no file, so nothing is loaded for 99.
TEST_F(IconListTest, TheListFileNamesIconsByTheirFifthToEighthCharacters) {
  dir_.Write("Data/BasicData/icon0012.png", IconPng(24, 20));
  dir_.Write("Data/BasicData/x/pic0003.png", IconPng(8, 8));
  dir_.Write("Data/BasicData/EncodedIconList.xxxxx",
             "icon0012.png\r\nx/pic0003.png\nabc\nicon-001.png\nicon0099.png");
  LoadIconList();
  ASSERT_TRUE(Has(12));
  EXPECT_EQ(Width(12), 24);
  EXPECT_EQ(gFontHandleCache.iconHeights[12], 20);
  // "x/pi" then "c000" reads 0.
  EXPECT_TRUE(Has(0));
  EXPECT_EQ(Width(0), 8);
  EXPECT_FALSE(Has(99));
  // The width table covers every four-digit number, 0 to 9999.
  EXPECT_EQ(gFontHandleCache.iconWidths.size(), 10000u);
}

// A line of the list may name a file outside the game folder in every form
// a path can: no such icon is loaded.
TEST_F(IconListTest, NoIconIsLoadedFromOutsideTheGameFolder) {
  namespace fs = std::filesystem;
  const fs::path game = dir_.Path() / "game";
  const fs::path outside = dir_.Path() / "outside";
  dir_.Write("outside/icon0004.png", IconPng(9, 9));
  dir_.Write("game/Data/BasicData/icon0003.png", IconPng(7, 7));
  // A linked folder and a linked file both point outside the game folder; neither may yield an
  // icon.
  fs::create_directory_symlink(outside, game / "Data/BasicData/Out");
  fs::create_symlink(outside / "icon0004.png", game / "Data/BasicData/icon0005.png");
  // The upper-case line checks that case folding does not reach the linked file either.
  std::string list = "icon0003.png\nicon0005.png\nICON0005.PNG\n";
  for (const std::string& form : zark::test::path_gate::OutsideForms(outside, 3, "Out")) {
    list += form + "icon0004.png\n";
  }
  dir_.Write("game/Data/BasicData/EncodedIconList.xxxxx", list);
  // The program folder and the current directory both become the game folder, which is what
  // outside paths are judged against.
  const zark::test::ScopedProgramFolder program(game.string());
  const ScopedCurrentDir inGame(game);
  LoadIconList();
  EXPECT_EQ(Width(3), 7);
  for (std::size_t n = 0; n < gFontHandleCache.iconHandles.size(); ++n) {
    // Only icon 3, the plain file inside the folder, has a handle.
    EXPECT_TRUE(n == 3 || gFontHandleCache.iconHandles[n] <= 0) << n;
  }
}

TEST_F(IconListTest, TheListFileIsReadFromAnArchive) {
  ArchiveWriterOptions options;
  // The same key text is given to the writer and, below, to the reader, so the archive decodes.
  options.keyText = ArchiveKeyTextForKind(11);
  ArchiveWriter writer(options);
  writer.AddFile("BasicData/EncodedIconList.xxxxx", "icon0005.png\n");
  writer.AddFile("BasicData/icon0005.png", IconPng(16, 12), ArchiveCoding::kLz);
  dir_.Write("Data.zark", writer.Build());
  (void)SetUseArchive(1);
  (void)SetArchiveExtension("zark");
  (void)SetArchiveKeyText(*ArchiveKeyTextForKind(11));
  LoadIconList();
  // The icon is stored LZ-coded in the archive, so the width check proves it was decoded.
  ASSERT_TRUE(Has(5));
  EXPECT_EQ(Width(5), 16);
  (void)SetArchiveKeyText(std::nullopt);
  (void)SetArchiveExtension("");
}

// With no list file, names of three digits in any case load. So does icon1234, but not icon0009 or
// the five-digit name.
TEST_F(IconListTest, WithoutAListTheFolderListingGivesThreeAndLargeFourDigitIcons) {
  dir_.Write("Data/BasicData/icon007.png", IconPng(10, 10));
  dir_.Write("Data/BasicData/ICON008.PNG", IconPng(11, 11));
  dir_.Write("Data/BasicData/icon0009.png", IconPng(12, 12));
  dir_.Write("Data/BasicData/icon1234.png", IconPng(13, 13));
  dir_.Write("Data/BasicData/icon12345.png", IconPng(14, 14));
  LoadIconList();
  EXPECT_EQ(Width(7), 10);
  EXPECT_EQ(Width(8), 11);
  EXPECT_FALSE(Has(9));
  EXPECT_EQ(Width(1234), 13);
  EXPECT_FALSE(Has(12345 % 10000));
  // A reload releases what was there.
  const int old = gFontHandleCache.iconHandles[7];
  LoadIconListEmpty();
  EXPECT_TRUE(gFontHandleCache.iconHandles.empty());
  int w = 0;
  int h = 0;
  // -1 shows the graph behind the old handle was deleted by the reload.
  EXPECT_EQ(QueryGraphSize(old, &w, &h), -1);
}

}  // namespace
}  // namespace zark::test
