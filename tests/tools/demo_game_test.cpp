// The demo game the build writes, read back through zark-inspect: the plain
// folders and the archived copy dump the same data, and the values the dump
// shows are those make-demo-game wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/inspect_run.h"
#include "tests/support/temp_dir.h"
#include "tools/make_demo_game/demo_game.h"

namespace {

using zark::test::TempDir;
using zark::test::ToolRun;

const std::string kPlain = ZARK_BINARY_DIR "/demo-game";
const std::string kArchived = ZARK_BINARY_DIR "/demo-game-archived";

// A JSON string as the dump writes one: quotes, backslashes and control
// characters escaped.
std::string Json(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Json(std::int64_t value) { return std::to_string(value); }

// What zark-inspect prints for `path` (below a demo folder) as JSON, with the
// folder's own name taken out so that two copies compare.
std::string DumpJson(const std::string& folder, const std::string& path = "") {
  TempDir dir;
  const ToolRun run = zark::test::RunInspect(dir, "dump '" + folder + path + "' --json");
  EXPECT_EQ(run.exitCode, 0) << folder << path << ": " << run.err;
  EXPECT_EQ(run.err, "") << folder << path;
  std::string out = run.out;
  for (std::size_t at = out.find(folder); at != std::string::npos; at = out.find(folder, at)) {
    out.replace(at, folder.size(), "<game>");
  }
  return out;
}

// The value printed for slot `slot` of the first list named `list`, as it
// stands in the JSON text (the demo's values hold no "}").
std::string SlotValue(const std::string& dump, const std::string& list, int slot) {
  const std::size_t begin = dump.find("\"" + list + "\":[");
  const std::size_t at = dump.find("{\"slot\":" + std::to_string(slot) + ",", begin);
  const std::size_t value = dump.find("\"value\":", at);
  if (begin == std::string::npos || at == std::string::npos || value == std::string::npos) {
    return "<missing>";
  }
  const std::size_t start = value + 8;
  return dump.substr(start, dump.find('}', start) - start);
}

TEST(DemoGame, PlainAndArchivedCopiesDumpTheSameData) {
  const std::string plain = DumpJson(kPlain);
  ASSERT_NE(plain.find("\"kind\":\"TileSetData.dat\""), std::string::npos) << plain;
  EXPECT_EQ(DumpJson(kArchived), plain);
  for (const zark::demo::DemoMap& map : zark::demo::DemoMaps()) {
    const std::string path = "/Data/" + map.file;
    const std::string plainMap = DumpJson(kPlain, path);
    ASSERT_NE(plainMap.find("\"kind\":\"map\""), std::string::npos) << plainMap;
    EXPECT_EQ(DumpJson(kArchived, path), plainMap) << map.file;
  }
}

TEST(DemoGame, ArchiveOpensOnlyWithItsKeyText) {
  TempDir dir;
  const ToolRun run = zark::test::RunInspect(dir, "dump '" + kArchived + "' --key 'not its key'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Game.dat: the file cannot be opened"), std::string::npos) << run.err;
}

TEST(DemoGame, DumpShowsWhatTheToolWrote) {
  const std::string dump = DumpJson(kPlain);
  const auto shows = [&dump](const std::string& text) {
    EXPECT_NE(dump.find(text), std::string::npos) << text;
  };

  // Game.dat comes first in a folder's dump, so its lists are the first of their names.
  const zark::test::GameDatContents game = zark::demo::DemoGameDat();
  for (const int slot : {0, 7, 8, 9, 10}) {
    EXPECT_EQ(SlotValue(dump, "texts", slot), Json(game.texts[static_cast<std::size_t>(slot)]));
  }
  for (const int slot : {0, 1, 2, 3, 33}) {
    EXPECT_EQ(SlotValue(dump, "optionBytes", slot),
              Json(game.options[static_cast<std::size_t>(slot)]));
  }
  for (const int slot : {19, 20}) {
    EXPECT_EQ(SlotValue(dump, "values", slot), Json(game.values[static_cast<std::size_t>(slot)]));
  }
  // The screen is 20 x 15 tiles.
  EXPECT_EQ(SlotValue(dump, "values", 16), Json(20 * game.options[0]));
  EXPECT_EQ(SlotValue(dump, "values", 17), Json(15 * game.options[0]));

  // Every name and every cell of the three databases.
  for (const zark::demo::DemoDatabase& db : zark::demo::DemoDatabases()) {
    const auto& types = db.contents.types;
    for (std::size_t t = 0; t < types.size(); ++t) {
      const std::string type = "\"types[" + std::to_string(t) + "]";
      shows(type + ".name\":" + Json(types[t].name));
      for (std::size_t e = 0; e < types[t].entries.size(); ++e) {
        shows("{\"slot\":" + Json(static_cast<std::int64_t>(e)) +
              ",\"name\":\"\",\"value\":" + Json(types[t].dataNames[e]) + "}");
        std::string cells = type + ".data[" + std::to_string(e) + "]\":[";
        std::size_t ints = 0;
        std::size_t texts = 0;
        for (std::size_t f = 0; f < types[t].fieldCodes.size(); ++f) {
          const auto& entry = types[t].entries[e];
          const bool text = types[t].fieldCodes[f] >= 2000;
          cells +=
              (f == 0 ? "" : ",") + std::string("{\"slot\":") + Json(static_cast<std::int64_t>(f)) +
              ",\"name\":" + Json(types[t].fieldNames[f]) +
              ",\"value\":" + (text ? Json(entry.texts[texts++]) : Json(entry.ints[ints++])) + "}";
        }
        shows(cells + "]");
      }
    }
  }

  for (const zark::test::StoredCommonEvent& event : zark::demo::DemoCommonEvents().events) {
    shows("\"name\":" + Json(event.record.name) + ",\"trigger\":" + Json(event.record.trigger));
    for (const EventCommand& command : event.record.commands) {
      for (const std::string& text : command.texts) shows(Json(text));
    }
  }

  for (const zark::test::StoredTileSet& stored : zark::demo::DemoTileSets().tileSets) {
    shows("\"name\":" + Json(stored.tileSet.name) + ",\"imageFiles\":[" +
          Json(stored.tileSet.imageFiles[0]));
  }
}

TEST(DemoGame, MapDumpsShowTheirSizesAndEvents) {
  for (const zark::demo::DemoMap& map : zark::demo::DemoMaps()) {
    const std::string dump = DumpJson(kPlain, "/Data/" + map.file);
    const MapData& data = map.contents.map;
    const auto shows = [&](const std::string& text) {
      EXPECT_NE(dump.find(text), std::string::npos) << map.file << ": " << text;
    };
    shows("\"name\":" + Json(data.header.name) + ",\"tileSetId\":" + Json(data.header.tileSetId) +
          ",\"width\":" + Json(data.header.width) + ",\"height\":" + Json(data.header.height) +
          ",\"eventCount\":" + Json(static_cast<std::int64_t>(data.events.size())));
    for (int layer = 0; layer < 3; ++layer) {
      shows("{\"layer\":" + Json(layer) + ",\"columns\":" + Json(data.header.width) +
            ",\"rows\":" + Json(data.header.height) + "}");
    }
    for (const MapEvent& event : data.events) {
      shows("{\"id\":" + Json(event.id) + ",\"name\":" + Json(event.name) +
            ",\"x\":" + Json(event.x) + ",\"y\":" + Json(event.y));
      for (const EventPage& page : event.pages) {
        shows("\"graphicFile\":" + Json(page.graphic.graphicFile));
        shows("\"triggerKind\":" + Json(page.condition.triggerKind));
        for (const EventCommand& command : page.commands) {
          for (const std::string& text : command.texts) shows(Json(text));
        }
      }
    }
  }
}

}  // namespace
