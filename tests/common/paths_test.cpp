#include "common/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "common/text_encoding.h"
#include "tests/support/game_data_list_writer.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

using zark::test::BuildGameDataList;
using zark::test::GameDataListSpec;
using zark::test::PathsBelow;
using zark::test::ScopedCurrentDir;
using zark::test::ScopedProgramFolder;
using zark::test::TempDir;

namespace {

namespace fs = std::filesystem;

TEST(Paths, ProgramFolderIsTheFolderAtStart) {
  const std::string atStart = ProgramFolder();
  ASSERT_FALSE(atStart.empty());
  EXPECT_EQ(atStart.back(), '/');
  TempDir dir;
  {
    ScopedCurrentDir elsewhere(dir.Path());
    EXPECT_EQ(ProgramFolder(), atStart);  // later moves of the current folder do not count
  }
  {
    ScopedProgramFolder hook(dir.Path().string());
    EXPECT_EQ(ProgramFolder(), dir.Text());
    EXPECT_EQ(ProgramFolderWide(), Utf8ToWide(dir.Text()));
  }
}

TEST(Paths, EventPathCheck) {
  TempDir dir;
  ScopedProgramFolder game(dir.Text());
  struct Case {
    const char* path;
    bool safe;
  } cases[] = {
      {"Save/SaveData01.sav", true},
      {"Data\\BasicData\\Game.dat", true},
      {"", true},
      {"..abc/x.txt", true},
      {"x.", true},
      {"a.b/c", true},
      {"Save/", true},
      {"//server/share/x", false},
      {"\\\\server\\share\\x", false},
      {"/etc/passwd", false},  // the root of the disk
      {"\\etc\\passwd", false},
      {"../x", false},
      {"..\\x", false},
      {"a/../../x", false},
      {"x..", false},  // ".." after the first character
      {"a..b", false},
      {"C:/x.txt", false},
      {"a:b", false},
      {"%APPDATA%/x", false},
      {"%", false},
      {"./x", false},
      {".\\x", false},
      {"a/./b", false},
      {"a/.\\b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeRelativePath(0, c.path), c.safe) << c.path;
    EXPECT_EQ(IsSafeRelativePath(1, c.path), c.safe) << c.path << " (strict)";
  }
  // ".." names no file that can be written, but as a folder it is the parent.
  EXPECT_TRUE(IsSafeRelativePath(0, ".."));
  EXPECT_FALSE(IsSafeRelativePath(1, ".."));
}

// A link inside the game folder may be used only while it leads to a place
// inside the folder.
TEST(Paths, EventPathCheckFollowsSymbolicLinks) {
  TempDir dir;
  dir.Write("game/Save/x.sav", "");
  dir.Write("outside/x.txt", "");
  fs::create_directory_symlink(dir.Path() / "outside", dir.Path() / "game/Pictures");
  fs::create_directory_symlink("Save", dir.Path() / "game/Saves");
  fs::create_symlink(dir.Path() / "outside/new.txt", dir.Path() / "game/log.txt");
  ScopedProgramFolder game((dir.Path() / "game").string());
  for (const int strict : {0, 1}) {
    EXPECT_FALSE(IsSafeRelativePath(strict, "Pictures/x.txt"));
    EXPECT_FALSE(IsSafeRelativePath(strict, "pictures\\new.png"));
    EXPECT_FALSE(IsSafeRelativePath(strict, "log.txt"));  // dangling, would be created outside
    EXPECT_TRUE(IsSafeRelativePath(strict, "Saves/x.sav"));
    EXPECT_TRUE(IsSafeRelativePath(strict, "Save/x.sav"));
  }
}

// A data folder that is itself a link is the player's arrangement: the
// folder and what lies below it pass, in any form the games name them, while
// a link inside it that leads out of it is refused.
TEST(Paths, BelowALinkedDataFolder) {
  TempDir dir;
  dir.Write("share/Data/Font.ttf", "");
  dir.Write("outside/x.ttf", "");
  fs::create_directories(dir.Path() / "game");
  fs::create_directory_symlink(dir.Path() / "share/Data", dir.Path() / "game/Data");
  fs::create_directory_symlink(dir.Path() / "outside", dir.Path() / "game/Other");
  fs::create_symlink(dir.Path() / "outside/x.ttf", dir.Path() / "share/Data/out.ttf");
  ScopedProgramFolder game((dir.Path() / "game").string());
  const struct {
    const char* path;
    bool inside;
  } cases[] = {
      {"Data/Font.ttf", true}, {"data\\FONT.TTF", true}, {"Data/new.txt", true},
      {"Data/", true},         {"Data", true},           {"DATA\\", true},
      {"Data/out.ttf", false}, {"Other/x.ttf", false},   {"Datax/y", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinksStayInGameFolder(c.path), c.inside) << c.path;
    EXPECT_EQ(IsSafeRelativePath(0, c.path), c.inside) << c.path;
  }
}

// Names below the data folder: "../" once reaches the game folder, never
// beyond it, and links out of the game folder are refused there too.
TEST(Paths, DataFileNameCheck) {
  TempDir dir;
  dir.Write("game/Data/Picture/a.png", "");
  dir.Write("game/shot.png", "");
  dir.Write("outside/x.png", "");
  fs::create_directory_symlink(dir.Path() / "outside", dir.Path() / "game/Data/Out");
  fs::create_symlink(dir.Path() / "outside/x.png", dir.Path() / "game/Data/x.png");
  ScopedProgramFolder game((dir.Path() / "game").string());
  const struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"Picture/a.png", true},
      {"picture\\A.PNG", true},
      {"../shot.png", true},
      {"..\\shot.png", true},
      {"/abs.png", true},
      {"\\abs.png", true},
      {"../../outside/x.png", false},
      {"..\\..\\outside\\x.png", false},
      {"Picture/../../x.png", false},
      {"C:\\x.png", false},
      {"Out/x.png", false},
      {"out\\X.PNG", false},
      {"x.png", false},
      {"./x.png", false},
      {"Picture/.../x.png", false},
      {"../Data:x.png", false},
      // "%" and dots inside a name are the file's own.
      {"%TEMP%/x.png", true},
      {"Picture/50%.png", true},
      {"Picture/wait...png", true},
      {"Picture/a..b.png", true},
      {"../a..b.png", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeDataFileName(c.name), c.safe) << c.name;
  EXPECT_FALSE(IsSafeDataFileName(std::string(5000, 'a') + "/../../x"));
}

TEST(Paths, MovieFileNames) {
  for (const char* name : {"a.MP4", "b.Ogv", "c.avi", ".avi", "Movie/d.mPg"}) {
    EXPECT_TRUE(IsMovieFileName(name)) << name;
  }
  for (const char* name : {"x.mpeg", "avi", "", "a.mp3", "a.avi.png"}) {
    EXPECT_FALSE(IsMovieFileName(name)) << name;
  }
}

TEST(Paths, CreateSubfolders) {
  TempDir dir;
  // It leaves the current folder at the base: the tests after this one run
  // where they started, not in a removed folder.
  ScopedCurrentDir back(dir.Path());
  dir.Write("up/game/keep", "");
  const fs::path game = dir.Path() / "up/game";
  const std::string base = game.string() + "/";
  EXPECT_EQ(CreateSubfolders("a\\b/c.txt", base), "c.txt");
  EXPECT_TRUE(fs::is_directory(game / "a/b"));
  EXPECT_EQ(fs::current_path(), game);  // left at the base

  EXPECT_EQ(CreateSubfolders("c.txt", base), "c.txt");
  EXPECT_EQ(CreateSubfolders("A/B/d.txt", base), "d.txt");  // existing, in another case
  EXPECT_EQ(PathsBelow(game), (std::set<std::string>{"keep", "a", "a/b"}));

  // ".." is taken out, so nothing is made above the base.
  EXPECT_EQ(CreateSubfolders("../../x/y.txt", base), "y.txt");
  EXPECT_TRUE(fs::is_directory(game / "x"));
  EXPECT_EQ(PathsBelow(dir.Path()),
            (std::set<std::string>{"up", "up/game", "up/game/keep", "up/game/a", "up/game/a/b",
                                   "up/game/x"}));
}

TEST(Paths, MoveFolderMovesContentsAndReplacesFiles) {
  TempDir dir;
  dir.Write("src/a.txt", "new a");
  dir.Write("src/Sub/b.txt", "b");
  dir.Write("src/Sub/Deeper/c.txt", "c");
  dir.Write("src/.hidden", "h");
  dir.Write("src/.dotfolder/d.txt", "d");
  dir.Write("dst/A.TXT", "old a");
  dir.Write("dst/other.txt", "other");
  const std::string src = dir.Text() + "src";
  const std::string dst = dir.Text() + "dst/";
  EXPECT_EQ(MoveFolder(src.c_str(), dst.c_str()), 1);
  EXPECT_EQ(dir.Read("dst/A.TXT"), "new a");  // the existing file, whatever its case
  EXPECT_EQ(dir.Read("dst/Sub/b.txt"), "b");
  EXPECT_EQ(dir.Read("dst/Sub/Deeper/c.txt"), "c");
  EXPECT_EQ(dir.Read("dst/other.txt"), "other");
  EXPECT_EQ(PathsBelow(dir.Path() / "src"),
            (std::set<std::string>{".hidden", ".dotfolder", ".dotfolder/d.txt"}));
  EXPECT_EQ(PathsBelow(dir.Path() / "dst"),
            (std::set<std::string>{"A.TXT", "other.txt", "Sub", "Sub/b.txt", "Sub/Deeper",
                                   "Sub/Deeper/c.txt"}));
}

TEST(Paths, MoveFolderRefusals) {
  TempDir dir;
  dir.Write("src/a.txt", "a");
  dir.Write("outside/keep.txt", "keep");
  const std::string src = dir.Text() + "src/";
  const std::set<std::string> before = PathsBelow(dir.Path());

  EXPECT_EQ(MoveFolder(src.c_str(), (dir.Text() + "SRC").c_str()), 0);  // the same folder
  EXPECT_EQ(MoveFolder(src.c_str(), (dir.Text() + "src\\").c_str()), 0);
  EXPECT_EQ(MoveFolder(src.c_str(), (dir.Text() + "src//").c_str()), 0);  // found on copying
  EXPECT_EQ(MoveFolder((dir.Text() + "missing").c_str(), (dir.Text() + "dst").c_str()), 0);
  EXPECT_EQ(MoveFolder(nullptr, src.c_str()), 0);
  EXPECT_EQ(MoveFolder(src.c_str(), nullptr), 0);
  EXPECT_EQ(PathsBelow(dir.Path()), before);

  // A link to a folder outside is not entered: moving it would empty that folder.
  fs::create_directory_symlink(dir.Path() / "outside", dir.Path() / "src/link");
  EXPECT_EQ(MoveFolder(src.c_str(), (dir.Text() + "dst").c_str()), 1);
  EXPECT_EQ(dir.Read("outside/keep.txt"), "keep");
  EXPECT_EQ(dir.Read("dst/a.txt"), "a");
}

TEST(Paths, MoveFolderStopsAtTheFirstFailure) {
  TempDir dir;
  dir.Write("src/a.txt", "a");
  dir.Write("src/b.txt", "b");
  dir.Write("dst/b.txt/inside", "");  // a folder where the file should go
  const std::string src = dir.Text() + "src";
  EXPECT_EQ(MoveFolder(src.c_str(), (dir.Text() + "dst").c_str()), 0);
  EXPECT_EQ(dir.Read("src/b.txt"), "b");  // not deleted
  EXPECT_EQ(dir.Read("dst/a.txt"), "a");  // moved before the failure, stays moved
  EXPECT_FALSE(fs::exists(dir.Path() / "src/a.txt"));
}

class GameDataList : public ::testing::Test {
 protected:
  GameDataList() : program_(dir_.Text()) {}
  ~GameDataList() override { gDataFolder = "Data/"; }

  void Place(const std::string& name, const GameDataListSpec& spec) const {
    dir_.Write(name, BuildGameDataList(spec));
  }

  TempDir dir_;
  ScopedProgramFolder program_;
};

TEST_F(GameDataList, TheFirstFileFoundWins) {
  Place("List.zark", {.extension = 0, .seed = 9, .key = "second"});
  Place("Game.data", {.extension = 3, .seed = 200, .key = "the key text"});
  Place("Game.resource", {.extension = 1, .key = "later extension"});
  std::string extension = ".zark";
  EXPECT_EQ(FindGameDataList(-1, extension), "the key text");
  EXPECT_EQ(extension, ".bin");
}

TEST_F(GameDataList, KeyTextsAndExtensions) {
  struct Case {
    GameDataListSpec spec;
    std::string key;
    std::string extension;
  } cases[] = {
      {{.extension = 7, .seed = 255, .key = "k"}, "k", ".resource"},
      {{.extension = 5, .key = std::string(127, 'x')}, std::string(127, 'x'), ".content"},
      {{.extension = 2, .key = ""}, "", ".pak"},  // no key, but the extension counts
      {{.extension = 4, .key = std::string("ab\0cd", 5)}, "ab", ".assets"},
      {{.extension = 6, .key = "long file", .size = kGameDataListSize + 100}, "long file", ".res"},
  };
  for (const Case& c : cases) {
    Place("BasicData2.bin", c.spec);
    std::string extension = ".zark";
    EXPECT_EQ(FindGameDataList(-1, extension), c.key) << c.key;
    EXPECT_EQ(extension, c.extension) << c.key;
  }
}

TEST_F(GameDataList, DamagedFilesChangeNothing) {
  const GameDataListSpec damaged[] = {
      {.extension = 1, .key = "k", .marker = kGameDataListMarker ^ 1},
      {.extension = 1, .key = "k", .size = kGameDataListSize - 1},
      {.extension = 1, .key = "k", .size = 0},
      {.extension = 8, .key = "k"},
      {.extension = 1, .key = "k", .keyLength = 128},
  };
  for (const GameDataListSpec& spec : damaged) {
    Place("Data2.pak", spec);
    std::string extension = ".mine";
    EXPECT_EQ(FindGameDataList(-1, extension), "");
    EXPECT_EQ(extension, ".mine");
  }
}

TEST_F(GameDataList, PlacesAndTheDataFolder) {
  std::string extension = ".zark";
  EXPECT_EQ(FindGameDataList(-1, extension), "");  // no file at all
  EXPECT_EQ(extension, ".zark");

  Place("Data/GameFile.assets", {.extension = 1, .key = "in data"});
  EXPECT_EQ(FindGameDataList(-1, extension), "");  // not beside the program
  EXPECT_EQ(FindGameDataList(1, extension), "");   // no such place
  EXPECT_EQ(FindGameDataList(0, extension), "in data");
  EXPECT_EQ(extension, ".data");

  gDataFolder = "Game2/";
  Place("game2/list.PAK", {.extension = 2, .key = "in game2"});  // names in any case
  EXPECT_EQ(FindGameDataList(0, extension), "in game2");
  EXPECT_EQ(extension, ".pak");
}

}  // namespace
