#include "platform/files/missing_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/text/utf.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::TempDir;

class MissingPathsTest : public ::testing::Test {
 protected:
  void TearDown() override { ForgetMissingPaths(); }

  std::u16string Full(std::string_view relative) const {
    return Utf8ToUtf16(dir_.Text() + std::string(relative));
  }

  // Remembers the path, then checks that it stays missing until `change`
  // runs and is forgotten after it.
  void ExpectForgottenAfter(std::string_view relative, const std::function<void()>& change) {
    const std::u16string path = Full(relative);
    RememberMissingPath(path);
    RefreshMissingPaths();
    ASSERT_TRUE(IsKnownMissingPath(path)) << relative;
    change();
    // Nothing is taken in before the refresh.
    RefreshMissingPaths();
    EXPECT_FALSE(IsKnownMissingPath(path)) << relative;
  }

  TempDir dir_;
};

TEST_F(MissingPathsTest, ExistingPathsAreNeverRemembered) {
  dir_.Write("Data.zark", "x");
  RememberMissingPath(Full("Data.zark"));
  RememberMissingPath(Full("data.ZARK"));  // found whatever its case
  RefreshMissingPaths();
  EXPECT_FALSE(IsKnownMissingPath(Full("Data.zark")));
  EXPECT_FALSE(IsKnownMissingPath(Full("data.ZARK")));
  EXPECT_FALSE(IsKnownMissingPath(Full("Never.zark")));  // never asked about
}

TEST_F(MissingPathsTest, AnythingThatCanMakeThePathAppearForgetsIt) {
  const std::filesystem::path root = dir_.Path();
  ExpectForgottenAfter("Data.zark", [&] { dir_.Write("DATA.zark", "x"); });
  ExpectForgottenAfter("Sub/Deeper/Pic.zark",
                       [&] { std::filesystem::create_directories(root / "sub"); });
  ExpectForgottenAfter("Moved/Data.zark", [&] {
    dir_.Write("Elsewhere/Data.zark", "x");
    std::filesystem::rename(root / "Elsewhere", root / "Moved");
  });
  // A folder on the way replaced by another that holds the name.
  std::filesystem::create_directories(root / "Game");
  ExpectForgottenAfter("Game/Data.zark", [&] {
    dir_.Write("Other/Data.zark", "x");
    std::filesystem::rename(root / "Game", root / "Old");
    std::filesystem::rename(root / "Other", root / "Game");
  });
}

// The way to a remembered path is open: changes of attributes on it, the
// deepest folder's included, change nothing.
TEST_F(MissingPathsTest, AttributesOnTheWayChangeNothing) {
  const std::filesystem::path root = dir_.Path();
  std::filesystem::create_directories(root / "Sub" / "Deeper");
  const std::u16string path = Full("Sub/Deeper/Pic.zark");
  RememberMissingPath(path);
  for (const std::filesystem::path& folder : {root, root / "Sub", root / "Sub" / "Deeper"}) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  }
  RefreshMissingPaths();
  EXPECT_TRUE(IsKnownMissingPath(path));
}

TEST_F(MissingPathsTest, OtherNamesInTheFolderChangeNothing) {
  const std::u16string path = Full("Data.zark");
  RememberMissingPath(path);
  dir_.Write("Data.zark.tmp", "x");
  dir_.Write("Other.zark", "x");
  std::filesystem::create_directories(dir_.Path() / "Data");
  RefreshMissingPaths();
  EXPECT_TRUE(IsKnownMissingPath(path));
  ForgetMissingPaths();
  EXPECT_FALSE(IsKnownMissingPath(path));
}

}  // namespace
