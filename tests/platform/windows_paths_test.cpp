#include "platform/files/windows_paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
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

// Names a zip left in the game's code page (Shift-JIS bytes, not UTF-8) are
// found by the names the game gives them, in any case of their ASCII
// letters; a name that reads as it is wins over a converted one.
TEST(WindowsPaths, NamesLeftInTheGamesCodePageAreFound) {
  TempDir dir;
  const std::string folder = "\x89\xe6\x91\x9c";     // "画像" in code page 932
  dir.Write(folder + "/\x8c\xf8\x89\xca.PNG", "x");  // "効果.PNG"
  dir.Write("both/\x8c\xf8\x89\xca.png", "sjis");
  dir.Write("both/効果.png", "utf-8");
  ScopedCurrentDir inside(dir.Path());
  SetEntryNameCodePage(932);
  EXPECT_EQ(ResolveExistingPath("画像/効果.png"), folder + "/\x8c\xf8\x89\xca.PNG");
  EXPECT_EQ(ResolveExistingPath("画像\\効果.Png"), folder + "/\x8c\xf8\x89\xca.PNG");
  EXPECT_EQ(ResolveExistingPath("both/効果.PNG"), "both/効果.png");
  // In another game's code page the bytes name other characters.
  SetEntryNameCodePage(949);
  EXPECT_FALSE(ResolveExistingPath("画像/効果.png"));
  SetEntryNameCodePage(932);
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

// Windows drops the dots and spaces that end the last name of a path, so a
// game that names "a.png " or "log.txt." opens, and creates, "a.png" and
// "log.txt"; a folder's name keeps them. A name spelt so on disk is still
// found as it is.
TEST(WindowsPaths, DotsAndSpacesEndingANameAreDropped) {
  TempDir dir;
  dir.Write("Picture/Face.png", "x");
  dir.Write("Picture/odd. ", "exact");
  ScopedCurrentDir inside(dir.Path());
  EXPECT_EQ(ResolveExistingPath("Picture/Face.png "), "Picture/Face.png");
  EXPECT_EQ(ResolveExistingPath("picture\\face.PNG. . "), "Picture/Face.png");
  EXPECT_FALSE(ResolveExistingPath("Picture /Face.png"));
  EXPECT_EQ(ResolveExistingPath("Picture/odd. "), "Picture/odd. ");
  EXPECT_EQ(ResolveExistingPath("Picture/ODD. "), "Picture/odd. ");
  EXPECT_FALSE(ResolveExistingPath("Picture/Face.pn "));
  EXPECT_FALSE(ResolveExistingPath("Picture/ . "));
  EXPECT_EQ(ResolvePathForCreation("picture/New.txt. "), "Picture/New.txt");
  EXPECT_EQ(ResolvePathForCreation("Picture/face.png "), "Picture/Face.png");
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

namespace {

timespec ChangeTime(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_ctim;
}

// Returns once a change made now gets a later change time than `folder`
// has: a file system's times may step coarsely, and a change within the
// same step would leave the folder's time as it was.
void WaitForALaterChangeTime(const std::filesystem::path& folder) {
  const timespec folderTime = ChangeTime(folder);
  TempDir scratch;
  scratch.Write("probe", "");
  const std::filesystem::path probe = scratch.Path() / "probe";
  for (;;) {
    ASSERT_EQ(utimensat(AT_FDCWD, probe.c_str(), nullptr, 0), 0);
    const timespec now = ChangeTime(probe);
    if (now.tv_sec > folderTime.tv_sec ||
        (now.tv_sec == folderTime.tv_sec && now.tv_nsec > folderTime.tv_nsec)) {
      return;
    }
  }
}

// Folders count as settled as soon as they are read, for the length of a test.
class ScopedNoSettleTime {
 public:
  ScopedNoSettleTime() { SetFolderSettleTimeForTests({0, 0}); }
  ~ScopedNoSettleTime() { SetFolderSettleTimeForTests({2, 0}); }
};

}  // namespace

TEST(WindowsPaths, ARememberedMissingNameIsFoundOnceTheFolderChanges) {
  using Change = std::function<void(const TempDir&)>;
  struct Case {
    const char* what;
    Change change;
  } cases[] = {
      {"nothing", [](const TempDir&) {}},
      {"created as asked", [](const TempDir& dir) { dir.Write("Pic/new.png", ""); }},
      {"created in another case", [](const TempDir& dir) { dir.Write("Pic/NEW.png", ""); }},
      {"renamed into the name",
       [](const TempDir& dir) {
         std::filesystem::rename(dir.Path() / "Pic/Face.png", dir.Path() / "Pic/New.PNG");
       }},
      {"created, then the folder's times set back",
       [](const TempDir& dir) {
         const timespec times[2] = {{1, 0}, {1, 0}};
         dir.Write("Pic/New.png", "");
         ASSERT_EQ(utimensat(AT_FDCWD, (dir.Path() / "Pic").c_str(), times, 0), 0);
       }},
      {"a folder of that name made elsewhere takes its place",
       [](const TempDir& dir) {
         std::filesystem::rename(dir.Path() / "Pic", dir.Path() / "Old");
         dir.Write("Pic/nEw.png", "");
       }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("Pic/Face.png", "");
    ScopedCurrentDir inside(dir.Path());
    ScopedNoSettleTime settled;
    ForgetFolderNames();
    // The miss is remembered with the folder as it stands.
    EXPECT_FALSE(ResolveExistingPath("pic/new.png")) << c.what;
    WaitForALaterChangeTime(dir.Path() / "Pic");
    c.change(dir);
    const std::optional<std::string> remembered = ResolveExistingPath("pic/new.png");
    ForgetFolderNames();
    EXPECT_EQ(remembered, ResolveExistingPath("pic/new.png")) << c.what;
  }
}
