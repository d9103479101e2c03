// "dump" of a map file: its header, the sizes of its three layers and its
// events with their pages, routes and commands.
#include <string>
#include <string_view>

#include "common/string_utils.h"
#include "data/map_file.h"
#include "tools/inspect/data_dumpers.h"
#include "tools/inspect/dump_event_records.h"
#include "tools/inspect/stored_text.h"

namespace {

// Builds one page's group in a fixed key order, which both JSON and text keep; routeCodePage is
// only passed on to the route and command dumpers.
DumpNode PageNode(const EventPage& page, int routeCodePage) {
  DumpNode node = DumpNode::Group();
  // Add returns the child as stored inside node, so these fields land in the tree, not in a copy.
  DumpNode& graphic = node.Add("graphic", DumpNode::Group());
  graphic.Add("graphicId", page.graphic.graphicId);
  graphic.Add("graphicFile", page.graphic.graphicFile);
  graphic.Add("direction", page.graphic.direction);
  graphic.Add("pattern", page.graphic.pattern);
  graphic.Add("opacity", page.graphic.opacity);
  graphic.Add("blendMode", page.graphic.blendMode);
  DumpNode& condition = node.Add("condition", DumpNode::Group());
  condition.Add("triggerKind", page.condition.triggerKind);
  condition.Add("compareBytes", DumpNode::NumberList(page.condition.compareBytes));
  condition.Add("variables", DumpNode::NumberList(page.condition.variables));
  condition.Add("values", DumpNode::NumberList(page.condition.values));
  node.Add("route", MoveRouteNode(page.route, routeCodePage));
  // The stored count stands beside the commands list itself, so the two can be compared.
  node.Add("commandCount", page.commandCount);
  node.Add("commands", CommandListNode(page.commands, routeCodePage));
  node.Add("pageBytes", DumpNode::NumberList(page.pageBytes));
  return node;
}

DumpNode EventNode(const MapEvent& event, int routeCodePage) {
  DumpNode node = DumpNode::Group();
  node.Add("id", event.id);
  node.Add("name", event.name);
  node.Add("x", event.x);
  node.Add("y", event.y);
  node.Add("pageCount", event.pageCount);
  node.Add("eventBytes", DumpNode::NumberList(event.eventBytes));
  DumpNode& pages = node.Add("pages", DumpNode::List());
  for (const EventPage& page : event.pages) pages.Append(PageNode(page, routeCodePage));
  return node;
}

}  // namespace

bool IsMapFileName(std::string_view fileName) {
  // Lowers ASCII A to Z only, by adding 32 ('M' becomes 'm'); other bytes pass unchanged.
  const auto lower = [&](std::size_t at) {
    const char c = fileName[at];
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  };
  // Map files end in ".mps", whatever language names them ("地図.mps").
  if (EndsWithIgnoringCase(fileName, ".mps")) return true;
  // Otherwise "map" anywhere in the name, in any letter case, matches: "Map001.dat" and
  // "worldmap.bin" both do; the bound i + 3 <= size keeps lower() inside the name, so names under
  // three characters return false.
  for (std::size_t i = 0; i + 3 <= fileName.size(); ++i) {
    if (lower(i) == 'm' && lower(i + 1) == 'a' && lower(i + 2) == 'p') return true;
  }
  return false;
}

bool DumpMapFile(std::string_view path, DumpOutput& output, std::string& error) {
  KeepMessageBoxesOnStandardError();
  MapData map;
  const DataFileReadResult result = ReadMapFile(map, path);
  // On a failed read only error is set: BeginFile has not run, so nothing of this file is written.
  if (!result.ok) {
    error = result.failure;
    return false;
  }
  output.BeginFile("map", path);
  output.Field("name", "name", map.header.name);
  output.Field("tileSetId", "tileset id", map.header.tileSetId);
  output.Field("width", "width", map.header.width);
  output.Field("height", "height", map.header.height);
  output.Field("eventCount", "event count", map.header.eventCount);
  DumpNode layers = DumpNode::List();
  for (std::size_t i = 0; i < map.layers.size(); ++i) {
    DumpNode& layer = layers.Append(DumpNode::Group());
    layer.Add("layer", static_cast<std::int64_t>(i));
    // Columns is the outer size and rows the length of the first inner vector only; an empty layer
    // gives 0 rows instead of indexing [0].
    layer.Add("columns", static_cast<std::int64_t>(map.layers[i].size()));
    layer.Add("rows",
              static_cast<std::int64_t>(map.layers[i].empty() ? 0 : map.layers[i][0].size()));
  }
  output.Tree("layers", "layers", layers);
  // Chosen once from whether the read found UTF-8 text, then handed to every event's pages.
  const int routeCodePage = StoredTextCodePage(result.utf8);
  DumpNode events = DumpNode::List();
  for (const MapEvent& event : map.events) events.Append(EventNode(event, routeCodePage));
  output.Tree("events", "events", events);
  output.EndFile();
  return true;
}
