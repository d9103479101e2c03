/*
 * The tests check how LocateGameData decides where a game's data comes from. The whole-data
 * archive beside the data folder is probed first, and an answer of 0 sends the search on to the
 * archives inside the folder. Each case uses a probe that answers by path and records every path
 * asked, so a test can tell what was examined. The fixture makes a temporary game folder the
 * current directory and sets the language to Japanese, so stop messages compare as Japanese text.
 */
#include "shell/data_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/text_encoding.h"
#include "data/archive_probe.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::ScopedCurrentDir;
using zark::test::TempDir;

class DataLocationTest : public ::testing::Test {
 protected:
  // Messages follow gLanguage; TearDown puts English back for other tests.
  void SetUp() override { gLanguage = kLanguageJapanese; }
  void TearDown() override { gLanguage = kLanguageEnglish; }

  // A probe that answers by name: the whole-data archive by `whole`, the
  // archives of the data folder by the table; anything else -1.
  ArchiveProbe Probe(int whole, std::map<std::string, int> kinds = {}) {
    // The lambda holds its own copy of the table and `this`, so it must not outlive the fixture
    // whose probed_ it fills.
    return [this, whole, kinds](std::string_view path) {
      probed_.emplace_back(path);
      if (path == WholeDataArchivePath(dir_.Text(), "Data/", ".zark")) return whole;
      const auto found = kinds.find(std::string(path));
      return found != kinds.end() ? found->second : -1;
    };
  }

  DataLocation Locate(const ArchiveProbe& probe) {
    std::string extension = ".zark";
    return LocateGameData(dir_.Text(), "Data/", extension, probe);
  }

  TempDir dir_;
  // Members are built in declaration order, so dir_ exists before inGameFolder_ enters it;
  // swapping the two would enter a folder not yet made.
  ScopedCurrentDir inGameFolder_{dir_.Path()};
  std::vector<std::string> probed_;
};

TEST_F(DataLocationTest, WholeDataArchivePathDropsTheFolderSlash) {
  EXPECT_EQ(WholeDataArchivePath("/g/", "Data/", ".zark"), "/g/Data.zark");
  EXPECT_EQ(WholeDataArchivePath("/g/", "Game2/", ".zark"), "/g/Game2.zark");
  // The folder "/" loses its only character, leaving just the extension.
  EXPECT_EQ(WholeDataArchivePath("/g/", "/", ".zark"), "/g/.zark");
}

TEST_F(DataLocationTest, NoDataStopsWithTheFolderMessage) {
  // The real probe on an empty game folder, which has neither an archive nor a Data folder.
  const DataLocation location = Locate(ProbeArchiveKind);
  EXPECT_TRUE(location.stop);
  EXPECT_EQ(location.message,
            u"以下のゲームデータのフォルダが見つかりませんでした、起動を中止します。\r\n\r\n " +
                Utf8ToWide(dir_.Text() + "Data/"));

  gLanguage = kLanguageEnglish;
  const DataLocation english = Locate(ProbeArchiveKind);
  EXPECT_NE(english.message.find(u"could not be found"), std::u16string::npos);
  EXPECT_NE(english.message.find(Utf8ToWide(dir_.Text() + "Data/")), std::u16string::npos);
}

TEST_F(DataLocationTest, WholeDataArchiveDecides) {
  const std::u16string archive = Utf8ToWide(dir_.Text() + "Data.zark");
  const struct {
    int probe;
    bool stop;
    int kind;
    std::u16string messageStart;
  } cases[] = {
      {10, false, 10, u""},
      {11, false, 11, u""},
      {12, false, 12, u""},
      {-3, true, 0, u"以下のゲームデータの読み込みに失敗しました。"},
      {9, true, 0, u"以下のゲームデータが古すぎるバージョンで"},
      {-2, true, 0, u"以下のゲームデータが古すぎるバージョンで"},
  };
  for (const auto& c : cases) {
    probed_.clear();
    const DataLocation location = Locate(Probe(c.probe));
    EXPECT_EQ(location.stop, c.stop) << c.probe;
    EXPECT_EQ(location.kind, c.kind) << c.probe;
    EXPECT_TRUE(location.message.starts_with(c.messageStart)) << c.probe;
    if (c.stop) {
      // Each stop message ends with a space and the archive's full path.
      EXPECT_TRUE(location.message.ends_with(u" " + archive)) << c.probe;
    }
    // The data folder is not examined at all.
    EXPECT_EQ(probed_.size(), 1u) << c.probe;
  }
}

TEST_F(DataLocationTest, DataFolderArchivesMustShareOneKind) {
  for (const char* name : {"b.zark", "A.zark", "c.zark", "notes.txt"}) {
    dir_.Write(std::string("Data/") + name, "x");
  }
  // A directory carrying the extension and a file without it are there to be passed over, as the
  // check on probed_ below shows.
  std::filesystem::create_directories(dir_.Path() / "Data" / "folder.zark");
  struct Case {
    std::map<std::string, int> kinds;
    bool stop;
    int kind;
    std::u16string message;
  };
  // Negative answers do not split the kinds: the first case settles on 11 despite c's -2. A 9 or
  // -3 stops at the first such archive in listing order, naming it.
  const Case cases[] = {
      {{{"A.zark", 11}, {"b.zark", 11}, {"c.zark", -2}}, false, 11, u""},
      {{{"A.zark", -2}, {"b.zark", 0}, {"c.zark", -1}}, false, 0, u""},
      // Listing order is A, b, c whatever the case: the first archive and
      // the first of another kind are named.
      {{{"A.zark", 12}, {"b.zark", 12}, {"c.zark", 10}},
       true,
       0,
       u"以下の2つの暗号化データの種類が異なります。\r\n暗号化のバージョンが統一されていなければデ"
       u"ータを読み込むことはできません。\r\n起動を中断します。\r\n\r\n "
       u"A.zark\r\n\r\n c.zark"},
      {{{"A.zark", 10}, {"b.zark", 9}},
       true,
       0,
       u"以下の暗号化データは、古すぎるフォーマットのため\r\n読み込むことができませんでした。\r\n起"
       u"動を中断します。\r\n\r\n "
       u"b.zark"},
      {{{"A.zark", -3}, {"b.zark", 9}},
       true,
       0,
       u"以下の暗号化データは、現在の Game.exe "
       u"では\r\n動作させられない未知のバージョンのため読み込めません。\r\n起動を中断します。\r\n\r"
       u"\n "
       u"A.zark"},
  };
  for (const Case& c : cases) {
    probed_.clear();
    const DataLocation location = Locate(Probe(0, c.kinds));
    EXPECT_EQ(location.stop, c.stop);
    EXPECT_EQ(location.kind, c.kind);
    EXPECT_EQ(location.message, c.message);
    // Only files with the extension are probed, by their bare names.
    for (std::size_t i = 1; i < probed_.size(); ++i) {
      EXPECT_TRUE(probed_[i] == "A.zark" || probed_[i] == "b.zark" || probed_[i] == "c.zark")
          << probed_[i];
    }
    // The bare names mean the archives are probed from inside Data; afterwards the current
    // directory must be the game folder again.
    EXPECT_EQ(std::filesystem::current_path(), dir_.Path()) << "back in the game folder";
  }
}

TEST_F(DataLocationTest, PlainDataFolderWithTheRealProbe) {
  // A Data folder with no archives passes with kind 0 and no stop.
  std::filesystem::create_directories(dir_.Path() / "Data");
  const DataLocation location = Locate(ProbeArchiveKind);
  EXPECT_FALSE(location.stop);
  EXPECT_EQ(location.kind, 0);
}

}  // namespace
