#include "data/map_data.h"

#include <algorithm>
#include <cstddef>

#include "catalogue/message_catalogue.h"

MapHeader::MapHeader() : name(TranslateTextUtf8(u"なし")) {}

MapData::MapData() { ResizeMapLayers(*this); }

void ResizeMapLayers(MapData& map) {
  const auto width = static_cast<std::size_t>(std::max(map.header.width, 0));
  const auto height = static_cast<std::size_t>(std::max(map.header.height, 0));
  map.layers.assign(kMapLayerCount, MapLayer(width, height, kEmptyMapCell));
}

void ResizeMapLayersUnset(MapData& map) {
  const auto width = static_cast<std::size_t>(std::max(map.header.width, 0));
  const auto height = static_cast<std::size_t>(std::max(map.header.height, 0));
  map.layers.clear();
  map.layers.reserve(kMapLayerCount);
  for (int i = 0; i < kMapLayerCount; ++i) map.layers.push_back(MapLayer::Unset(width, height));
}

void ResetMapData(MapData& map) { ResizeMapLayers(map); }

std::int32_t FindMapEventIndex(const MapData& map, std::int32_t id) {
  for (std::size_t i = 0; i < map.events.size(); ++i) {
    if (map.events[i].id == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}
