// The contents of one map file: its header, three tile layers and its
// events sorted by id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/unset_allocator.h"
#include "data/map_event.h"

// The buffer of a map's name, terminating zero included.
inline constexpr std::int32_t kMapNameTextLimit = 512;

// The value of an empty cell.
inline constexpr std::int32_t kEmptyMapCell = 100000;

inline constexpr int kMapLayerCount = 3;

struct MapHeader {
  MapHeader();  // the name is the catalogue's "none" in the language of the moment

  std::string name;
  std::int32_t tileSetId = 0;  // index into the tileset list
  std::int32_t width = 20;     // in tiles
  std::int32_t height = 15;
  std::int32_t eventCount = 0;  // as stored

  bool operator==(const MapHeader&) const = default;
};

// A layer: `width` columns of `height` cells, indexed [x][y]. The cells are
// one block, column by column as files store them: a game's maps would
// otherwise cost a heap block per column.
class MapLayer {
 public:
  MapLayer() = default;
  MapLayer(std::size_t width, std::size_t height, std::int32_t cell)
      : width_(width), height_(height), cells_(width * height, cell) {}
  // A layer whose cells are unset: the caller writes every one before any
  // is read.
  static MapLayer Unset(std::size_t width, std::size_t height) {
    MapLayer layer;
    layer.width_ = width;
    layer.height_ = height;
    layer.cells_.resize(width * height);
    return layer;
  }

  // The number of columns.
  std::size_t size() const { return width_; }
  bool empty() const { return width_ == 0; }
  // Column `x` (below size()), `height` cells long.
  std::span<std::int32_t> operator[](std::size_t x) {
    return std::span(cells_).subspan(x * height_, height_);
  }
  std::span<const std::int32_t> operator[](std::size_t x) const {
    return std::span(cells_).subspan(x * height_, height_);
  }
  // Every cell, column by column.
  std::span<std::int32_t> Cells() { return cells_; }
  std::span<const std::int32_t> Cells() const { return cells_; }

  bool operator==(const MapLayer&) const = default;

 private:
  std::size_t width_ = 0;
  std::size_t height_ = 0;
  // Unset until written: a reader fills a new layer's cells once.
  std::vector<std::int32_t, UnsetAllocator<std::int32_t>> cells_;
};

struct MapData {
  MapData();  // a new header, three layers of 20 x 15 empty cells, no events

  MapHeader header;
  std::vector<MapLayer> layers;
  std::vector<MapEvent> events;  // ascending ids; equal ids keep their file order

  bool operator==(const MapData&) const = default;
};

// Makes the layer list three long and sizes each layer to the header's width
// and height, every cell empty. A width or height below 0 counts as 0.
void ResizeMapLayers(MapData& map);

// The same with every cell unset, for a reader that writes each one next.
void ResizeMapLayersUnset(MapData& map);

// ResizeMapLayers with the data's current header.
void ResetMapData(MapData& map);

// The index of the first event whose id is `id`, or -1.
std::int32_t FindMapEventIndex(const MapData& map, std::int32_t id);

// FindMapEventIndex without a walk of the list for every question: the ids
// of the map's event list sorted once, made again when the list is another
// (its storage or its length changed, or an id found is no longer there) or
// after Forget; an id the table lacks is looked for by the walk. Whoever
// replaces the map's data calls Forget.
class MapEventIdIndex {
 public:
  std::int32_t Find(const MapData& map, std::int32_t id) const;
  void Forget() { events_ = nullptr; }

 private:
  mutable const MapEvent* events_ = nullptr;
  mutable std::size_t size_ = 0;
  // (id, first index of that id), by id.
  mutable std::vector<std::pair<std::int32_t, std::int32_t>> sorted_;
};
