// Texts that the player keeps as the bytes their file holds (route steps, the
// scattered text of Game.dat) are dumped decoded from the game's code page,
// with the bytes in hex wherever they are not valid there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/archive_keys.h"
#include "tests/support/archive_writer.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/inspect_run.h"
#include "tests/support/least_game.h"
#include "tests/support/map_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::kReplacement;
using zark::test::MakeCommand;
using zark::test::TempDir;
using zark::test::TextStorage;
using zark::test::ToolRun;

constexpr TextStorage kCodePage932{false, 1};

// Kanji, half-width katakana, and a kanji whose trail byte is 0x5C ("表").
const std::string kRouteText = "SE/効果音_ｶﾀｶﾅ_表示.ogg";
// A lone byte no character starts with, a lead byte before a byte that cannot
// trail it, and a lead byte cut off by the end.
const std::string kInvalidRouteText = "bad\x80\x82.ogg\x81";

MoveRoute RouteWithTexts(const std::vector<std::string>& storedTexts) {
  MoveRoute route;
  route.moveKind = 1;
  std::uint8_t code = 44;
  for (const std::string& text : storedTexts) route.commands.push_back({code++, {}, text});
  return route;
}

EventCommand MoveCommandWithTexts(const std::vector<std::string>& storedTexts) {
  EventCommand move = MakeCommand(201, {-1, 0});
  move.route = RouteWithTexts(storedTexts);
  return move;
}

std::string CommonEventsWithRouteTexts(const std::vector<std::string>& storedTexts, bool utf8,
                                       int characterSet) {
  zark::test::CommonEventFileContents contents;
  contents.events = {zark::test::SampleCommonEvent(0, "移動", {MoveCommandWithTexts(storedTexts)})};
  return zark::test::AsText(zark::test::WriteCommonEventFile(
      contents, zark::test::CommonEventFileHeader(DataFileForm::kScrambled, utf8), characterSet));
}

std::string GameDat(int characterSet, bool utf8, const std::string& scatteredText = "") {
  zark::test::GameDatContents game = zark::test::DefaultGameDatContents();
  game.options[17] = static_cast<std::int8_t>(characterSet);
  game.scatteredText = scatteredText;
  return zark::test::AsText(
      zark::test::WriteGameDat(game, zark::test::GameDatHeader(DataFileForm::kScrambled, utf8)));
}

// A whole code-page-932 game below `folder` whose routes (of a common event,
// and of a map event's page and its move-route command) hold the two texts.
void WriteCodePage932Game(const TempDir& dir, const std::string& folder) {
  const std::string stored = zark::test::StoredText(kRouteText, kCodePage932);
  ASSERT_NE(stored.find("\x95\x5C"), std::string::npos);  // the trail byte 0x5C
  ASSERT_NE(stored.find("\xB6\xC0"), std::string::npos);  // half-width katakana, one byte each
  zark::test::WriteLeastGame(dir, folder);
  dir.Write(folder + "Data/BasicData/Game.dat",
            GameDat(1, false, zark::test::StoredText("表", kCodePage932) + "\x80"));
  dir.Write(folder + "Data/BasicData/CommonEvent.dat",
            CommonEventsWithRouteTexts({stored, kInvalidRouteText}, false, 1));

  zark::test::MapFileContents map;
  map.map = zark::test::SampleMap(2, 2);
  MapEvent event;
  event.id = 1;
  event.name = "看板";
  event.pages = {zark::test::SamplePage(1, {MoveCommandWithTexts({kInvalidRouteText})})};
  event.pages[0].route = RouteWithTexts({stored});
  map.map.events = {event};
  dir.Write(folder + "Data/MapData/Map001.mps",
            zark::test::AsText(zark::test::WriteMapFile(
                map, zark::test::MapFileHeader(DataFileForm::kScrambled, false), 1)));
}

// The same game with its data folder packed into "Data.zark".
void PackDataFolder(const TempDir& dir, const std::string& from, const std::string& to) {
  zark::test::ArchiveWriterOptions options;
  options.keyText = ArchiveKeyTextForKind(kArchiveKindScheme0);
  zark::test::ArchiveWriter archive(options);
  const std::filesystem::path data = dir.Path() / from / "Data";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = std::filesystem::relative(entry.path(), data).generic_string();
    archive.AddFile(relative, dir.Read(from + "Data/" + relative),
                    zark::test::ArchiveCoding::kLzHuffman);
  }
  dir.Write(to + "Data.zark", archive.Build());
}

// The dump with the game folder's own path taken out, so two copies compare.
std::string Dump(const TempDir& dir, const std::string& folder, const std::string& path,
                 const std::string& options = " --json") {
  const ToolRun run =
      zark::test::RunInspect(dir, "dump '" + dir.Text() + folder + path + "'" + options);
  EXPECT_EQ(run.exitCode, 0) << folder << path << ": " << run.err;
  EXPECT_EQ(run.err, "") << folder << path;
  std::string out = run.out;
  const std::string prefix = dir.Text() + folder;
  for (std::size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at)) {
    out.replace(at, prefix.size(), "<game>/");
  }
  return out;
}

const std::string kRouteJson = "{\"code\":44,\"arguments\":[],\"text\":\"" + kRouteText + "\"}";
const std::string kInvalidJson = "\"text\":\"bad" + kReplacement + kReplacement + ".ogg" +
                                 kReplacement + "\",\"textBytes\":\"62616480822e6f676781\"}";

TEST(InspectStoredText, RouteTextsOfACodePage932GameReadAsTheGameWrites) {
  TempDir dir;
  WriteCodePage932Game(dir, "game/");

  const std::string events = Dump(dir, "game/", "Data/BasicData/CommonEvent.dat");
  EXPECT_NE(events.find(kRouteJson + ",{\"code\":45,\"arguments\":[]," + kInvalidJson),
            std::string::npos)
      << events;
  // Texts the reader converted stay as they were.
  EXPECT_NE(events.find("\"name\":\"移動\""), std::string::npos) << events;

  const std::string map = Dump(dir, "game/", "Data/MapData/Map001.mps");
  EXPECT_NE(map.find("\"route\":{\"moveKind\":1,\"animationSpeed\":3,\"moveSpeed\":3,"
                     "\"moveFrequency\":3,\"options\":3,\"routeFlags\":2,\"commands\":[" +
                     kRouteJson + "]}"),
            std::string::npos)
      << map;
  EXPECT_NE(map.find("{\"code\":44,\"arguments\":[]," + kInvalidJson), std::string::npos) << map;

  // Readable text shows the bytes that are not valid by their numbers.
  const std::string text = Dump(dir, "game/", "Data/BasicData/CommonEvent.dat", "");
  EXPECT_NE(text.find("text: \"" + kRouteText + "\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("text: \"bad\\x80\\x82.ogg\\x81\"\n"), std::string::npos) << text;

  // The scattered text of Game.dat is kept as stored too.
  const std::string game = Dump(dir, "game/", "Data/BasicData/Game.dat");
  EXPECT_NE(game.find("{\"slot\":2,\"name\":\"scattered text\",\"value\":\"表" + kReplacement +
                      "\",\"valueBytes\":\"955c80\"}"),
            std::string::npos)
      << game;
  EXPECT_NE(Dump(dir, "game/", "Data/BasicData/Game.dat", "").find("2 scattered text: \"表\\x80\""),
            std::string::npos);
}

TEST(InspectStoredText, PlainAndArchivedDumpsAreTheSame) {
  TempDir dir;
  WriteCodePage932Game(dir, "game/");
  PackDataFolder(dir, "game/", "packed/");

  const std::string plain = Dump(dir, "game/", "");
  EXPECT_NE(plain.find(kRouteJson), std::string::npos) << plain;
  EXPECT_EQ(Dump(dir, "packed/", ""), plain);
  for (const char* file : {"Data/BasicData/CommonEvent.dat", "Data/MapData/Map001.mps"}) {
    const std::string plainFile = Dump(dir, "game/", file);
    EXPECT_NE(plainFile.find(kRouteJson), std::string::npos) << plainFile;
    EXPECT_EQ(Dump(dir, "packed/", file), plainFile) << file;
  }
}

TEST(InspectStoredText, AFileDumpedAloneTakesTheCharacterSetOfItsGame) {
  struct Case {
    const char* what;
    int characterSet;  // of Game.dat; 0 for a file without a game around it
    bool utf8;         // the common events file's texts
    std::string stored;
    std::string json;  // what the dump shows from "text" on
  } cases[] = {
      {"Western", 5, false, "caf\xE9", "\"text\":\"café\"}"},
      {"Korean", 2, false, zark::test::StoredText("한글", {false, 2}), "\"text\":\"한글\"}"},
      {"no Game.dat: the player's first character set", 0, false,
       zark::test::StoredText("効果音", kCodePage932), "\"text\":\"効果音\"}"},
      // A UTF-8 file keeps its route texts in UTF-8, whatever the character set.
      {"a UTF-8 file", 1, true, "効果音" + kReplacement,
       "\"text\":\"効果音" + kReplacement + "\"}"},
      {"a UTF-8 file with a sequence cut off", 1, true, "ok\xE3\x81",
       "\"text\":\"ok" + kReplacement + kReplacement + "\",\"textBytes\":\"6f6be381\"}"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.characterSet > 0) dir.Write("Data/BasicData/Game.dat", GameDat(c.characterSet, false));
    dir.Write("Data/BasicData/CommonEvent.dat",
              CommonEventsWithRouteTexts({c.stored}, c.utf8, std::max(c.characterSet, 1)));
    const std::string out = Dump(dir, "", "Data/BasicData/CommonEvent.dat");
    EXPECT_NE(out.find("{\"code\":44,\"arguments\":[]," + c.json), std::string::npos)
        << c.what << "\n"
        << out;
  }
}

}  // namespace
