/*
 * Tests the dump command of zark-inspect on data files that the test writers put into a temporary
 * directory. Each test builds its files, runs the tool through RunInspect with one command line,
 * and checks the exit code, standard error and standard output. SampleGame gives the first two
 * tests the same Game.dat contents. Most checks look for fragments of the output, so the order of
 * fields between fragments is not fixed by these tests.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/inspect_run.h"
#include "tests/support/map_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tileset_writer.h"

namespace {

using zark::test::RunInspect;
using zark::test::ToolRun;

using zark::test::DefaultGameDatContents;
using zark::test::GameDatContents;
using zark::test::TempDir;

// Runs zark-inspect with the words (each quoted as it is) and collects its output.
GameDatContents SampleGame() {
  // Starts from the default contents and changes a few slots so the dump has values it can be
  // checked for. Text 0 holds quotes and text 8 holds a newline, so both test escaping. Option 0
  // becomes the tile unit of 16, and value 15 shows up as dataVersion 250.
  GameDatContents contents = DefaultGameDatContents();
  contents.texts[0] = "Quest \"One\"";
  contents.texts[8] = "line\nbreak";
  contents.options[0] = 16;
  contents.options[20] = 1;
  contents.values[15] = 250;
  contents.scatteredText = "abc";
  return contents;
}

TEST(InspectDump, DumpsTheBasicInformationOfAGameFolderAsJson) {
  TempDir dir;
  // A game folder holds its databases too; the folder dump reads them.
  for (const char* base : {"BasicData/SysDataBase", "BasicData/DataBase", "BasicData/CDataBase"}) {
    // Each of the three database bases under game/ gets a small database, so the folder dump finds
    // all of them.
    zark::test::WriteDatabaseFiles(dir, "game/", base, zark::test::MakeDatabase(1, 1, 1));
  }
  // The other files a folder dump reads.
  dir.Write("game/Data/BasicData/CommonEvent.dat",
            zark::test::AsText(zark::test::WriteCommonEventFile({})));
  dir.Write("game/Data/BasicData/TileSetData.dat",
            zark::test::AsText(zark::test::WriteTileSetFile({})));
  // Game.dat is rewritten at the same path with the UTF-8 flag set and then clear. Only utf8Flag
  // should follow the header; every other checked field stays the same.
  for (const bool utf8 : {true, false}) {
    dir.Write("game/Data/BasicData/Game.dat",
              zark::test::AsText(zark::test::WriteGameDat(
                  SampleGame(), zark::test::GameDatHeader(DataFileForm::kScrambled, utf8))));
    const ToolRun run = RunInspect(dir, "dump '" + dir.Text() + "game' --json");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string& out = run.out;
    // rfind(x, 0) == 0 is a prefix check: the output must open with the files array, and Game.dat
    // must be its first entry.
    EXPECT_EQ(out.rfind("{\"files\":[{\"kind\":\"Game.dat\",\"path\":", 0), 0u) << out;
    EXPECT_NE(out.find(utf8 ? "\"utf8Flag\":1," : "\"utf8Flag\":0,"), std::string::npos) << out;
    EXPECT_NE(out.find("\"characterSet\":1,"), std::string::npos);
    EXPECT_NE(out.find("\"language\":1,"), std::string::npos);
    EXPECT_NE(out.find("\"dataVersion\":250,"), std::string::npos);
    EXPECT_NE(out.find("{\"slot\":0,\"name\":\"tile unit\",\"value\":16}"), std::string::npos);
    EXPECT_NE(out.find("{\"slot\":34,\"name\":\"walking animation runs through all patterns\","
                       "\"value\":0}]"),
              std::string::npos);
    // 20 by 15 tiles of 16 pixels.
    EXPECT_NE(out.find("{\"slot\":16,\"name\":\"screen width\",\"value\":320}"), std::string::npos);
    // In JSON the title's quotes come out backslash-escaped.
    EXPECT_NE(out.find("{\"slot\":0,\"name\":\"game title\",\"value\":\"Quest \\\"One\\\"\"}"),
              std::string::npos);
    EXPECT_NE(out.find("\"value\":\"line\\u000Abreak\"}"), std::string::npos);
    EXPECT_NE(out.find("{\"slot\":2,\"name\":\"scattered text\",\"value\":\"abc\"}"),
              std::string::npos);
    // The output must end with the closing brackets and exactly one newline, so the JSON document
    // is complete.
    EXPECT_EQ(out.substr(out.size() - 4), "}]}\n");
  }
}

TEST(InspectDump, DumpsOneFileAsText) {
  TempDir dir;
  dir.Write("Game.dat", zark::test::AsText(zark::test::WriteGameDat(SampleGame())));
  const ToolRun run = RunInspect(dir, "dump '" + dir.Text() + "Game.dat'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Game.dat (" + dir.Text() + "Game.dat)\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("   0 tile unit: 16\n"), std::string::npos) << run.out;
  // Text form shows the same newline as a C-style \n inside quotes, and slot numbers are
  // right-aligned in a four-character column.
  EXPECT_NE(run.out.find("   8 title addition: \"line\\nbreak\"\n"), std::string::npos);
}

TEST(InspectDump, SaysWhatItCouldNotRead) {
  TempDir dir;
  GameDatContents damaged = SampleGame();
  // This end byte is not one the reader accepts, so Game.dat fails to read. The first case expects
  // the message that names it.
  damaged.endByte = 0xC4;
  dir.Write("game/Data/BasicData/Game.dat", zark::test::AsText(zark::test::WriteGameDat(damaged)));
  dir.Write("notes.txt", "hello");
  struct Case {
    std::string words;
    int exitCode;
    std::string error;
  } cases[] = {
      {"dump '" + dir.Text() + "game' --json", 1,
       "zark-inspect: cannot read " + dir.Text() +
           "game/Data/BasicData/Game.dat: Basic info data Game.dat is corrupted. (the end byte is "
           "0xC4, not 0xC2 or 0xC3"},
      {"dump '" + dir.Text() + "empty'", 1,
       "zark-inspect: cannot read " + dir.Text() +
           "empty/Data/BasicData/Game.dat: the file cannot be opened\n"},
      {"dump '" + dir.Text() + "notes.txt'", 1,
       "zark-inspect: cannot read " + dir.Text() +
           "notes.txt: no reader knows this kind of file\n"},
      {"dump", 2, "usage: zark-inspect dump PATH [--json] [--key TEXT]\n"},
  };
  // The folder is created before any run. It has no Game.dat, so the second case fails on opening
  // that file.
  std::filesystem::create_directories(dir.Path() / "empty");
  for (const Case& c : cases) {
    const ToolRun run = RunInspect(dir, c.words);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.words;
    // Only the start of stderr is compared, so the first case can leave out the end of its
    // message. A usage error exits with 2, while a read failure exits with 1.
    EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
  }
}

// The player sets a data file whose check byte fails aside as ".broken"; the
// dump only reads: it says what is wrong and the game keeps its file.
TEST(InspectDump, LeavesADamagedDataFileWhereItIs) {
  TempDir dir;
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
      {"Data/MapData/Town.map", zark::test::WriteMapFile({})},
      {"Data/BasicData/CommonEvent.dat", zark::test::WriteCommonEventFile({})},
      {"Data/BasicData/TileSetData.dat", zark::test::WriteTileSetFile({})},
  };
  // Each of the three file kinds is damaged at the same byte. Each must fail with exit code 1,
  // name its path on stderr, and stay byte-for-byte as written.
  for (const auto& [name, whole] : files) {
    std::string bytes = zark::test::AsText(whole);
    bytes[2] ^= 1;  // the check byte, outside the scrambled body
    dir.Write(name, bytes);
    const ToolRun run = RunInspect(dir, "dump '" + dir.Text() + name + "'");
    EXPECT_EQ(run.exitCode, 1) << name;
    EXPECT_NE(run.err.find("cannot read " + dir.Text() + name), std::string::npos) << run.err;
    EXPECT_TRUE(dir.Read(name) == bytes) << name << " was changed";
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / (name + ".broken"))) << name;
  }
}

}  // namespace
