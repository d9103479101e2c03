// "dump" of "TileSetData.dat": every tileset with its image names and its
// tag and attribute tables, as the game holds them after the upgrade of
// older format levels.
#include <string>
#include <string_view>

#include "data/tile_sets.h"
#include "tools/inspect/data_dumpers.h"
#include "tools/inspect/dump_event_records.h"

bool DumpTileSets(std::string_view path, DumpOutput& output, std::string& error) {
  KeepMessageBoxesOnStandardError();
  TileSetList list;
  const DataFileReadResult result = ReadTileSetsFile(list, path);
  if (!result.ok) {
    error = result.failure;
    return false;
  }
  output.BeginFile("TileSetData.dat", path);
  output.Field("formatLevel", "format level", gTileSetFormat);
  output.Field("count", "tilesets", static_cast<std::int64_t>(list.sets.size()));
  DumpNode tileSets = DumpNode::List();
  for (std::size_t i = 0; i < list.sets.size(); ++i) {
    const TileSet& tileSet = list.sets[i];
    DumpNode& node = tileSets.Append(DumpNode::Group());
    node.Add("index", static_cast<std::int64_t>(i));
    node.Add("name", tileSet.name);
    DumpNode& images = node.Add("imageFiles", DumpNode::List());
    for (const std::string& image : tileSet.imageFiles) images.Append(DumpNode::Text(image));
    node.Add("tags", DumpNode::NumberList(tileSet.tags));
    node.Add("attributes", DumpNode::NumberList(tileSet.attributes));
  }
  output.Tree("tileSets", "tilesets", tileSets);
  output.EndFile();
  return true;
}
