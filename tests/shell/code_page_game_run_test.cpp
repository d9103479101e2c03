// The whole player running a game whose data files all hold their texts in
// the Japanese code page, of a data version older than the UTF-8 ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/text_encoding.h"
#include "data/archive_keys.h"
#include "tests/support/archive_writer.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/least_save.h"
#include "tests/support/map_settings_writer.h"
#include "tests/support/map_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/save_file_writer.h"
#include "tests/support/save_part_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tileset_writer.h"

namespace {

using zark::test::MakeCommand;
using zark::test::TempDir;

// Adding i to kText addresses string variable i, as Output and every test here do.
constexpr int kText = 3000000;  // string variable 0
// Every expected code-page text is built with this locale through Sjis, so comparisons with the
// files the player writes are byte for byte.
constexpr const char* kLocale = "jpn_jpn.932";

// The string command: `operation` on `text` into `target`.
EventCommand StringOp(int target, int operation, const std::string& text,
                      std::vector<std::string> more = {}) {
  std::vector<std::string> texts{text};
  texts.insert(texts.end(), more.begin(), more.end());
  // The operation goes into bits 8 and up of the second value, so operation 9 gives 9 << 8 = 2304.
  // Extra texts follow the first in order.
  return MakeCommand(122, {target, operation << 8, 0, 0}, texts);
}

// Writes string variable `index` into "out/<name>".
std::vector<EventCommand> Output(int index, const std::string& name) {
  // Example: Output(3, "s3.txt") is StringOp(3000003, 6, "out/s3.txt"), which leaves string
  // variable 3 in out/s3.txt.
  return {StringOp(kText + index, 6, "out/" + name)};
}

// Every data file in code page 932, data version 225, the given common events.
// Map 0 is "MapData/ソ表の地図.mps".
void WriteCodePageGame(const TempDir& game,
                       const std::vector<zark::test::StoredCommonEvent>& events,
                       const MapData& map = {}) {
  using namespace zark::test;
  GameDatContents contents = DefaultGameDatContents();
  // The game title in the code page; the save test's spec.title must match it byte for byte.
  contents.texts[0] = "ソ表のゲーム";
  contents.values[15] = 225;
  game.Write("Data/BasicData/Game.dat",
             AsText(WriteGameDat(contents, GameDatHeader(DataFileForm::kScrambled, false))));
  const DataFileHeaderOptions db = DatabaseDatHeader(DataFileForm::kScrambled, false);
  DatabaseContents system = LeastSystemDatabase(24);
  MapSettingsEntry mapZero;
  mapZero.file = "MapData/ソ表の地図.mps";
  // Map settings type 0 lists one entry, so map 0 resolves to the Japanese file written at the end
  // of this function.
  system.types[0] = MakeMapSettingsType({mapZero});
  system.types[14] = MakeDatabaseType("normal variables", 10, 10);
  WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system, db);
  DatabaseContents user = MakeDatabase(2, 2, 3);
  // DatabaseNamesAndCsv looks up these type, field and data names; entry 1's first text, 剣ソ, is
  // the value it reads and the middle row of its CSV.
  user.types[1].name = "能力表";
  user.types[1].fieldNames = {"名前ソ", "表"};
  user.types[1].dataNames = {"一", "ソ表", "三"};
  user.types[1].entries[1].texts[0] = "剣ソ";
  WriteDatabaseFiles(game, "", "BasicData/DataBase", user, db);
  WriteDatabaseFiles(game, "", "BasicData/CDataBase", MakeDatabase(1, 1, 1), db);
  CommonEventFileContents common;
  common.events = events;
  game.Write(
      "Data/BasicData/CommonEvent.dat",
      AsText(WriteCommonEventFile(common, CommonEventFileHeader(DataFileForm::kScrambled, false))));
  TileSetFileContents tileSets;
  // One default tile set, written in the same scrambled form as the other data files.
  tileSets.tileSets.push_back(StoredTileSet{});
  game.Write(
      "Data/BasicData/TileSetData.dat",
      AsText(WriteTileSetFile(tileSets, TileSetFileHeader(DataFileForm::kScrambled, false))));
  MapFileContents mapFile;
  mapFile.map = map;
  // Written under the name given to map settings entry 0, so the two names must stay the same.
  game.Write("Data/MapData/ソ表の地図.mps",
             AsText(WriteMapFile(mapFile, MapFileHeader(DataFileForm::kScrambled, false))));
}

// Turns a UTF-8 source literal into code page 932 bytes.
std::string Sjis(const std::string& utf8) { return Utf8ToCodePage(utf8, kLocale); }

TEST(CodePageGameRunTest, StringCommandsOnJapaneseText) {
  TempDir game;
  std::vector<EventCommand> commands = {
      StringOp(kText + 1, 0, "ソ表ｶﾅ＼能"),
      StringOp(kText + 2, 0, "ソソ表"),
      StringOp(kText + 2, 9, "ソ", {"表"}),
      StringOp(kText + 3, 0, "表示ソ能力"),
      StringOp(kText + 3, 10, "能"),
      StringOp(kText + 4, 5, "<<GET_COMMONEVENT_ID_FROM_NAME>>ソ表呼出"),
      StringOp(kText + 5, 5, "<<GET_STRING_WIDTH_COUNT>>ソ表ｶﾅ"),
      StringOp(kText + 6, 5, "in/ソ表.txt"),
      MakeCommand(300, {0, 0, 0}, {"ソ表呼出"}),
      StringOp(kText + 8, 0, "\\v[0]ソ\\s[1]表"),
      MakeCommand(300, {0, 0, 0}, {"ソ表.common"}),
  };
  // The outputs come after all string commands, so s1 to s9 hold final values, after the called
  // and inserted events ran.
  for (int i = 1; i <= 9; ++i) {
    auto out = Output(i, "s" + std::to_string(i) + ".txt");
    commands.insert(commands.end(), out.begin(), out.end());
  }
  commands.push_back(MakeCommand(180, {100000}));
  std::vector<zark::test::StoredCommonEvent> events;
  events.push_back(
      zark::test::CommonEventWhile(0, "開始", commands, kCommonEventAutoRun, 2000000, 0));
  events.push_back(
      zark::test::SampleCommonEvent(1, "ソ表呼出", {StringOp(kText + 7, 0, "呼ばれたソ")}));
  WriteCodePageGame(game, events);
  // Stored in the code page; ソ's second byte is a backslash just before the real one starting
  // \v[0], and s6 expects ソ0表, so the escape is still found.
  game.Write("in/ソ表.txt", Sjis("ソ\\v[0]表"));
  game.Write("ソ表.common",
             zark::test::AsText(zark::test::WriteCommonFile(
                 {zark::test::SampleCommonEvent(2, "挿入", {StringOp(kText + 9, 0, "挿入ソ")})},
                 {false, 1})));
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=8", "ZARK_CONFIRM_ERROR_REPORTS=1"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(game.Read("Game_ErrorLog.txt"), "");
  EXPECT_EQ(game.Read("out/s1.txt"), Sjis("ソ表ｶﾅ＼能"));
  // Operation 9 with ソ and 表 turns ソソ表 into 表表表: each ソ is replaced, not only the first.
  EXPECT_EQ(game.Read("out/s2.txt"), Sjis("表表表"));
  // Operation 10 with 能 cuts 表示ソ能力 to 表示ソ, keeping what comes before 能.
  EXPECT_EQ(game.Read("out/s3.txt"), Sjis("表示ソ"));
  // Common event 1 is the one named ソ表呼出, so the lookup by that name gives 1.
  EXPECT_EQ(game.Read("out/s4.txt"), "1");
  // ソ and 表 take two bytes each in code page 932 and ｶ, ﾅ one each: 2 + 2 + 1 + 1 = 6.
  EXPECT_EQ(game.Read("out/s5.txt"), "6");
  EXPECT_EQ(game.Read("out/s6.txt"), Sjis("ソ0表"));
  EXPECT_EQ(game.Read("out/s7.txt"), Sjis("呼ばれたソ"));
  // \v[0] becomes 0 and \s[1] becomes string variable 1, ソ表ｶﾅ＼能, placed between the literal ソ and
  // 表.
  EXPECT_EQ(game.Read("out/s8.txt"), Sjis("0ソソ表ｶﾅ＼能表"));
  // Holds 挿入ソ only if ソ表.common was found by its Japanese name and its event 2 ran.
  EXPECT_EQ(game.Read("out/s9.txt"), Sjis("挿入ソ"));
}

// Names whose second bytes are a backslash (ソ, 表) or a lower-case letter
// (ヂ 0x83 0x61) in the archive's code page reach their files.
TEST(CodePageGameRunTest, JapaneseNamesInsideAnArchive) {
  TempDir game;
  zark::test::ArchiveWriterOptions options;
  options.keyText = ArchiveKeyTextForKind(kArchiveKindScheme0);
  options.keyScheme = *KeySchemeOfArchiveKind(kArchiveKindScheme0);
  zark::test::ArchiveWriter writer(options);
  writer.AddFile("ソ表/ヂソ.txt", Sjis("中身ソ"));
  writer.AddFile("ﾃｷｽﾄ.txt", "half");
  game.Write("Data/Text.zark", writer.Build());
  // Paths under Data/Text/ are served from Data/Text.zark; the fourth asks for ヂ.txt, a prefix of
  // the stored ヂソ.txt's name, and must answer 0.
  std::vector<EventCommand> commands = {
      StringOp(kText + 1, 5, "Data/Text/ソ表/ヂソ.txt"),
      StringOp(kText + 2, 5, "<<GET_FILE_EXIST>>Data/Text/ソ表/ヂソ.txt"),
      StringOp(kText + 3, 5, "Data/Text/ﾃｷｽﾄ.txt"),
      StringOp(kText + 4, 5, "<<GET_FILE_EXIST>>Data/Text/ソ表/ヂ.txt"),
  };
  for (int i = 1; i <= 4; ++i) {
    auto out = Output(i, "s" + std::to_string(i) + ".txt");
    commands.insert(commands.end(), out.begin(), out.end());
  }
  commands.push_back(MakeCommand(180, {100000}));
  WriteCodePageGame(
      game, {zark::test::CommonEventWhile(0, "開始", commands, kCommonEventAutoRun, 2000000, 0)});
  // The map, named in Japanese, only inside its folder's archive.
  zark::test::ArchiveWriter maps(options);
  maps.AddFile("ソ表の地図.mps", game.Read("Data/MapData/ソ表の地図.mps"));
  // With the folder gone, map 0 can come only from MapData.zark; the frame-6 state showing map 0
  // proves it was read from there.
  std::filesystem::remove_all(game.Path() / "Data/MapData");
  game.Write("Data/MapData.zark", maps.Build());
  TempDir states;
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=8", "ZARK_CONFIRM_ERROR_REPORTS=1", "ZARK_STATE_FRAMES=6",
       "ZARK_STATE_DIR=" + states.Text()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(game.Read("Game_ErrorLog.txt"), "");
  EXPECT_EQ(zark::test::StateMapId(states.Read("state-6.json")), 0);
  EXPECT_EQ(game.Read("out/s1.txt"), Sjis("中身ソ"));
  EXPECT_EQ(game.Read("out/s2.txt"), "1");
  EXPECT_EQ(game.Read("out/s3.txt"), "half");
  EXPECT_EQ(game.Read("out/s4.txt"), "0");
}

// A save of the old text form, its texts in the code page with a compiled
// backslash among them: the game's title matches, and the texts come back
// both through a load and through reading one variable of the file.
TEST(CodePageGameRunTest, AnOldFormSaveInTheCodePageLoads) {
  using namespace zark::test;
  TempDir game;
  SavedVariableTables variables;
  // Ten groups of ten values, the first of them 1.
  variables.groups.assign(10, std::vector<std::int32_t>(10, 0));
  variables.groups[0][0] = 1;
  // The three control bytes between the two code-page parts come back, as loaded.txt expects, as
  // the one backslash in ソ\表ｶﾅ＼.
  variables.strings = {Sjis("ソ") + "\x01\x02\x01" + Sjis("表ｶﾅ＼"), Sjis("二番目ソ")};
  SaveFileSpec spec;
  spec.title = Sjis("ソ表のゲーム");
  // The old text form: its strings are stored in the code page, not in UTF-8.
  spec.utf8 = false;
  spec.parts = LeastGameSaveParts(variables, {}, MakeDatabase(1, 1, 1), false);
  const std::vector<std::uint8_t> save = WriteSaveFileBytes(spec);
  game.Write("Save/SaveData01.sav", std::string(save.begin(), save.end()));
  // Variable 1 of the file is read, then replaced and read again once the
  // file was written anew.
  std::vector<EventCommand> before = {MakeCommand(221, {kText + 5, 1, kText + 1})};
  // first.txt gets 二番目ソ, the save's second string, so the 1 in the command above selects string
  // index 1.
  auto first = Output(5, "first.txt");
  before.insert(before.end(), first.begin(), first.end());
  before.push_back(StringOp(kText + 9, 0, "書いた表"));
  // Once this replacement is written, the same read gives 書いた表 in read.txt.
  before.push_back(MakeCommand(222, {kText + 9, 1, kText + 1}));
  before.push_back(MakeCommand(180, {1}));
  before.push_back(MakeCommand(221, {kText + 5, 1, kText + 1}));
  auto out = Output(5, "read.txt");
  before.insert(before.end(), out.begin(), out.end());
  before.push_back(MakeCommand(220, {1, 1}));
  before.push_back(MakeCommand(180, {100000}));
  // Common event 1 only writes string variable 0, which by then holds the save's first string, as
  // loaded.txt expects.
  std::vector<EventCommand> after = Output(0, "loaded.txt");
  after.push_back(MakeCommand(180, {100000}));
  WriteCodePageGame(game, {CommonEventWhile(0, "開始", before, kCommonEventAutoRun, 2000000, 0),
                           CommonEventWhile(1, "後", after, kCommonEventAutoRun, 2000000, 1)});
  const PlayerRunResult run = RunPlayerProcess(
      game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=12", "ZARK_CONFIRM_ERROR_REPORTS=1"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(game.Read("Game_ErrorLog.txt"), "");
  EXPECT_EQ(game.Read("out/first.txt"), Sjis("二番目ソ"));
  EXPECT_EQ(game.Read("out/read.txt"), Sjis("書いた表"));
  EXPECT_EQ(game.Read("Save/SaveData01.sav")[6], 'U');
  EXPECT_EQ(game.Read("out/loaded.txt"), Sjis("ソ\\表ｶﾅ＼"));
}

// Database types, entries and fields found by their Japanese names, and a
// type written out as CSV.
TEST(CodePageGameRunTest, DatabaseNamesAndCsv) {
  TempDir game;
  // kRead is 4096 + 512 = 4608; the commands below add bit 16, 17 or 18, or all three as 7 << 16.
  constexpr int kRead = (1 << 12) | (2 << 8);
  std::vector<EventCommand> commands = {
      MakeCommand(250, {0, -3, -3, kRead | (1 << 16), 2000005}, {"", "能力表", "", ""}),
      MakeCommand(250, {1, 0, -3, kRead | (1 << 17), 2000006}, {"", "", "ソ表", ""}),
      MakeCommand(250, {1, -3, 0, kRead | (1 << 18), 2000007}, {"", "", "", "表"}),
      MakeCommand(250, {0, 0, 0, kRead | (7 << 16), kText + 1}, {"", "能力表", "ソ表", "表"}),
      StringOp(kText + 2, 0, "\\v[5],\\v[6],\\v[7]"),
      MakeCommand(251, {1, 0, 0, (1 << 12) | (2 << 8), 3}, {"out/db.csv"}),
      MakeCommand(251, {1, 0, 0, 2 << 8, 1}, {"in/imp.csv"}),
      MakeCommand(250, {1, 0, 1, kRead, kText + 3}),
  };
  for (int i = 1; i <= 3; ++i) {
    auto out = Output(i, "s" + std::to_string(i) + ".txt");
    commands.insert(commands.end(), out.begin(), out.end());
  }
  commands.push_back(MakeCommand(180, {100000}));
  WriteCodePageGame(
      game, {zark::test::CommonEventWhile(0, "開始", commands, kCommonEventAutoRun, 2000000, 0)});
  // Written in the code page, unlike the UTF-8 export checked below.
  game.Write("in/imp.csv", Sjis("\"名\",\"表\",\r\n5,\"ソ表\\v[0]\",\r\n"));
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=8", "ZARK_CONFIRM_ERROR_REPORTS=1"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(game.Read("Game_ErrorLog.txt"), "");
  // Entry 1's stored text 剣ソ, reached through all three names at once.
  EXPECT_EQ(game.Read("out/s1.txt"), Sjis("剣ソ"));
  // The imported text ソ表\v[0] reads back with the escape expanded, as ソ表0.
  EXPECT_EQ(game.Read("out/s3.txt"), Sjis("ソ表0"));
  // Each lookup gives 1: 能力表 is type 1, ソ表 is data name 1 and 表 is field name 1, stored in 2000005
  // to 2000007 and joined by the \v escapes.
  EXPECT_EQ(game.Read("out/s2.txt"), "1,1,1");
  // The export starts with the UTF-8 byte order mark and holds UTF-8 text, as the expected literal
  // is not passed through Sjis.
  EXPECT_EQ(game.Read("out/db.csv"),
            "\xEF\xBB\xBF\"名前ソ\",\"表\",\r\n0,\"e0t0\",\r\n100,\"剣ソ\",\r\n200,\"e2t0\",\r\n");
}

// Map events found by their Japanese names; a report naming a Japanese
// folder goes to the error log in UTF-8.
TEST(CodePageGameRunTest, MapEventNamesAndTheErrorLog) {
  TempDir game;
  MapData map;
  MapEvent event;
  // The two lookups below must map id 3 and the name ソ表ev to each other.
  event.id = 3;
  event.name = "ソ表ev";
  event.x = 2;
  event.y = 2;
  event.pages = {zark::test::MakePage("", 0, {})};
  map.events.push_back(event);
  std::vector<EventCommand> commands = {
      StringOp(kText + 1, 5, "<<GET_MAPEVENT_ID_FROM_NAME>>ソ表ev"),
      StringOp(kText + 2, 5, "<<GET_MAPEVENT_NAME_FROM_ID>>3"),
      StringOp(kText + 3, 7, "無いソ"),
  };
  for (int i = 1; i <= 2; ++i) {
    auto out = Output(i, "s" + std::to_string(i) + ".txt");
    commands.insert(commands.end(), out.begin(), out.end());
  }
  commands.push_back(MakeCommand(180, {100000}));
  WriteCodePageGame(
      game, {zark::test::CommonEventWhile(0, "開始", commands, kCommonEventAutoRun, 2000000, 0)},
      map);
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=8", "ZARK_CONFIRM_ERROR_REPORTS=1"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(game.Read("out/s1.txt"), "3");
  EXPECT_EQ(game.Read("out/s2.txt"), Sjis("ソ表ev"));
  EXPECT_EQ(game.Read("Game_ErrorLog.txt"),
            "【文字列操作】指定されたフォルダが存在しません。\r\r\n無いソ\r\r\n"
            "処理地点:【コモンEv 0 行 2 】\r\r\n--------------------\r\r\n");
}

}  // namespace
