/*
 * Tests the dump command on files that hold events: maps, common events in both their folder and
 * standalone forms, tilesets, and a game folder that lacks Game.dat. MoveCommandWithRoute builds a
 * move command with every route field set to a distinct value. kMoveRouteJson is the exact JSON
 * expected for that route, so map pages and common events are checked against the same route
 * encoding. Each test writes its files into a TempDir, runs zark-inspect through RunInspect, and
 * looks for fragments of the output.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/common_event_writer.h"
#include "tests/support/inspect_run.h"
#include "tests/support/map_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tileset_writer.h"

namespace {

using zark::test::RunInspect;
using zark::test::ToolRun;

using zark::test::MakeCommand;
using zark::test::TempDir;

EventCommand MoveCommandWithRoute() {
  EventCommand move = MakeCommand(201, {-1, 0}, {}, 2);
  move.route = MoveRoute();
  move.route->moveKind = 1;
  move.route->animationSpeed = 4;
  move.route->moveSpeed = 5;
  move.route->moveFrequency = 6;
  move.route->options = 0x81;
  move.route->routeFlags = 5;
  move.route->commands = {{12, {3, -4}, "step.ogg"}};
  return move;
}

// Must match MoveCommandWithRoute field by field. The options byte 0x81 is printed in decimal as
// 129. The fragment stops before the closing brace of the command, so callers add the "}"
// themselves.
constexpr const char* kMoveRouteJson =
    "\"route\":{\"moveKind\":1,\"animationSpeed\":4,\"moveSpeed\":5,\"moveFrequency\":6,"
    "\"options\":129,\"routeFlags\":5,\"commands\":[{\"code\":12,\"arguments\":[3,-4],"
    "\"text\":\"step.ogg\"}]}";

TEST(InspectEventsDump, DumpsAMapAsJson) {
  TempDir dir;
  zark::test::MapFileContents contents;
  contents.map = zark::test::SampleMap(4, 3);
  // A Japanese map name must reach the JSON as the same UTF-8 text, not as escapes.
  contents.map.header.name = "広場";
  MapEvent event;
  event.id = 7;
  event.name = "Guard";
  event.x = 2;
  event.y = 1;
  event.pages = {zark::test::SamplePage(
      1, {MakeCommand(101, {}, {"Halt!", "second"}, 1), MoveCommandWithRoute()})};
  // "Guard" with id 7 is stored first and "Sign" with id 3 second. The check at the end expects
  // Sign first, so the dump does not keep the stored order.
  MapEvent first = event;
  first.id = 3;
  first.name = "Sign";
  contents.map.events = {event, first};
  dir.Write("Map001.bin", zark::test::AsText(zark::test::WriteMapFile(contents)));

  const ToolRun run = RunInspect(dir, "dump '" + dir.Text() + "Map001.bin' --json");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string& out = run.out;
  EXPECT_EQ(out.rfind("{\"files\":[{\"kind\":\"map\",\"path\":", 0), 0u) << out;
  // The condition values come from SamplePage's defaults. The dumped command list holds a third
  // line, code -1 at indent 0, after the two commands the page was given.
  for (const std::string& expected : std::vector<std::string>{
           "\"name\":\"広場\",\"tileSetId\":2,\"width\":4,\"height\":3,\"eventCount\":2,",
           "\"layers\":[{\"layer\":0,\"columns\":4,\"rows\":3},{\"layer\":1,\"columns\":4,"
           "\"rows\":3},{\"layer\":2,\"columns\":4,\"rows\":3}]",
           "\"events\":[{\"id\":3,\"name\":\"Sign\",\"x\":2,\"y\":1,\"pageCount\":1,",
           "{\"id\":7,\"name\":\"Guard\"",
           "\"condition\":{\"triggerKind\":1,\"compareBytes\":[1,17,33,96],\"variables\":"
           "[2000001,2000001,1000000,3000000],\"values\":[1,-1,2000002,2147483647]}",
           "{\"line\":0,\"code\":101,\"indent\":1,\"integers\":[],\"texts\":[\"Halt!\","
           "\"second\"]}",
           std::string("{\"line\":1,\"code\":201,\"indent\":2,\"integers\":[-1,0],\"texts\":[],") +
               kMoveRouteJson + "}",
           "{\"line\":2,\"code\":-1,\"indent\":0,\"integers\":[],\"texts\":[]}]",
       }) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  }
  EXPECT_LT(out.find("\"name\":\"Sign\""), out.find("\"name\":\"Guard\""));
  EXPECT_EQ(out.substr(out.size() - 4), "}]}\n");
}

// A map named in Japanese, as the system database may name it, without the
// word "map": its extension says what it is.
TEST(InspectEventsDump, DumpsAMapNamedWithoutTheWordMap) {
  TempDir dir;
  zark::test::MapFileContents contents;
  contents.map = zark::test::SampleMap(4, 3);
  // The name lacks the word "map" and the extension is upper case, yet the kind must still come
  // out as "map".
  dir.Write("地図.MPS", zark::test::AsText(zark::test::WriteMapFile(contents)));
  const ToolRun run = RunInspect(dir, "dump '" + dir.Text() + "地図.MPS' --json");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind("{\"files\":[{\"kind\":\"map\",\"path\":", 0), 0u) << run.out;
}

TEST(InspectEventsDump, DumpsCommonEventsAsJson) {
  TempDir dir;
  zark::test::CommonEventFileContents contents;
  contents.events = {
      zark::test::SampleCommonEvent(0, "Start"),
      zark::test::SampleCommonEvent(1, "呼び出し",
                                    {MakeCommand(121, {2000000, 1, 0}), MoveCommandWithRoute()})};
  dir.Write("game/Data/BasicData/CommonEvent.dat",
            zark::test::AsText(zark::test::WriteCommonEventFile(contents)));
  // The same events are also written as a standalone .common file. The loop expects both forms to
  // give identical fragments, including the count and the slot texts that SampleCommonEvent
  // supplies.
  dir.Write("extra.common", zark::test::AsText(zark::test::WriteCommonFile(contents.events)));

  for (const char* file : {"game/Data/BasicData/CommonEvent.dat", "extra.common"}) {
    const ToolRun run = RunInspect(dir, "dump '" + dir.Text() + file + "' --json");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string& out = run.out;
    for (const std::string& expected : std::vector<std::string>{
             std::string("\"count\":2,\"commonEvents\":[{\"id\":0,\"name\":\"Start\""),
             std::string("{\"id\":1,\"name\":\"呼び出し\",\"trigger\":19,\"conditionVariable\":"
                         "2000001,\"compareValue\":-7,\"returnSlot\":1,"),
             std::string("{\"line\":0,\"code\":121,\"indent\":0,\"integers\":[2000000,1,0],"
                         "\"texts\":[]}"),
             std::string("\"integers\":[-1,0],\"texts\":[],") + kMoveRouteJson,
             std::string("\"slotTexts\":[{\"slot\":0,\"text\":\"slot zero\"},{\"slot\":99,"
                         "\"text\":\"slot 1\"}]"),
         }) {
      EXPECT_NE(out.find(expected), std::string::npos) << file << ": " << expected << "\n" << out;
    }
  }
}

TEST(InspectEventsDump, DumpsTileSetsAndWholeFoldersAsText) {
  TempDir dir;
  zark::test::TileSetFileContents tiles;
  tiles.level = 2;
  TileSet tileSet = zark::test::SampleTileSet(1, 0);
  // Eight tags and attributes are set. The text dump still lists more tag entries than that, and
  // the ones past the eighth show as 0.
  tileSet.tags.resize(8);
  tileSet.attributes.resize(8);
  tiles.tileSets = {{tileSet}};
  dir.Write("game/Data/BasicData/TileSetData.dat",
            zark::test::AsText(zark::test::WriteTileSetFile(tiles)));
  dir.Write("game/Data/BasicData/CommonEvent.dat",
            zark::test::AsText(zark::test::WriteCommonEventFile({})));

  const ToolRun run = RunInspect(dir, "dump '" + dir.Text() + "game'");
  // The missing Game.dat makes the exit code 1, but the dump still prints the files it could read.
  EXPECT_EQ(run.exitCode, 1);  // no Game.dat
  EXPECT_NE(run.err.find("Game.dat: the file cannot be opened"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("CommonEvent.dat (" + dir.Text() +
                         "game/Data/BasicData/CommonEvent.dat)"
                         "\n  common events: 0\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  format level: 2\n  tilesets: 1\n  tilesets:\n    [0]:\n      index: 0\n"
                         "      name: \"Tiles 1\"\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("      tags: [1, 8, 15, 22, 29, 36, 43, 50, 0, 0, "), std::string::npos);
}

TEST(InspectEventsDump, SaysWhatItCouldNotRead) {
  TempDir dir;
  zark::test::MapFileContents contents;
  // The byte 'x' is 0x78, so the error names that value along with the accepted 'e' and 'f'. This
  // time the whole of stderr is compared, not just its start.
  contents.versionByte = 'x';
  dir.Write("bad_map.bin", zark::test::AsText(zark::test::WriteMapFile(contents)));
  const ToolRun run = RunInspect(dir, "dump '" + dir.Text() + "bad_map.bin' --json");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "zark-inspect: cannot read " + dir.Text() +
                         "bad_map.bin: the version byte is 0x78, not 'e' or 'f'\n");

  zark::test::StoredCommonEvent marked = zark::test::SampleCommonEvent(0, "marked");
  // These markers make the reader write a warning that begins with "[". The dump still succeeds,
  // so the exit code stays 0.
  marked.markers = {0x90, 0x97};
  dir.Write("warned.common", zark::test::AsText(zark::test::WriteCommonFile({marked})));
  const ToolRun warned = RunInspect(dir, "dump '" + dir.Text() + "warned.common'");
  EXPECT_EQ(warned.exitCode, 0);
  EXPECT_EQ(warned.err.rfind("[", 0), 0u) << warned.err;  // the reader's warning box
}

}  // namespace
