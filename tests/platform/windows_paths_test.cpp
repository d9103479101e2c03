#include "platform/files/windows_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/files/folder_name_cache.h"
#include "tests/support/temp_dir.h"

using zark::test::ScopedCurrentDir;
using zark::test::TempDir;

TEST(WindowsPaths, WildcardsMatchIgnoringAsciiCase) {
  struct Case {
    std::u16string name;
    std::u16string pattern;
    bool matches;
  } cases[] = {
      {u"Data.zark", u"*.zark", true},
      {u"DATA.ZARK", u"*.zark", true},
      {u"data.zarkx", u"*.zark", false},
      {u"a.b.ttf", u"*.TTF", true},
      {u"font.ttc", u"*.ttf", false},
      {u"x", u"*", true},
      {u"", u"*", true},
      {u"icon001.png", u"icon???.png", true},
      {u"icon01.png", u"icon???.png", false},
      {u"abcabd", u"*ab?", true},
      {u"\u00E9t\u00E9", u"\u00C9T\u00C9", false},  // only ASCII letters fold
      {u"Game.dat", u"game.DAT", true},
      {u"Game.dat", u"Game.da", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches)
        << std::string(c.name.begin(), c.name.end()) << " / "
        << std::string(c.pattern.begin(), c.pattern.end());
  }
}

TEST(WindowsPaths, ListingOrderIsCaseInsensitiveOrdinal) {
  std::vector<std::u16string> names = {u"b.zark",  u"_x.zark", u"A.zark",   u"a.zark",
                                       u"B2.zark", u"ab.zark", u"a_b.zark", u"1.zark"};
  std::sort(names.begin(), names.end(), IsListedBefore);
  // Upper-cased, "_" (0x5F) sorts after the letters; exact ties by code unit.
  const std::vector<std::u16string> expected = {u"1.zark",   u"A.zark", u"a.zark",  u"ab.zark",
                                                u"a_b.zark", u"b.zark", u"B2.zark", u"_x.zark"};
  EXPECT_EQ(names, expected);
}

TEST(WindowsPaths, ResolvesEveryComponentIgnoringCase) {
  TempDir dir;
  dir.Write("Data/BasicData/Game.dat", "x");
  ScopedCurrentDir inside(dir.Path());
  for (const char* path : {"Data/BasicData/Game.dat", "data\\basicdata\\game.dat",
                           "DATA/BASICDATA\\GAME.DAT", "./data//BasicDATA/game.Dat"}) {
    const std::optional<std::string> resolved = ResolveExistingPath(path);
    ASSERT_TRUE(resolved) << path;
    EXPECT_EQ(resolved->substr(resolved->size() - 23), "Data/BasicData/Game.dat") << path;
  }
  const std::string absolute = dir.Text() + "DATA\\basicdata\\GAME.dat";
  EXPECT_EQ(ResolveExistingPath(absolute), dir.Text() + "Data/BasicData/Game.dat");

  EXPECT_FALSE(ResolveExistingPath("data/basicdata/missing.dat"));
  EXPECT_FALSE(ResolveExistingPath("data/game.dat/x"));
  EXPECT_FALSE(ResolveExistingPath(""));
}

TEST(WindowsPaths, ExactNameWinsOverOtherCases) {
  TempDir dir;
  dir.Write("readme.txt", "lower");
  dir.Write("README.txt", "upper");
  ScopedCurrentDir inside(dir.Path());
  EXPECT_EQ(ResolveExistingPath("readme.txt"), "readme.txt");
  EXPECT_EQ(ResolveExistingPath("README.txt"), "README.txt");
  // Neither spelt so: the smallest in byte order, every time.
  EXPECT_EQ(ResolveExistingPath("ReadMe.TXT"), "README.txt");
}

TEST(WindowsPaths, CreationKeepsTheNewNameInAnExistingFolder) {
  TempDir dir;
  dir.Write("Save/Old.sav", "x");
  ScopedCurrentDir inside(dir.Path());
  EXPECT_EQ(ResolvePathForCreation("save\\New.sav"), "Save/New.sav");
  EXPECT_EQ(ResolvePathForCreation("SAVE/old.SAV"), "Save/Old.sav");
  EXPECT_EQ(ResolvePathForCreation("Fresh.txt"), "Fresh.txt");
  EXPECT_EQ(ResolvePathForCreation("save/"), "Save");
  EXPECT_FALSE(ResolvePathForCreation("Missing/New.sav"));
}

TEST(WindowsPaths, RememberedFolderNamesNeverGoStale) {
  TempDir dir;
  dir.Write("Pic/Face.png", "");
  ScopedCurrentDir inside(dir.Path());
  ForgetFolderNames();
  EXPECT_EQ(ResolveExistingPath("PIC/FACE.PNG"), "Pic/Face.png");

  // Renamed to another case, removed, added: every answer is the disk's.
  std::filesystem::rename(dir.Path() / "Pic/Face.png", dir.Path() / "Pic/FACE.png");
  EXPECT_EQ(ResolveExistingPath("pic/face.png"), "Pic/FACE.png");
  std::filesystem::remove(dir.Path() / "Pic/FACE.png");
  EXPECT_FALSE(ResolveExistingPath("pic/face.png"));
  dir.Write("Pic/face.PNG", "");
  EXPECT_EQ(ResolveExistingPath("PIC/Face.png"), "Pic/face.PNG");

  // The same relative folder under another current folder.
  TempDir other;
  other.Write("PIC/Other.png", "");
  ScopedCurrentDir moved(other.Path());
  EXPECT_FALSE(ResolveExistingPath("pic/face.png"));
  EXPECT_EQ(ResolveExistingPath("pic/other.PNG"), "PIC/Other.png");
}
