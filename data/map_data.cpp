/*
 * Builds the default map and its layers, and finds events by id either with a linear walk or with
 * MapEventIdIndex's cached sorted table. Both resize functions take the size from the header,
 * treat negatives as 0 and replace the layer list with exactly kMapLayerCount layers; one fills
 * them with kEmptyMapCell, the other leaves the cells for a reader to write. The index remembers
 * the event storage pointer and length it was built from, and rebuilds when either differs.
 */
#include "data/map_data.h"

#include <algorithm>
#include <cstddef>

#include "catalogue/message_catalogue.h"

// The name is translated when the header is built, so it follows the language of that moment.
MapHeader::MapHeader() : name(TranslateTextUtf8(u"なし")) {}

// The header is initialised first, so the layers come out at 20 x 15.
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

std::int32_t MapEventIdIndex::Find(const MapData& map, std::int32_t id) const {
  const auto lookUp = [this, id]() -> std::int32_t {
    const auto found = std::lower_bound(
        sorted_.begin(), sorted_.end(), id,
        [](const auto& entry, std::int32_t wanted) { return entry.first < wanted; });
    return found != sorted_.end() && found->first == id ? found->second : -1;
  };
  // The table is reused only when the list has the same storage and length as when it was built.
  if (events_ != nullptr && events_ == map.events.data() && size_ == map.events.size()) {
    const std::int32_t index = lookUp();
    // The found index is checked again, since a list assigned into the same storage can hold
    // different ids.
    if (index >= 0 && map.events[static_cast<std::size_t>(index)].id == id) return index;
    // A list assigned over the old one in its storage: the walk answers a
    // miss, a hit that no longer holds makes the table again.
    if (index < 0) return FindMapEventIndex(map, id);
  }
  events_ = map.events.data();
  size_ = map.events.size();
  sorted_.clear();
  sorted_.reserve(size_);
  for (std::size_t i = 0; i < size_; ++i) {
    sorted_.emplace_back(map.events[i].id, static_cast<std::int32_t>(i));
  }
  // Equal ids keep their order: the first of them is found.
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // With ids 7, 3, 7 the table is (3, 1), (7, 0), (7, 2), and Find for 7 gives 0.
  return lookUp();
}
