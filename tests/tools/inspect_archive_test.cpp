#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/archive_keys.h"
#include "tests/support/archive_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/game_data_list_writer.h"
#include "tests/support/inspect_run.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

const std::string kBig = SampleArchiveContent(40000, 3);

ArchiveWriter KindElevenArchive() {
  ArchiveWriterOptions options;
  options.keyText = ArchiveKeyTextForKind(11);
  options.keyScheme = 300;
  ArchiveWriter writer(options);
  writer.AddFile("BasicData/Game.dat", kBig, ArchiveCoding::kLzHuffman);
  writer.AddFile("Picture/a/b.png", "picture", ArchiveCoding::kLz);
  writer.AddFile("empty.txt", "");
  writer.AddFolder("Sound");
  return writer;
}

TEST(InspectArchive, ListsWithTheKindsOwnKeyText) {
  TempDir dir;
  dir.Write("Data.zark", KindElevenArchive().Build());
  const ToolRun run = RunInspect(dir, "list '" + dir.Text() + "Data.zark'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind("archive version 8, key scheme 300 (kind 11)\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("BasicData/\t-\tfolder\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("BasicData/Game.dat\t40000\tlz "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Picture/a/b.png\t7\tlz "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("empty.txt\t0\tempty\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Sound/\t-\tfolder\n"), std::string::npos) << run.out;
}

TEST(InspectArchive, ExtractsEveryFileByteForByte) {
  TempDir dir;
  dir.Write("Data.zark", KindElevenArchive().Build());
  const ToolRun run =
      RunInspect(dir, "extract '" + dir.Text() + "Data.zark' '" + dir.Text() + "out'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir.Read("out/BasicData/Game.dat"), kBig);
  EXPECT_EQ(dir.Read("out/Picture/a/b.png"), "picture");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "out/empty.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "out/Sound"));
}

TEST(InspectArchive, OtherKeyTextsNeedTheKeyOption) {
  TempDir dir;
  ArchiveWriterOptions options;
  options.keyText = "a key of this game";
  ArchiveWriter writer(options);
  writer.AddFile("f.txt", "text", ArchiveCoding::kLzHuffman);
  dir.Write("Data.zark", writer.Build());
  ToolRun run = RunInspect(dir, "list '" + dir.Text() + "Data.zark'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("its key text is wrong"), std::string::npos) << run.err;
  run = RunInspect(dir, "list '" + dir.Text() + "Data.zark' --key 'a key of this game'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("f.txt\t4\t"), std::string::npos);
}

TEST(InspectArchive, NamesDamageAndExtractsTheRest) {
  TempDir dir;
  ArchiveWriter writer = KindElevenArchive();
  writer.AddFile("broken.bin", kBig, ArchiveCoding::kLz,
                 [](ArchiveFileEntry& entry, std::string&) { entry.size += 1; });
  // Names that would leave the output folder.
  writer.AddFile("../escaped.txt", "out");
  writer.AddFile("back\\slash.txt", "out");
  dir.Write("Data.zark", writer.Build());
  const ToolRun run =
      RunInspect(dir, "extract '" + dir.Text() + "Data.zark' '" + dir.Text() + "out'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot extract broken.bin: the file's coded data are damaged"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("skipped ../escaped.txt"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("skipped back\\slash.txt"), std::string::npos) << run.err;
  EXPECT_EQ(dir.Read("out/BasicData/Game.dat"), kBig);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "escaped.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out/back\\slash.txt"));
}

TEST(InspectArchive, SaysWhatItCannotRead) {
  TempDir dir;
  ArchiveWriter writer;
  writer.AddFile("f", "x");
  writer.TamperHeader([](ArchiveHeader& header) { header.version = 9; });
  dir.Write("Old.zark", writer.Build());
  dir.Write("Text.zark", "not an archive");
  ToolRun run = RunInspect(dir, "list '" + dir.Text() + "Old.zark'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "archive version 9\n");
  EXPECT_NE(run.err.find("version 9 cannot be read"), std::string::npos) << run.err;
  run = RunInspect(dir, "list '" + dir.Text() + "Text.zark'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("not an archive"), std::string::npos) << run.err;
  run = RunInspect(dir, "list '" + dir.Text() + "Missing.zark'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(RunInspect(dir, "list").exitCode, 2);
  EXPECT_EQ(RunInspect(dir, "extract a").exitCode, 2);
}

// A game's data dumped through its archive: ".zark", or the extension a
// game-data list beside the archive names (2: ".pak"), as start-up finds it.
TEST(InspectArchive, DumpsAGameThroughItsArchiveUnderTheListsExtension) {
  for (const bool listed : {false, true}) {
    SCOPED_TRACE(listed);
    TempDir dir;
    ArchiveWriterOptions options;
    options.keyText = ArchiveKeyTextForKind(kArchiveKindScheme0);
    ArchiveWriter writer(options);
    writer.AddFile("BasicData/Game.dat",
                   AsText(WriteGameDat(DefaultGameDatContents(),
                                       GameDatHeader(DataFileForm::kScrambled, true))));
    dir.Write(listed ? "game/Data.pak" : "game/Data.zark", writer.Build());
    if (listed) {
      GameDataListSpec list;
      list.extension = 2;
      dir.Write("game/List.bin", BuildGameDataList(list));
    }
    const ToolRun run =
        RunInspect(dir, "dump '" + dir.Text() + "game/Data/BasicData/Game.dat' --json");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"characterSet\":1,"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace zark::test
