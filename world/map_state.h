// The current map: tile layers and tileset from the map file, the chip
// attributes and tags that passability reads, the map events, the parallel
// common events, scrolling with its scroll command, looping, sway and zoom.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "data/map_data.h"
#include "data/tile_sets.h"
#include "world/common_event_runner.h"
#include "world/event_row_index.h"
#include "world/game_event.h"
#include "world/game_player.h"
#include "world/passability_cells.h"

inline constexpr int kAutotileImageCount = 31;
inline constexpr std::int32_t kMapFrameCounterWrap = 2'400'000;

// The map zoom: its centre and percentage now, and the tween from start to
// target over `zoomFrames` with `zoomLeft` to go. The live map and a save's
// copy of it both hold it, so that a save and a load take it whole.
struct MapZoom {
  std::int32_t zoomTargetX = 0;
  std::int32_t zoomStartX = 0;
  std::int32_t zoomTargetY = 0;
  std::int32_t zoomStartY = 0;
  std::int32_t zoomTarget = 100;
  std::int32_t zoomStart = 100;
  std::int32_t zoomFrames = 0;
  std::int32_t zoomLeft = 0;
  std::int32_t zoomX = 0;
  std::int32_t zoomY = 0;
  std::int32_t zoomPercent = 100;
};

struct MapState : MapZoom {
  // Every field at its reset value, with one default tileset in the list.
  MapState();

  TileSet tileSet;
  MapData mapData;
  // -1 while no map is loaded.
  std::int32_t mapId = -1;
  // View origin in quarter pixels.
  std::int32_t scrollX = 0;
  std::int32_t scrollY = 0;
  // The scroll command: directions (4 or 6, 8 or 2), distances left and
  // steps per frame, in quarter pixels.
  std::int32_t scrollDirX = 0;
  std::int32_t scrollDirY = 0;
  std::int32_t scrollLeftX = 0;
  std::int32_t scrollLeftY = 0;
  std::int32_t scrollStepX = 0;
  std::int32_t scrollStepY = 0;
  std::string tilesetImage;
  std::array<std::string, kAutotileImageCount> autotileImages;
  // Every event page is selected again at the next update.
  std::uint8_t refreshEvents = 0;
  std::vector<std::uint8_t> chipTags;
  std::vector<std::int32_t> chipAttributes;
  std::vector<std::int32_t> loadedChipAttributes;
  // In MapEvent order; reallocated only by a map load or a restore.
  std::vector<Game_Event> events;
  std::vector<CommonEventRunner> parallelCommonEvents;
  std::int32_t frameCounter = 0;
  std::uint8_t loopX = 0;
  std::uint8_t loopY = 0;
  // Pixels the whole map view is shifted by.
  std::int32_t swayOffsetX = 0;
  std::int32_t swayOffsetY = 0;
  // Index 0 drives x, index 1 y; amplitude and speed stored squared.
  std::array<std::int32_t, 2> swayAmplitude{};
  std::array<std::int32_t, 2> swaySpeed{};
  std::array<std::int32_t, 2> swayFramesLeft{};
  std::array<std::int32_t, 2> swayPosition{};
  std::array<std::int32_t, 2> swayDirection{};
  std::vector<std::int32_t> mapExtraValues;
  TileSetList tileSetList;
  std::map<std::string, std::int32_t> eventIdByName;

  void Reset();
  // Map size in tiles from the header.
  int Width() const { return mapData.header.width; }
  int Height() const { return mapData.header.height; }
  // The tile id at (x, y) in half tiles on `layer`, both wrapped onto the
  // map; -1 for a map without cells or a missing layer.
  int TileIdAt(int x, int y, int layer) const;
  // The same in two parts: the cell's index in every layer (false for a map
  // without cells), and the tile id of that cell on a layer (-1 when the
  // layer does not hold it).
  bool CellIndexAt(int x, int y, std::size_t& index) const;
  int TileIdOfCell(std::size_t index, int layer) const;
  void RefreshEvents();
  void ScrollDown(int d);
  void ScrollUp(int d);
  void ScrollLeft(int d);
  void ScrollRight(int d);
  void StartScroll(int dx, int dy, int speed);
  bool IsScrolling() const { return scrollLeftX > 0 || scrollLeftY > 0; }
  void SetSway(int amplitude, int speed, int kind, int frames);
  void StopSway();
  void SetZoom(int x, int y, int percent, int frames);
  void UpdateSway();
  void UpdateZoom();
  // One frame: refresh, scroll command, sway, zoom, every event.
  void Update();

  // Passability queries, positions in half tiles.
  bool IsInBounds(int x, int y, bool tall) const;
  bool IsAreaPassable(int x, int y, int direction, int stepSize, bool tall) const;
  // The same worked out from the layers and attributes, without the
  // passability cells; for checking them.
  bool IsAreaPassableUncached(int x, int y, int direction, int stepSize, bool tall) const;
  // What the layers of cell `index` close to a step (PassabilityCells).
  std::uint8_t PassabilityOfCell(std::size_t index) const;
  // Tiles or chip attributes were written in place: the passability cells
  // are worked out again, all of them at the next query, or those of the
  // rectangle of tiles at once.
  void NotePassabilityChanged() const { passCells.MarkStale(); }
  void NoteTilesChanged(int x, int y, int width, int height) const {
    passCells.Update(*this, x, y, width, height);
  }
  bool IsCellPassable(int x, int y) const;
  bool IsBushCell(int x, int y) const;
  bool IsCounterNear(int x, int y) const;
  std::uint8_t TagAt(int x, int y) const;
  // The attributes of a tile id; false when the id lies outside the table.
  bool ChipAttributes(int tileId, std::int32_t& attributes) const;
  // `value` wrapped onto a looping axis (a true modulo), else as it is.
  int WrapX(int value) const;
  int WrapY(int value) const;
  // A distance on an axis, on a looping axis the shorter way round.
  std::int64_t ShortestX(std::int64_t d) const;
  std::int64_t ShortestY(std::int64_t d) const;

  // Keeps the row index of the events current after `character` moved.
  void NoteCharacterMoved(const Game_Character& character);
  // Rebuilds the row index; needed after the events were assigned in place.
  void RebuildEventRows() const { eventRows.Rebuild(*this); }
  // The row index, rebuilt first when the event list changed under it.
  const EventRowIndex& EventRows() const {
    if (!eventRows.IsCurrent(*this)) eventRows.Rebuild(*this);
    return eventRows;
  }
  // The place of `character` in the event list; -1 when it is none of its
  // events (the player, a copy).
  int EventIndexOf(const Game_Character& character) const;

  // The index of the first event of the map's data with id `id`, or -1.
  std::int32_t MapEventIndex(std::int32_t id) const { return mapEventIds.Find(mapData, id); }

  mutable EventRowIndex eventRows;
  mutable PassabilityCells passCells;
  MapEventIdIndex mapEventIds;
};

// Asked several times in every step test: kept inline.
inline bool MapState::IsInBounds(int x, int y, bool tall) const {
  if (mapId < 0) return false;
  const bool xIn = loopX || (x >= 0 && x < 2 * Width() - 1);
  const bool yIn = loopY || (y >= (tall ? -1 : 0) && y < 2 * Height() - 1);
  return xIn && yIn;
}

inline PassabilityCells::Source PassabilityCells::SourceOf(const MapState& map) {
  Source source;
  source.layerCount = map.mapData.layers.size();
  for (std::size_t i = 0; i < 3 && i < source.layerCount; ++i) {
    const auto cells = map.mapData.layers[i].Cells();
    source.layers[i] = cells.data();
    source.layerSizes[i] = cells.size();
  }
  source.attributes = map.chipAttributes.data();
  source.attributeCount = map.chipAttributes.size();
  source.width = map.Width();
  source.height = map.Height();
  return source;
}

// Asked in every step test, as is the mover's place below: kept inline.
inline bool EventRowIndex::IsCurrent(const MapState& map) const {
  // The list's end rather than its size: no division by the event's size.
  return listData_ == map.events.data() &&
         listData_ + listSize_ == map.events.data() + map.events.size() &&
         halfTileRows_ == 2 * std::max(map.Height(), 0) && width_ == map.Width() &&
         loopX_ == (map.loopX != 0) && loopY_ == (map.loopY != 0);
}

inline int MapState::EventIndexOf(const Game_Character& character) const {
  // By address: a dynamic_cast costs more than the rest of a step test.
  const Game_Event* first = events.data();
  const auto at = reinterpret_cast<std::uintptr_t>(&character);
  const auto from = reinterpret_cast<std::uintptr_t>(static_cast<const Game_Character*>(first));
  const auto to = reinterpret_cast<std::uintptr_t>(first + events.size());
  if (at < from || at >= to) return -1;
  const std::uintptr_t place = (at - from) / sizeof(Game_Event);
  if (static_cast<const Game_Character*>(first + place) != &character) return -1;
  return static_cast<int>(place);
}

// Asked twice in every step test: compared in place, field by field, the
// same as source_ == SourceOf(map).
inline bool PassabilityCells::IsCurrent(const MapState& map) const {
  if (!current_) return false;
  const std::vector<MapLayer>& layers = map.mapData.layers;
  if (layers.size() != source_.layerCount || map.Width() != source_.width ||
      map.Height() != source_.height || map.chipAttributes.data() != source_.attributes ||
      map.chipAttributes.size() != source_.attributeCount) {
    return false;
  }
  for (std::size_t i = 0; i < 3 && i < source_.layerCount; ++i) {
    const std::span<const std::int32_t> cells = layers[i].Cells();
    if (cells.data() != source_.layers[i] || cells.size() != source_.layerSizes[i]) return false;
  }
  return true;
}

// Replaced by a fresh record at every title build.
extern MapState gMapState;
// The map events: the name of gMapState.events.
extern std::vector<Game_Event>& gMapEvents;

// Set around the one map update that follows a saved game being applied, so
// that the events keep their restored look.
extern int gRestorePass;

// What the map needs from the variable store and the interpreter above it,
// installed by them; a null member does nothing.
struct MapStateServices {
  // Makes `mapId` the current map for the self variables.
  void (*setCurrentMap)(int mapId) = nullptr;
  // Re-reads a parallel common event's start condition.
  void (*updateCommonEventRunner)(CommonEventRunner& runner) = nullptr;
  // The test-play reload: compiles the common events again, and sets the
  // main interpreter up afresh.
  void (*preprocessCommonEvents)() = nullptr;
  void (*initMainInterpreter)() = nullptr;
};
// Replaces the members that are set; null members keep what was installed.
void SetMapStateServices(const MapStateServices& services);
const MapStateServices& InstalledMapStateServices();

// Loads the map into gMapState with its events and parallel common events;
// on failure sets gSceneNumber to -1.
void LoadMap(int mapId);
// Starts the loaded map's background music and background sound.
void StartMapSounds();
// Reads the map file again and replaces only the tile layers.
void ReloadMapLayers(int mapId);
// Test play: reads the changed data files again, keeping the scroll.
void ReloadTestPlayData();
