#include "platform/files/symbolic_links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

using zark::test::TempDir;

namespace {

namespace fs = std::filesystem;

// game/ with Save/ inside it, and outside/ beside it.
class SymbolicLinks : public ::testing::Test {
 protected:
  SymbolicLinks() {
    dir_.Write("game/Save/SaveData01.sav", "save");
    dir_.Write("outside/secret.txt", "secret");
    game_ = dir_.Path() / "game";
    const fs::path outside = dir_.Path() / "outside";
    fs::create_directory_symlink(outside, game_ / "Out");
    fs::create_directory_symlink("..", game_ / "up");
    fs::create_directory_symlink("Save", game_ / "in");
    fs::create_directory_symlink(".", game_ / "self");
    fs::create_symlink(outside / "missing.txt", game_ / "dangling");
    fs::create_symlink("loop", game_ / "loop");
    fs::create_directory_symlink("../..", game_ / "Save/deep");
    fs::create_directory_symlink("Out", game_ / "chain");
    fs::create_symlink("../Save/SaveData01.sav", game_ / "Save/same");
    fs::create_directory_symlink(game_ / "Save", outside / "back");
  }

  std::string Game() const { return game_.string(); }

  TempDir dir_;
  fs::path game_;
};

TEST_F(SymbolicLinks, LinksLeadingOutTheFolderAreFound) {
  struct Case {
    const char* path;
    bool leadsOutside;
  } cases[] = {
      {"", false},
      {"Save/SaveData01.sav", false},
      {"Save\\SaveData02.sav", false},  // not there yet
      {"missing/Out/x", false},         // the walk ends at the missing entry
      {"in/SaveData01.sav", false},
      {"IN/x.txt", false},
      {"self/Save/x", false},
      {"Save/same", false},
      {"Out", true},
      {"Out/secret.txt", true},
      {"out\\x.txt", true},  // found in another letter case, as a file call would
      {"chain/x", true},     // a link to a link that leads out
      {"up/game/Save/x", true},
      {"Save/deep/x", true},
      {"dangling", true},  // writing through it would create the target outside
      {"loop", true},
      {"Out/back/x", true},  // out and back in: the first link already left
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasLinkLeadingOutside(Game(), c.path), c.leadsOutside) << c.path;
  }
}

TEST_F(SymbolicLinks, TheFolderMayItselfBeReachedThroughALink) {
  const fs::path alias = dir_.Path() / "alias";
  fs::create_directory_symlink(game_, alias);
  EXPECT_FALSE(HasLinkLeadingOutside(alias.string() + "/", "in/x"));
  EXPECT_TRUE(HasLinkLeadingOutside(alias.string(), "Out/x"));
  EXPECT_TRUE(HasLinkLeadingOutside((dir_.Path() / "nowhere").string(), "x"));
}

TEST_F(SymbolicLinks, IsSymbolicLink) {
  EXPECT_TRUE(IsSymbolicLink(Game() + "/in"));
  EXPECT_TRUE(IsSymbolicLink(Game() + "/IN/"));
  EXPECT_TRUE(IsSymbolicLink(Game() + "/dangling"));
  EXPECT_TRUE(IsSymbolicLink(Game() + "/DANGLING"));
  EXPECT_FALSE(IsSymbolicLink(Game() + "/Save"));
  EXPECT_FALSE(IsSymbolicLink(Game() + "/Save/SaveData01.sav"));
  EXPECT_FALSE(IsSymbolicLink(Game() + "/missing"));
}

}  // namespace
