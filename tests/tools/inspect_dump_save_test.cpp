// "zark-inspect dump" of save files: the header and every part by the names
// the loader reads them into, stored texts shown as the dump shows them, and
// damaged saves reported and left as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/paths.h"
#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "data/data_services.h"
#include "data/game_dat.h"
#include "save/save_file.h"
#include "save/save_manager.h"
#include "shell/save_services.h"

#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/inspect_run.h"
#include "tests/support/least_game.h"
#include "tests/support/map_save_part_writer.h"
#include "tests/support/picture_save_part_writer.h"
#include "tests/support/program_folder.h"
#include "tests/support/replay_writer.h"
#include "tests/support/save_file_writer.h"
#include "tests/support/save_part_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::kReplacement;
using zark::test::SaveFileSpec;
using zark::test::TempDir;
using zark::test::ToolRun;

// The seven parts, each by the tests' own writer, in the form of `version`;
// `texts` are the string variables, stored as given, and the last of them is
// also a picture's text and a database cell.
std::vector<std::vector<std::uint8_t>> SaveParts(std::int16_t version,
                                                 const std::vector<std::string>& texts) {
  std::vector<std::vector<std::uint8_t>> parts;
  zark::test::SavedMapFields map;
  map.mapId = 3;
  map.tilesetImage = "MapChip/harbour.png";
  Game_Character boat;
  boat.characterId = 7;
  boat.x = 12;
  map.events = {boat};
  parts.push_back(zark::test::WriteMapSavePart(map, version));

  GameSystemFields system;
  system.PlaySeconds = 1234;
  system.Tone.Target = {10, -20, 30};
  parts.push_back(zark::test::WriteGameSystemSavePart(system, version));

  zark::test::SavedVariableTables variables;
  variables.random = 4242;
  variables.groups = {{0, 0, 0, 0, 0, 55}};
  variables.strings = texts;
  parts.push_back(zark::test::WriteVariableStoreSavePart(variables, version));

  Game_Player player;
  player.x = 6;
  player.followers[1].graphicFile = "Chara/cat.png";
  parts.push_back(zark::test::WritePlayerSavePart(player, 5, version));

  Picture words;
  words.number = 4;
  words.isText = 1;
  words.textDrawer.sourceText = texts.back();
  parts.push_back(zark::test::WritePictureSavePart({words}, version));

  zark::test::DatabaseContents database;
  zark::test::DatabaseTypeContents type;
  type.fieldCodes = {1000, 2000};
  type.entries = {{{1202}, {texts.back()}}};
  database.types = {type};
  parts.push_back(zark::test::WriteDatabaseSavePart(database));

  ReplayRecorder recorder;
  recorder.entryCounts = {3};
  recorder.entryValues = {17};
  parts.push_back(zark::test::WriteReplaySavePart(recorder));
  return parts;
}

std::string SaveFile(SaveFileSpec spec, const std::vector<std::string>& texts = {"name"}) {
  for (const std::vector<std::uint8_t>& part : SaveParts(spec.version, texts)) {
    spec.parts.insert(spec.parts.end(), part.begin(), part.end());
  }
  return zark::test::AsText(zark::test::WriteSaveFileBytes(spec));
}

ToolRun DumpSave(const TempDir& dir, const std::string& relative, const std::string& options = "") {
  return zark::test::RunInspect(dir, "dump '" + dir.Text() + relative + "'" + options);
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The names a folder holds, so that a rename shows.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(InspectDumpSave, ShowsTheHeaderAndEveryPartByTheLoadersNames) {
  TempDir dir;
  dir.Write("Save/SaveData01.sav", SaveFile({}));
  const ToolRun run = DumpSave(dir, "Save/SaveData01.sav", " --json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string& out = run.out;
  EXPECT_EQ(out.rfind("{\"files\":[{\"kind\":\"save\",\"path\":", 0), 0u) << out;
  EXPECT_TRUE(Holds(out, "\"header\":{\"keys\":[33,67,101],\"checkByte\":")) << out;
  EXPECT_TRUE(Holds(out,
                    "\"formatByte\":85,\"utf8\":1,\"title\":\"Save Test Game\","
                    "\"version\":140}"));
  const std::vector<std::string> values = {
      // map
      "\"map\":{\"mapId\":3,", "\"tilesetImage\":\"MapChip/harbour.png\"",
      "\"events\":[{\"characterId\":7,\"x\":12,",
      // system
      "\"system\":{\"SavedByte1\":0,", "\"PlaySeconds\":1234,",
      "\"Tone\":{\"Current\":[0,0,0],\"Target\":[10,-20,30],",
      // variables
      "\"variables\":{\"randomState\":4242,", "\"variableGroups\":[[0,0,0,0,0,55]",
      "\"stringVariables\":[\"name\"",
      // party
      "\"party\":{\"characterId\":", "\"x\":6,", "\"graphicFile\":\"Chara/cat.png\"",
      // pictures
      "\"pictures\":[{\"number\":4,", "\"textDrawer.sourceText\":\"name\",",
      // variable database
      "\"variableDatabase\":{\"types\":[{\"dataNameMode\":0,\"fieldCodes\":[1000,2000],"
      "\"records\":[{\"ints\":[1202],\"strings\":[\"name\"]}]}]}",
      // replay
      "\"replay\":{\"entryCounts\":[3],\"entryValues\":[17]}}]}\n"};
  for (const std::string& value : values) EXPECT_TRUE(Holds(out, value)) << value << "\n" << out;

  const ToolRun text = DumpSave(dir, "Save/SaveData01.sav");
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_TRUE(Holds(text.out, "save (" + dir.Text() +
                                  "Save/SaveData01.sav)\n  header:\n"
                                  "    keys: [33, 67, 101]\n"))
      << text.out;
  EXPECT_TRUE(Holds(text.out, "  part 3, variables:\n    randomState: 4242\n")) << text.out;
}

// The saves the player set aside under their suffixes are dumped like any
// other; other files with those suffixes are not saves.
TEST(InspectDumpSave, DumpsTheSavesThePlayerSetAside) {
  struct Case {
    const char* name;
    bool save;
  };
  for (const Case c :
       {Case{"SaveData01.sav.broken", true}, Case{"SaveData01.sav.brokenxx", true},
        Case{"SaveData01.SAV.anotherGame", true}, Case{"SaveData01.sav.anotherGamex", true},
        Case{"notes.txt.broken", false}, Case{"SaveData01.savx", false}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write(std::string("Save/") + c.name, SaveFile({}));
    const ToolRun run = DumpSave(dir, std::string("Save/") + c.name, " --json");
    EXPECT_EQ(run.exitCode == 0, c.save) << run.err;
    EXPECT_EQ(Holds(run.out, "\"randomState\":4242"), c.save) << run.out;
  }
}

TEST(InspectDumpSave, ShowsStoredTextsDecodedWithTheBytesThatAreNotValid) {
  struct Case {
    std::string name;
    SaveFileSpec spec;
    int characterSet;  // of the game whose "Data/" lies beside the save's folder
    std::vector<std::string> texts;
    std::string json;       // the string variables as JSON
    std::string lastBytes;  // the last text's bytes in hex
    std::string text;       // the string variables as readable text
  };
  SaveFileSpec utf8;
  SaveFileSpec old;
  old.version = 105;
  old.utf8 = false;
  const Case cases[] = {
      {"UTF-8",
       utf8,
       1,
       {"名前", "\xFFok\xE5"},
       "\"stringVariables\":[\"名前\",\"" + kReplacement + "ok" + kReplacement +
           "\"],\"stringVariablesBytes\":[null,\"ff6f6be5\"]",
       "ff6f6be5",
       "[\"名前\", \"\\xFFok\\xE5\"]"},
      // Character set 4: code page 936, in which no character starts with
      // 0xFF (code page 932, the default, would take the first text for
      // four half-width katakana).
      {"code page 936",
       old,
       4,
       {"\xD6\xD0\xCE\xC4", "\xFFok"},
       "\"stringVariables\":[\"中文\",\"" + kReplacement +
           "ok\"],\"stringVariablesBytes\":[null,\"ff6f6b\"]",
       "ff6f6b",
       "[\"中文\", \"\\xFFok\"]"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    zark::test::GameDatContents game = zark::test::DefaultGameDatContents();
    game.options[17] = static_cast<std::int8_t>(c.characterSet);
    game.texts[0] = c.spec.title;  // the save is the game's own
    dir.Write("game/Data/BasicData/Game.dat", zark::test::AsText(zark::test::WriteGameDat(game)));
    dir.Write("game/Save/SaveData02.sav", SaveFile(c.spec, c.texts));

    const ToolRun json = DumpSave(dir, "game/Save/SaveData02.sav", " --json");
    ASSERT_EQ(json.exitCode, 0) << c.name << ": " << json.err;
    EXPECT_TRUE(Holds(json.out, c.json)) << c.name << "\n" << json.out;
    EXPECT_TRUE(Holds(json.out, "\"version\":" + std::to_string(c.spec.version) + "}")) << c.name;
    // The picture's text and the database cell are the last text, as stored.
    EXPECT_TRUE(Holds(json.out, "\"textDrawer.sourceTextBytes\":\"" + c.lastBytes + "\""))
        << c.name;
    EXPECT_TRUE(Holds(json.out, "\"stringsBytes\":[\"" + c.lastBytes + "\"]")) << c.name;
    const ToolRun text = DumpSave(dir, "game/Save/SaveData02.sav");
    ASSERT_EQ(text.exitCode, 0) << c.name << ": " << text.err;
    EXPECT_TRUE(Holds(text.out, "    stringVariables: " + c.text + "\n")) << c.name << text.out;
  }
}

TEST(InspectDumpSave, ReportsADamagedSaveAndLeavesItAsItWas) {
  const std::string whole = SaveFile({});
  // The pictures' part begins after the start marker, the header record
  // (the title with its int16 length and zero, the version) and four parts.
  std::size_t pictures = 20 + 1 + 2 + SaveFileSpec{}.title.size() + 1 + 2;
  const auto parts = SaveParts(140, {"name"});
  for (int i = 0; i < 4; ++i) pictures += parts[static_cast<std::size_t>(i)].size();
  SaveFileSpec newer;
  newer.version = 141;
  SaveFileSpec startMarker;
  startMarker.startMarker = 0x18;
  SaveFileSpec endMarker;
  endMarker.endMarker = 0x00;
  SaveFileSpec tampered;
  tampered.tampered = true;
  SaveFileSpec trailing;
  trailing.trailing = 201;
  SaveFileSpec allowedTrailing;
  allowedTrailing.trailing = 200;
  SaveFileSpec stoppedShort;
  stoppedShort.endMarker = 0x00;
  stoppedShort.trailing = 300;
  SaveFileSpec otherGame;
  otherGame.title = "Another Game";
  struct Case {
    std::string name;
    std::string file;
    int exitCode;
    std::string error;  // what standard error begins with after the path
  };
  const Case cases[] = {
      // The count of one picture, then too few bytes for one.
      {"cut inside a part", whole.substr(0, pictures + 10), 1,
       "the save is damaged: part 5 (pictures), from byte " + std::to_string(pictures) +
           ", cannot be read whole: the reading stopped at byte " + std::to_string(pictures + 2) +
           " of " + std::to_string(pictures + 10) + "\n"},
      {"cut inside the header", whole.substr(0, 30), 1,
       "the save is damaged: it ends inside the header record"},
      {"too short for the start marker", whole.substr(0, 20), 1,
       "the save is damaged: it holds 20 bytes, too few for the start marker at byte 20"},
      {"newer version", SaveFile(newer), 1,
       "the save was made by a newer player: save version 141, this player reads up to 140"},
      {"wrong start marker", SaveFile(startMarker), 1,
       "the save is damaged: the start marker at byte 20 is 0x18, not 0x19"},
      {"wrong end marker", SaveFile(endMarker), 1, "the save is damaged: the end marker at byte "},
      {"changed after the check byte", SaveFile(tampered), 1,
       "the save is damaged: the check byte is 0x"},
      {"too much after the end", SaveFile(trailing), 1,
       "the save is damaged: 201 bytes follow the end marker; a save may hold 200 at most"},
      {"as much after the end as allowed", SaveFile(allowedTrailing), 0, ""},
      {"parts ending far from the file's end", SaveFile(stoppedShort), 1,
       "the save is damaged: its parts end at byte "},
      // The player sets another game's save aside; the dump shows it.
      {"another game's", SaveFile(otherGame), 0, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("Save/SaveData01.sav", c.file);
    const ToolRun run = DumpSave(dir, "Save/SaveData01.sav", " --json");
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(run.err, "") << c.name;
      EXPECT_TRUE(Holds(run.out, "\"kind\":\"save\"")) << c.name;
    } else {
      EXPECT_EQ(
          run.err.rfind(
              "zark-inspect: cannot read " + dir.Text() + "Save/SaveData01.sav: " + c.error, 0),
          0u)
          << c.name << ": " << run.err;
      EXPECT_EQ(run.out, "{\"files\":[]}\n") << c.name;
    }
    EXPECT_EQ(dir.Read("Save/SaveData01.sav"), c.file) << c.name;
    EXPECT_EQ(Names(dir.Path() / "Save"), std::vector<std::string>{"SaveData01.sav"}) << c.name;
  }
}

// The loader's and the dump's verdicts on one save, from what each shows.
namespace judged_alike {

std::vector<std::string> gReportLines;
int gProgramEnds = 0;

// What the player's loader makes of the save: it loads; it refuses a file
// cut short without a word; it sets a damaged one aside as ".broken" (and
// ends the program for a wrong check byte); it sets another game's or a
// newer player's aside as ".anotherGame" with a report that says which.
std::string LoaderVerdict(const TempDir& dir) {
  const zark::test::ScopedProgramFolder folder(dir.Text() + "game/");
  // Start-up's part: the game's data folder, basic information and text
  // conversion, each put back after the load.
  const std::string dataFolder = std::exchange(gDataFolder, dir.Text() + "game/Data/");
  const BasicInfo basicInfo = gBasicInfo;
  const int characterSet = gCharacterSet;
  const int language = gLanguage;
  const SaveTextDecoder decoder = InstalledSaveTextDecoder();
  InitBasicInfoDefaults(gBasicInfo);
  EXPECT_TRUE(ReadGameDatFile(gBasicInfo, dir.Text() + "game/Data/BasicData/Game.dat").ok);
  gLanguage = kLanguageJapanese;
  InstallCommonServices();
  InstallGameSaveServices();
  gSaveManager = SaveManager{};
  gReportLines.clear();
  gProgramEnds = 0;
  DataServices services;
  services.endProgram = [](int) { ++gProgramEnds; };
  SetDataServices(services);
  SetErrorReportHandler(
      [](std::string, std::string line2, std::string, bool) { gReportLines.push_back(line2); });
  const bool loaded = LoadGame(1, false, false, "Save/SaveData");
  SetErrorReportHandler(nullptr);
  SetDataServices({});
  SetSaveStateServices({});
  gSaveManager = SaveManager{};
  SetSaveTextDecoder(decoder);
  gLanguage = language;
  gCharacterSet = characterSet;
  gBasicInfo = basicInfo;
  gDataFolder = dataFolder;
  const std::filesystem::path save = dir.Path() / "game/Save/SaveData01.sav";
  const bool report = gReportLines.size() == 1;
  if (loaded) return "loads";
  if (std::filesystem::exists(save.string() + ".anotherGame") && report) {
    if (Holds(gReportLines[0], "異なるゲーム")) return "another game's";
    if (Holds(gReportLines[0], "新しい実行ファイル")) return "a newer player's";
  }
  if (std::filesystem::exists(save.string() + ".broken") && report) {
    return gProgramEnds == 1 ? "damaged: check byte" : "damaged";
  }
  if (std::filesystem::exists(save) && gReportLines.empty()) return "cut short";
  return "?";
}

// What the dump says of it: the header that tells another game's save, or
// the first words of its refusal.
std::string DumpVerdict(const TempDir& dir) {
  const ToolRun run =
      zark::test::RunInspect(dir, "dump '" + dir.Text() + "game/Save/SaveData01.sav' --json");
  if (run.exitCode == 0 && run.err.empty()) {
    return Holds(run.out, "\"anotherGame\":1,") ? "another game's" : "loads";
  }
  const std::string reason = run.err.substr(std::min(run.err.size(), run.err.find(".sav: ") + 6));
  if (run.exitCode != 1) return "exit " + std::to_string(run.exitCode) + ": " + reason;
  if (reason.starts_with("the save is another game's")) return "another game's";
  if (reason.starts_with("the save was made by a newer player")) return "a newer player's";
  if (reason.starts_with("the save is damaged: the check byte")) return "damaged: check byte";
  // The loader refuses a file cut short before a marker or in its header
  // without a word, and sets other damage aside.
  for (const char* cutShort : {"the save is damaged: it holds", "the save is damaged: it ends"}) {
    if (reason.starts_with(cutShort)) return "cut short";
  }
  if (reason.starts_with("the save is damaged")) return "damaged";
  return reason;
}

}  // namespace judged_alike

TEST(InspectDumpSave, JudgesEachSaveAsTheLoaderDoes) {
  // A title that its code page stores in other bytes than UTF-8 does.
  const std::string title = "港ゲーム";
  const std::string titleCodePage932 = "\x8D\x60\x83\x51\x81\x5B\x83\x80";
  const auto save = [&](SaveFileSpec spec) {
    if (spec.title == SaveFileSpec{}.title) spec.title = title;
    return SaveFile(spec);
  };
  const auto changed = [](std::string file, std::size_t at, std::uint8_t by) {
    file[at] = static_cast<char>(file[at] ^ by);
    return file;
  };
  const std::string whole = save({});
  SaveFileSpec otherGame;
  otherGame.title = "Another Game";
  SaveFileSpec otherAndNewer = otherGame;
  otherAndNewer.version = 141;
  SaveFileSpec newer;
  newer.version = 141;
  SaveFileSpec oldForm;
  oldForm.utf8 = false;
  oldForm.title = titleCodePage932;
  SaveFileSpec oldFormUtf8Title = oldForm;
  oldFormUtf8Title.title = title;
  SaveFileSpec startMarker;
  startMarker.startMarker = 0x18;
  SaveFileSpec noEndMarker;
  noEndMarker.withEndMarker = false;
  SaveFileSpec endMarker;
  endMarker.endMarker = 0x00;
  SaveFileSpec trailing;
  trailing.trailing = 201;
  SaveFileSpec allowedTrailing;
  allowedTrailing.trailing = 200;
  SaveFileSpec stoppedShort;
  stoppedShort.endMarker = 0x00;
  stoppedShort.trailing = 300;
  SaveFileSpec tampered;
  tampered.tampered = true;
  SaveFileSpec plain;
  plain.keys = {0, 0, 0};
  struct Case {
    std::string name;
    std::string file;
    std::string verdict;
  };
  const Case cases[] = {
      {"sound", whole, "loads"},
      // The first draw of the changed key scrambles the start marker as the
      // old one did, and the header that follows reads garbled.
      {"the first key byte changed", changed(whole, 0, 0x01), "another game's"},
      {"the last key byte changed", changed(whole, 9, 0x80), "another game's"},
      {"another game's title", save(otherGame), "another game's"},
      {"another game's, of a newer player", save(otherAndNewer), "another game's"},
      {"a newer player's", save(newer), "a newer player's"},
      // The title is compared as converted from the game's code page.
      {"an old form's title in the code page", save(oldForm), "loads"},
      {"an old form's title in UTF-8", save(oldFormUtf8Title), "another game's"},
      {"too short for the start marker", whole.substr(0, 20), "cut short"},
      {"a wrong start marker", save(startMarker), "damaged"},
      {"cut inside the header", whole.substr(0, 30), "cut short"},
      {"cut inside a part", whole.substr(0, whole.size() / 2), "damaged"},
      {"no end marker", save(noEndMarker), "cut short"},
      {"a wrong end marker", save(endMarker), "damaged"},
      {"too much after the end", save(trailing), "damaged"},
      {"as much after the end as allowed", save(allowedTrailing), "loads"},
      {"a body changed after its check byte", save(tampered), "damaged: check byte"},
      {"a changed check byte", changed(whole, 2, 0x10), "damaged: check byte"},
      {"a changed check byte of a plain save", changed(save(plain), 2, 0x10), "loads"},
  };
  zark::test::GameDatContents game = zark::test::DefaultGameDatContents();
  game.texts[0] = title;
  for (const Case& c : cases) {
    TempDir dir;
    zark::test::WriteLeastGame(dir, "game/");
    dir.Write("game/Data/BasicData/Game.dat", zark::test::AsText(zark::test::WriteGameDat(game)));
    dir.Write("game/Save/SaveData01.sav", c.file);
    EXPECT_EQ(judged_alike::DumpVerdict(dir), c.verdict) << c.name;
    // The dump leaves the save as it was for the loader.
    EXPECT_EQ(dir.Read("game/Save/SaveData01.sav"), c.file) << c.name;
    EXPECT_EQ(judged_alike::LoaderVerdict(dir), c.verdict) << c.name;
  }
}

}  // namespace
