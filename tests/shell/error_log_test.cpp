#include "shell/error_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalogue/message_catalogue.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::ScopedCurrentDir;
using zark::test::TempDir;

// The log lies in the current folder, as start-up keeps it at the game folder.
class ErrorLogTest : public testing::Test {
 protected:
  void SetUp() override { gLanguage = kLanguageJapanese; }
  void TearDown() override { gLanguage = kLanguageEnglish; }

  std::string Log() const { return dir_.Read(kErrorLogFileName); }

  TempDir dir_;
  ScopedCurrentDir here_{dir_.Path()};
};

TEST_F(ErrorLogTest, EachLineEndsInCrCrLfAndLineFeedsInsideBecomeCrLf) {
  AppendErrorLog("データ");
  AppendErrorLog("");
  AppendErrorLog("one\ntwo\r\n");
  EXPECT_EQ(Log(), "データ\r\r\n\r\r\none\r\ntwo\r\r\n\r\r\n");
}

TEST_F(ErrorLogTest, DeleteRemovesTheLogAndAMissingLogIsNoError) {
  AppendErrorLog("x");
  DeleteErrorLog();
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / kErrorLogFileName));
  DeleteErrorLog();
  AppendErrorLog("y");
  EXPECT_EQ(Log(), "y\r\r\n");
}

TEST_F(ErrorLogTest, ALogThatCannotBeAppendedToIsMadeAnew) {
  // A link into a folder that does not exist: appending through it fails,
  // the link can be deleted and a plain file made in its place.
  std::filesystem::create_symlink(dir_.Path() / "gone" / "log.txt",
                                  dir_.Path() / kErrorLogFileName);
  AppendErrorLog("after");
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.Path() / kErrorLogFileName));
  EXPECT_EQ(Log(), "after\r\r\n");
}

TEST_F(ErrorLogTest, ALogThatCannotBeMadeDropsTheLine) {
  std::filesystem::create_directory(dir_.Path() / kErrorLogFileName);
  AppendErrorLog("lost");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() / kErrorLogFileName));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path() / kErrorLogFileName));
}

TEST_F(ErrorLogTest, ShowWriteErrorReplacesTheFileInTextModeUpToTheFirstZero) {
  dir_.Write("DebugLog.txt", "older and longer contents");
  const std::string text("a\nb\r\n\0hidden", 12);
  EXPECT_TRUE(ShowWriteError(text, dir_.Text() + "DebugLog.txt"));
  EXPECT_EQ(dir_.Read("DebugLog.txt"), "a\r\nb\r\r\n");
}

TEST_F(ErrorLogTest, ShowWriteErrorShowsTheBoxWhenTheFileCannotBeWritten) {
  const std::string missing = dir_.Text() + "no folder/DebugLog.txt";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ShowWriteError("text", missing));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[書き込みエラー] " + missing +
                "に書き込めませんでした。\nアクセス権限などをご確認下さい。\n");

  // A disk that fills up while writing is a failure too, not a saved file.
  // (The limit holds for the captured standard error as well; the box's
  // text stays below it.)
  gLanguage = kLanguageEnglish;
  testing::internal::CaptureStderr();
  {
    zark::test::ScopedFileSizeLimit limit(1024);
    EXPECT_FALSE(ShowWriteError(std::string(64 * 1024, 'x'), dir_.Text() + "full.txt"));
  }
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[Writing Error] Unable to write to "),
            std::string::npos);
}

}  // namespace
