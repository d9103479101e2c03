#include "platform/files/file_replace.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

using zark::test::ScopedFileSizeLimit;
using zark::test::TempDir;

namespace {

std::set<std::string> NamesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace

TEST(FileReplace, CreatesAndReplacesWithoutLeavingTemporaryFiles) {
  TempDir dir;
  ASSERT_TRUE(ReplaceFileContents(dir.Text() + "Game.ini", "first"));
  EXPECT_EQ(dir.Read("Game.ini"), "first");
  ASSERT_TRUE(ReplaceFileContents(dir.Text() + "GAME.INI", "second\r\n"));  // another case
  EXPECT_EQ(dir.Read("Game.ini"), "second\r\n");
  ASSERT_TRUE(ReplaceFileContents(dir.Text() + "Game.ini", ""));
  EXPECT_EQ(dir.Read("Game.ini"), "");
  EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"Game.ini"});
}

TEST(FileReplace, KeepsThePermissionBitsOfTheOldFile) {
  TempDir dir;
  dir.Write("a.txt", "old");
  std::filesystem::permissions(dir.Path() / "a.txt", std::filesystem::perms(0640));
  ASSERT_TRUE(ReplaceFileContents(dir.Text() + "a.txt", "new"));
  struct stat info {};
  ASSERT_EQ(stat((dir.Path() / "a.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(FileReplace, FailuresLeaveTheOldFileWhole) {
  TempDir dir;
  const std::string old(200, 'o');
  dir.Write("a.txt", old);
  dir.Write("folder/inside", "");
  EXPECT_FALSE(ReplaceFileContents(dir.Text() + "missing/a.txt", "x"));
  EXPECT_FALSE(ReplaceFileContents(dir.Text() + "folder", "x"));
  {
    // The disk fills after 64 bytes of the new contents.
    ScopedFileSizeLimit full(64);
    EXPECT_FALSE(ReplaceFileContents(dir.Text() + "a.txt", std::string(500, 'n')));
  }
  EXPECT_EQ(dir.Read("a.txt"), old);
  EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"a.txt", "folder"}));
}

// A file the user made read-only is kept as it is, whoever runs the program;
// a link is written through and stays a link.
TEST(FileReplace, KeepsAReadOnlyFileAndWritesThroughALink) {
  TempDir dir;
  dir.Write("kept.sav", "old");
  std::filesystem::permissions(dir.Path() / "kept.sav", std::filesystem::perms(0444));
  EXPECT_FALSE(ReplaceFileContents(dir.Text() + "kept.sav", "new"));
  EXPECT_EQ(dir.Read("kept.sav"), "old");

  dir.Write("elsewhere/real.sav", "old");
  std::filesystem::create_symlink(dir.Path() / "elsewhere/real.sav", dir.Path() / "link.sav");
  ASSERT_TRUE(ReplaceFileContents(dir.Text() + "link.sav", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "link.sav"));
  EXPECT_EQ(dir.Read("elsewhere/real.sav"), "new");
  EXPECT_EQ(NamesIn(dir.Path() / "elsewhere"), std::set<std::string>{"real.sav"});
}

// A process killed part way through a write leaves its temporary file; the
// next write of the same file that succeeds takes away those of processes
// that are gone, and nothing else.
TEST(FileReplace, AWriteTakesAwayTheTemporaryFilesOfKilledWrites) {
  // A process that has ended: its number names no process now.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  const std::string alive = std::to_string(getppid());
  const std::string own = std::to_string(getpid());

  struct Case {
    std::string name;
    bool old;  // last written long before the write
    bool swept;
  };
  const Case cases[] = {
      {"a.sav.tmp-" + dead + "-3", true, true},
      {"a.sav.tmp-" + dead + "-4", false, false},  // it may be another write in progress
      {"a.sav.tmp-" + alive + "-0", true, false},
      {"a.sav.tmp-" + own + "-90", true, false},
      {"a.sav.tmp-" + dead + "-x", true, false},
      {"a.sav.tmp-" + dead, true, false},
      {"b.sav.tmp-" + dead + "-0", true, false},  // another file's
      {"a.sav.tmp-" + dead + "-5-", true, false},
  };
  for (const int round : {0, 1}) {
    SCOPED_TRACE(round == 0 ? "replaced whole" : "staged");
    TempDir dir;
    dir.Write("a.sav", "old");
    for (const Case& c : cases) {
      dir.Write(c.name, "cut");
      if (!c.old) continue;
      const auto at = std::filesystem::last_write_time(dir.Path() / c.name);
      std::filesystem::last_write_time(dir.Path() / c.name, at - std::chrono::minutes(5));
    }
    if (round == 0) {
      ASSERT_TRUE(ReplaceFileContents(dir.Text() + "a.sav", "new"));
    } else {
      StagedFile staged;
      ASSERT_TRUE(staged.Begin(dir.Text() + "a.sav"));
      ASSERT_TRUE(staged.Write("new", 3));
      ASSERT_TRUE(staged.Commit(true));
    }
    EXPECT_EQ(dir.Read("a.sav"), "new");
    for (const Case& c : cases) {
      EXPECT_EQ(std::filesystem::exists(dir.Path() / c.name), !c.swept) << c.name;
    }
  }
}
