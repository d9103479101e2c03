/*
 * Tests LoadGameDat, which reads a Game.dat and either shows problems in message boxes or passes
 * them to the error report handler. The fixture installs a handler that records each report's
 * first line with a flush marker. It writes files into a temporary folder with the shared data
 * file writer and captures standard error to see the boxes. The tests check when the missing-file
 * and version boxes appear, that the result is 0 or 1, and that a damaged file is reported but
 * left on disk as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/text_encoding.h"
#include "data/game_dat.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::DefaultGameDatContents;
using zark::test::GameDatContents;
using zark::test::WriteGameDat;

// Filled by the fixture's report handler; SetUp empties it so each test sees only its own reports.
std::vector<std::string> gGameDatReports;

// Message boxes of a headless run are written to standard error as
// "[caption] text" and answer at once.
class LoadGameDatTest : public testing::Test {
 protected:
  void SetUp() override {
    gGameDatReports.clear();
    SetErrorReportHandler([](std::string line1, std::string, std::string, bool flush) {
      gGameDatReports.push_back(line1 + (flush ? " +flush" : ""));
    });
    InitBasicInfoDefaults(info_);
    gLanguage = kLanguageEnglish;
  }
  void TearDown() override {
    SetErrorReportHandler(nullptr);
    // LoadGameDat sets the character set and language globals from the file, so they are put back
    // here for the next test.
    gCharacterSet = 1;
    gLanguage = kLanguageEnglish;
  }

  std::string Write(const GameDatContents& contents) {
    dir_.Write("Data/BasicData/Game.dat", zark::test::AsText(WriteGameDat(contents)));
    return dir_.Text() + "Data/BasicData/Game.dat";
  }

  // LoadGameDat with what it wrote to standard error.
  int Load(const std::string& path, int warn, std::string& boxes) {
    testing::internal::CaptureStderr();
    const int result = LoadGameDat(info_, path, warn);
    boxes = testing::internal::GetCapturedStderr();
    return result;
  }

  zark::test::TempDir dir_;
  BasicInfo info_;
};

TEST_F(LoadGameDatTest, AMissingFileIsShownOnlyWhenAskedTo) {
  const std::string path = dir_.Text() + "Data/BasicData/Game.dat";
  std::string boxes;
  // With warn 1 the missing file is shown as a Read Error box; with 0 nothing is shown, neither
  // case reaches the report handler, and the record's encoding stays unmarked.
  EXPECT_EQ(Load(path, 1, boxes), 0);
  EXPECT_EQ(boxes, "[Read Error] Cannot locate basic info data " + path +
                       ".\nThe following are possible reasons.\n* The file is missing.\n"
                       "* The version of the encrypted file and Game.exe are different.\n");
  EXPECT_EQ(Load(path, 0, boxes), 0);
  EXPECT_EQ(boxes, "");
  EXPECT_TRUE(gGameDatReports.empty());
  EXPECT_EQ(info_.utf8, -1);
}

TEST_F(LoadGameDatTest, NewerDataIsWarnedAboutAndStillRead) {
  GameDatContents contents = DefaultGameDatContents();
  // Value 18 at 410 is shown as 4.10, before the program's 3.99; later, 399 matches the program
  // and shows nothing.
  contents.values[18] = 410;
  contents.texts[0] = "Newer";
  contents.options[20] = 1;  // the file chooses English messages before the warning
  const std::string path = Write(contents);
  std::string boxes;
  EXPECT_EQ(Load(path, 1, boxes), 1);
  EXPECT_EQ(info_.texts[0], "Newer");
  const std::size_t data = boxes.find("4.10");
  const std::size_t program = boxes.find("3.99");
  EXPECT_EQ(boxes.rfind("[Error] ", 0), 0u) << boxes;
  ASSERT_NE(data, std::string::npos) << boxes;
  ASSERT_NE(program, std::string::npos) << boxes;
  EXPECT_LT(data, program);

  // The warning depends on warn, not on the result: the file is read and 1 returned either way.
  EXPECT_EQ(Load(path, 0, boxes), 1);
  EXPECT_EQ(boxes, "");
  contents.values[18] = 399;
  EXPECT_EQ(Load(Write(contents), 1, boxes), 1);
  EXPECT_EQ(boxes, "");
  EXPECT_TRUE(gGameDatReports.empty());
}

TEST_F(LoadGameDatTest, DamageIsReportedAndNothingIsRenamed) {
  GameDatContents contents = DefaultGameDatContents();
  contents.endByte = 0xC4;
  contents.values[18] = 500;
  contents.options[20] = 1;
  const std::string path = Write(contents);
  const std::string before = dir_.Read("Data/BasicData/Game.dat");
  std::string boxes;
  EXPECT_EQ(Load(path, 1, boxes), 0);
  // The version warning comes first, as the values are read before the end byte.
  EXPECT_NE(boxes.find("5.00"), std::string::npos) << boxes;
  EXPECT_EQ(gGameDatReports,
            std::vector<std::string>{"Basic info data Game.dat is corrupted. +flush"});
  // Unlike a damaged map, the damaged Game.dat stays under its own name with its bytes unchanged.
  EXPECT_EQ(dir_.Read("Data/BasicData/Game.dat"), before);

  gLanguage = kLanguageJapanese;
  gGameDatReports.clear();
  // A file too short for its header fails with the report from the Japanese catalogue, even with
  // warn 0, and is also left alone.
  dir_.Write("Data/BasicData/Game.dat", "short");
  EXPECT_EQ(Load(path, 0, boxes), 0);
  EXPECT_EQ(gGameDatReports,
            std::vector<std::string>{
                "基本情報データ Game.dat が破損しているか、この実行ファイルが古くて読み"
                "込めません +flush"});
  EXPECT_EQ(dir_.Read("Data/BasicData/Game.dat"), "short");
}

}  // namespace
