/*
 * Checks the handling of a damaged data file. RenameDamagedFile moves it aside under the first
 * free .broken name. HandleDamagedDataFile renames it, raises one report and asks for the program
 * to end. The fixture swaps in an endProgram service and a report handler that only record their
 * calls. A test can then see the report lines, the flush flag and the exit code without the
 * process ending, and TearDown empties both again.
 */
#include "data/damaged_data_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "data/data_file_scrambling.h"
#include "data/data_services.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::TempDir;

// One error report as the handler received it, including whether saves are to be flushed.
struct Report {
  std::string line1, line2, line3;
  bool flushSaves;
};
std::vector<Report> gDamagedFileReports;
// Codes passed to endProgram, in call order.
std::vector<int> gExitCodes;

// Records what the shell would be asked to do, and leaves the services empty
// again afterwards.
class DamagedDataFile : public testing::Test {
 protected:
  void SetUp() override {
    gDamagedFileReports.clear();
    gExitCodes.clear();
    DataServices services;
    services.endProgram = [](int code) { gExitCodes.push_back(code); };
    SetDataServices(services);
    SetErrorReportHandler([](std::string a, std::string b, std::string c, bool flush) {
      gDamagedFileReports.push_back({a, b, c, flush});
    });
  }
  void TearDown() override {
    SetDataServices({});
    SetErrorReportHandler(nullptr);
    gLanguage = kLanguageEnglish;
  }

  // Every file of the folder with its bytes.
  std::map<std::string, std::string> Files() const {
    // The whole folder as a map from name to bytes, so a test can prove that a failed rename
    // changed no file.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      const std::string name = entry.path().filename().string();
      files[name] = dir_.Read(name);
    }
    return files;
  }

  TempDir dir_;
};

TEST_F(DamagedDataFile, TakesTheFirstFreeNameAndKeepsOlderBrokenFiles) {
  struct Case {
    std::vector<std::string> taken;
    std::string expected;
  } cases[] = {
      {{}, "a.dat.broken"},
      {{"a.dat.broken"}, "a.dat.brokenx"},
      {{"a.dat.broken", "a.dat.brokenx"}, "a.dat.brokenxx"},
      // Taken in another letter case counts as taken, as on Windows.
      {{"A.DAT.BROKEN"}, "a.dat.brokenx"},
  };
  for (const Case& c : cases) {
    // Each case gets a new folder, so one case's taken names never reach the next; the suffix
    // grows by one x per taken name.
    TempDir dir;
    dir.Write("a.dat", "damaged");
    dir.Write("other.dat", "other");
    for (const std::string& name : c.taken) dir.Write(name, "older " + name);

    // The new full path is returned and the bytes move under it. The old name is gone and no other
    // file changes.
    EXPECT_EQ(RenameDamagedFile(dir.Text() + "a.dat"), dir.Text() + c.expected);
    EXPECT_EQ(dir.Read(c.expected), "damaged");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "a.dat"));
    for (const std::string& name : c.taken) EXPECT_EQ(dir.Read(name), "older " + name);
    EXPECT_EQ(dir.Read("other.dat"), "other");
  }
}

TEST_F(DamagedDataFile, GivesUpWhenNoRenameCanSucceed) {
  // Not on disk (served from an archive), and no name at all.
  EXPECT_EQ(RenameDamagedFile(dir_.Text() + "missing.dat"), "");
  EXPECT_EQ(RenameDamagedFile(""), "");
  // Every name it may try is taken: it stops instead of trying forever.
  dir_.Write("a.dat", "damaged");
  std::string name = "a.dat.broken";
  // Writes a.dat.broken, a.dat.brokenx and so on, one name per allowed attempt, so every name
  // RenameDamagedFile may try is taken.
  for (int i = 0; i < kDamagedFileRenameAttempts; ++i, name += 'x') dir_.Write(name, "older");
  const auto before = Files();
  // The empty string means no rename happened, and Files() shows the folder is unchanged.
  EXPECT_EQ(RenameDamagedFile(dir_.Text() + "a.dat"), "");
  EXPECT_EQ(Files(), before);
}

TEST_F(DamagedDataFile, ReportsWithTheOldNameThenEndsWithCodeOne) {
  dir_.Write("CommonEvent.dat", "damaged");
  gLanguage = kLanguageEnglish;
  // The report names the path as it was before the rename, leaves its second and third lines empty
  // and asks for saves to be flushed; endProgram gets code 1.
  HandleDamagedDataFile(dir_.Text() + "CommonEvent.dat");
  ASSERT_EQ(gDamagedFileReports.size(), 1u);
  EXPECT_EQ(gDamagedFileReports[0].line1,
            "The file " + dir_.Text() +
                "CommonEvent.dat may be corrupted or missing. The file has "
                "been renamed.");
  EXPECT_EQ(gDamagedFileReports[0].line2, "");
  EXPECT_EQ(gDamagedFileReports[0].line3, "");
  EXPECT_TRUE(gDamagedFileReports[0].flushSaves);
  EXPECT_THAT(gExitCodes, testing::ElementsAre(1));
  EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"CommonEvent.dat.broken", "damaged"}}));

  gLanguage = kLanguageJapanese;
  // x.dat is not on disk, yet the report is still raised, in the language gLanguage selects.
  HandleDamagedDataFile("x.dat");
  EXPECT_EQ(
      gDamagedFileReports.back().line1,
      "ファイル x.dat が改竄されたか、破損している可能性があります。\nファイル名を変更しました。");
}

TEST_F(DamagedDataFile, AFailedCheckGoesThroughTheDamagedFileHandling) {
  dir_.Write("a.dat", "damaged");
  std::vector<std::uint8_t> bytes = {1, 2, 3};
  std::uint8_t check = 6;
  // With these arguments a check byte of 6 passes without a report. A check byte of 7 fails and
  // goes through the same rename, report and exit as HandleDamagedDataFile.
  EXPECT_TRUE(DescrambleDataFile(bytes, 0, 3, {}, 1, &check, dir_.Text() + "a.dat"));
  EXPECT_TRUE(gDamagedFileReports.empty());
  check = 7;
  EXPECT_FALSE(DescrambleDataFile(bytes, 0, 3, {}, 1, &check, dir_.Text() + "a.dat"));
  EXPECT_EQ(gDamagedFileReports.size(), 1u);
  EXPECT_THAT(gExitCodes, testing::ElementsAre(1));
  EXPECT_EQ(dir_.Read("a.dat.broken"), "damaged");
}

TEST_F(DamagedDataFile, WithoutServicesNothingIsReportedOrEnded) {
  // With the services and the handler emptied there is nothing to call, yet the damaged file is
  // still renamed.
  SetDataServices({});
  SetErrorReportHandler(nullptr);
  dir_.Write("a.dat", "damaged");
  HandleDamagedDataFile(dir_.Text() + "a.dat");
  EXPECT_TRUE(gDamagedFileReports.empty());
  EXPECT_TRUE(gExitCodes.empty());
  EXPECT_EQ(dir_.Read("a.dat.broken"), "damaged");
}

}  // namespace
