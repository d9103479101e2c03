/*
 * Writes the map's live state, its characters and the player with followers into a SaveBuffer, and
 * reads them back gated by the save's DataVersion, so that an older save leaves later fields as
 * they were. SaveMapState takes a SavedMapState, either from CopyLiveMapState or read by
 * LoadMapState, which reads into a cached copy. LoadLiveMapState reads the map id ahead, reloads
 * the map with LoadMap, then lays the saved head and events over the live map. Every read is in
 * the order of the matching write. SpriteReloadKept holds gAppState.eventGraphicsReload as it was
 * across any read that is not of the live form.
 */
#include "world/map_save.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/int_range.h"
#include "data/database.h"
#include "data/map_file.h"
#include "data/move_route_save.h"
#include "presentation/game_system_state.h"

namespace {

// The save versions at which the records gained their fields.
constexpr std::int16_t kWithInt32Attributes = 100;
constexpr std::int16_t kWithLayers = 105;
constexpr std::int16_t kWithAnimationFlags = 112;
constexpr std::int16_t kWithZoom = 114;
constexpr std::int16_t kWithFlashAndOwnAttributes = 115;
constexpr std::int16_t kWithStepSize = 120;
constexpr std::int16_t kWithOpacityTween = 133;
// Gates the autotile name count, the moved chip ids, the characters' overlays and slides, and the
// player's slide history alike.
constexpr std::int16_t kWithOverlaysAndSlides = 138;
constexpr std::int16_t kWithAnimateAtRest = 139;
constexpr std::int16_t kWithRestingPattern = 140;

// Autotile names stored by older saves.
constexpr int kOldAutotileCount = 7;
// Names read from saves at 115 and up to before 138; from 138 all kAutotileImageCount are read.
constexpr int kMidAutotileCount = 15;
// Saves older than 138 knew 16 autotile slots; the base chips' ids moved up
// by 16 when they grew to 31.
constexpr std::size_t kOldBaseChipStart = 16;
// Example: a save before 138 holding 20 attributes gets 16 zeros inserted at index 16, so the four
// entries at 16..19 move to 32..35 and the list holds 36.
constexpr std::size_t kMovedChipIds = 16;

// The least bytes of the smallest stored items, so that a count is never
// taken beyond what the data can hold.
constexpr std::int32_t kInt32Size = 4;
constexpr std::int32_t kSmallestName = 2;
// The bound for an event or follower count: a count of n asks for n × 64 bytes still to be read.
constexpr std::int32_t kSmallestCharacter = 64;

// Written in place of the layers when they are not whole; a reader that meets it as the first
// value knows that no layer follows.
constexpr std::int32_t kNoLayers = -1;
constexpr std::int32_t kMapSettingsType = 0;
constexpr std::int32_t kMapFileField = 0;

// The tileset id from the header of the map file the system database names for `mapId`; -1 when
// that name is empty or the file fails to read.
std::int32_t ReadTileSetIdOfFile(std::int32_t mapId) {
  const std::string file =
      gSystemDatabase.ReadDatabaseString(kMapSettingsType, mapId, kMapFileField);
  if (file.empty()) return -1;
  MapData map;
  if (!ReadMapFile(map, gGameDataPath + file).ok) return -1;
  return map.header.tileSetId;
}

// The tileset id source LoadMapState uses for old saves; SetMapTileSetIdReader replaces it.
MapTileSetIdReader gTileSetIdReader = &ReadTileSetIdOfFile;

// A count, then that many 32-bit values; ReadCount checks the count against 4 bytes each before
// the resize.
bool ReadInts(std::vector<std::int32_t>& values, SaveBuffer& in) {
  std::int32_t count = 0;
  if (!in.ReadCount(count, kInt32Size)) return false;
  values.resize(static_cast<std::size_t>(count));
  return in.ReadInt32s(values);
}

// The form ReadInts reads: the size as an int32, then the values.
void WriteInts(const std::vector<std::int32_t>& values, SaveBuffer& out) {
  out.WriteInt32(static_cast<std::int32_t>(values.size()));
  out.WriteInt32s(values);
}

// Keeps the live sprites' reload request as it was: a new or read character
// of a saved copy is no reason for them to reload.
class SpriteReloadKept {
 public:
  // Takes the flag on construction and puts it back on destruction, so any SetGraphic in the scope
  // leaves no request behind.
  SpriteReloadKept() : reload_(gAppState.eventGraphicsReload) {}
  ~SpriteReloadKept() { gAppState.eventGraphicsReload = reload_; }
  SpriteReloadKept(const SpriteReloadKept&) = delete;
  SpriteReloadKept& operator=(const SpriteReloadKept&) = delete;

 private:
  std::uint8_t reload_;
};

// The sheet kind as SetGraphic gives it, without the live reload request.
void SetGraphicName(Game_Character& c, std::string name, MapSaveReadForm form) {
  // The live form keeps the request SetGraphic makes; any other form drops it when `kept` ends.
  if (form == MapSaveReadForm::kLive) {
    c.SetGraphic(name);
    return;
  }
  const SpriteReloadKept kept;
  c.SetGraphic(name);
}

bool ReadOverlays(Game_Character& c, SaveBuffer& in) {
  std::uint16_t count = 0;
  // CheckCount makes sure the 16-bit count fits what is left at 2 bytes a name before the list
  // grows.
  if (!in.ReadUint16(count) || !in.CheckCount(count, kSmallestName)) return false;
  c.overlayFiles.resize(count);
  for (std::string& name : c.overlayFiles) {
    if (!in.ReadText(name, SaveTextLength::kUint16)) return false;
  }
  // Set after each complete read, also for a count of 0, so the drawn overlays follow the list.
  c.overlayChanged = 1;
  return true;
}

// Stored events beyond the map file's: an event with no page that keeps its
// saved look and place and never starts.
Game_Event PagelessEvent(std::int32_t mapId) {
  Game_Event event;
  event.eventMapId = mapId;
  event.mapEvent.pages.clear();
  event.selectedPage = -1;
  event.appliedPage = -1;
  event.commands.clear();
  return event;
}

void ReportFewerEvents() {
  ReportError(TranslateTextUtf8(u"【警告】エディットにより、これから表示しようとしているマップの"
                                u"イベント数が、セーブ時より少なくなっています！"),
              TranslateTextUtf8(u"安全のため、この後、マップを再移動するなどして、マップの"
                                u"再読み込みを行ってください。"),
              TranslateTextUtf8(u"このままイベントを起動させると、IDズレや強制終了エラーが"
                                u"発生する可能性があります"),
              true);
}

// The fields every form reads up to the events (1 to 7), in place.
bool ReadMapHead(SavedMapState& m, SaveBuffer& in) {
  // Reads the id and scroll; from 105 the size and layers; then the tileset image, autotile names
  // and chip attributes.
  const std::int16_t version = in.DataVersion();
  if (!(in.ReadInt32(m.mapId) && in.ReadInt32(m.scrollX) && in.ReadInt32(m.scrollY))) {
    return false;
  }
  if (version >= kWithLayers) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t first = 0;
    if (!(in.ReadInt32(width) && in.ReadInt32(height))) return false;
    // A side outside 0..kMaxMapSide fails the buffer; the cell count is then taken in 64 bits.
    if (width < 0 || height < 0 || width > kMaxMapSide || height > kMaxMapSide) {
      in.Fail();
      return false;
    }
    m.width = width;
    m.height = height;
    const std::int64_t cells = std::int64_t{width} * height;
    if (cells == 0) {
      // A map without cells stores its -1, or nothing at all.
      const std::int32_t at = in.Position();
      // The value read ahead is consumed only when it is -1; any other value is left for the
      // tileset image's read by seeking back.
      if (in.Remaining() >= kInt32Size && in.ReadInt32(first) && first != kNoLayers) in.Seek(at);
      m.layers.clear();
    } else {
      if (!in.ReadInt32(first)) return false;
      if (first == kNoLayers) {
        m.layers.clear();
      } else {
        // Not -1: the value was the first cell, so the position steps back one int32 to read it
        // again with the layer.
        in.Seek(in.Position() - kInt32Size);
        // Example: a 20 by 15 map needs 300 × kMapLayerCount values of 4 bytes left before any
        // layer is allocated.
        if (!in.CheckCount(cells * kMapLayerCount, kInt32Size)) return false;
        m.layers.assign(kMapLayerCount, MapLayer(static_cast<std::size_t>(width),
                                                 static_cast<std::size_t>(height), 0));
        for (MapLayer& layer : m.layers) {
          if (!in.ReadInt32s(layer.Cells())) return false;
        }
      }
    }
  }
  if (!in.ReadText(m.tilesetImage)) return false;
  // Names past the stored count keep what `m` held before the read.
  const int stored = version >= kWithOverlaysAndSlides       ? kAutotileImageCount
                     : version >= kWithFlashAndOwnAttributes ? kMidAutotileCount
                                                             : kOldAutotileCount;
  for (int i = 0; i < stored; ++i) {
    if (!in.ReadText(m.autotileImages[static_cast<std::size_t>(i)])) return false;
  }
  std::int32_t count = 0;
  // From 100 the attributes are a list of int32s; before, a count and one byte each, widened to
  // int32.
  if (version >= kWithInt32Attributes) {
    if (!ReadInts(m.chipAttributes, in)) return false;
  } else {
    if (!in.ReadCount(count, 1)) return false;
    m.chipAttributes.resize(static_cast<std::size_t>(count));
    for (std::int32_t& value : m.chipAttributes) {
      std::uint8_t byte = 0;
      if (!in.ReadByte(byte)) return false;
      value = byte;
    }
  }
  // Only a list longer than the 16 old slots has ids to move up.
  if (version < kWithOverlaysAndSlides && m.chipAttributes.size() > kOldBaseChipStart) {
    m.chipAttributes.insert(m.chipAttributes.begin() + kOldBaseChipStart, kMovedChipIds, 0);
  }
  return true;
}

// The zoom's fields in their stored order, for the writer and the reader.
template <typename Zoom>
auto ZoomFields(Zoom& z) {
  // Writer and reader walk this one array, so their order cannot part; a change here changes the
  // save's layout.
  return std::array{&z.zoomTargetX, &z.zoomStartX, &z.zoomTargetY, &z.zoomStartY,
                    &z.zoomTarget,  &z.zoomStart,  &z.zoomFrames,  &z.zoomLeft,
                    &z.zoomX,       &z.zoomY,      &z.zoomPercent};
}

bool ReadMapTail(SavedMapState& m, SaveBuffer& in) {
  // Before 114 no zoom is stored and `m` keeps the zoom it held.
  if (in.DataVersion() >= kWithZoom) {
    for (std::int32_t* value : ZoomFields(m)) {
      if (!in.ReadInt32(*value)) return false;
    }
  }
  return ReadInts(m.mapExtraValues, in);
}

// Saves older than 115 hold no attributes of their own: the tileset's count.
void TakeTileSetAttributes(std::vector<std::int32_t>& attributes, std::int32_t tileSetId) {
  const auto& sets = gMapState.tileSetList.sets;
  // An id outside the list, as -1 from a failed file read, leaves the attributes as read.
  if (tileSetId < 0 || static_cast<std::size_t>(tileSetId) >= sets.size()) return;
  attributes = sets[static_cast<std::size_t>(tileSetId)].attributes;
}

// Saved cells and slides may hold any value: the place in pixels that
// `value` × `scale` adds wraps as 32-bit arithmetic does instead of
// overflowing.
std::int32_t WrappedProduct(std::int32_t value, std::int32_t scale) {
  // Example: x 3 with gTileSize 16 gives 3 × 32 = 96 pixels.
  return WrapToInt32(std::int64_t{value} * scale);
}
std::int32_t WrappedSum(std::int32_t a, std::int32_t b) { return WrapToInt32(std::int64_t{a} + b); }

}  // namespace

void SetMapTileSetIdReader(MapTileSetIdReader reader) {
  // A null reader puts back the one that reads the map file.
  gTileSetIdReader = reader != nullptr ? reader : &ReadTileSetIdOfFile;
}

// Writes every field in the newest layout; LoadCharacter reads them in this order behind version
// gates, so a field added here needs a gate there too.
void SaveCharacter(const Game_Character& c, SaveBuffer& out) {
  out.WriteInt32(c.characterId);
  out.WriteInt32(c.x);
  out.WriteInt32(c.y);
  out.WriteInt32(c.heightOffset);
  out.WriteByte(c.erased);
  out.WriteInt32(c.tileGraphic);
  out.WriteText(c.graphicFile, SaveTextLength::kUint16);
  for (const std::int16_t value : {c.opacity, c.blendKind, c.direction, c.pattern}) {
    out.WriteInt16(value);
  }
  out.WriteByte(c.forcedRoute);
  out.WriteByte(c.through);
  (void)SaveMoveRoute(out, c.route);
  (void)SaveMoveRoute(out, c.pageRoute);
  for (const std::int16_t value : {c.moveKind, c.moveSpeed, c.moveFrequency, c.animationSpeed,
                                   c.routePosition, c.pageRoutePosition}) {
    out.WriteInt16(value);
  }
  out.WriteByte(c.directionFixed);
  out.WriteByte(c.aboveAll);
  out.WriteByte(c.turnedForTalk);
  WriteInts(c.extraValues, out);
  out.WriteByte(c.moveAnimation);
  out.WriteByte(c.stepAnimation);
  for (const std::int32_t value : {c.flashColor, c.flashPeriod, c.flashPhase, c.flashKind}) {
    out.WriteInt32(value);
  }
  out.WriteInt32(c.stepSize);
  out.WriteInt32(c.opacityTweenTarget);
  out.WriteInt32(c.opacityTweenTotal);
  out.WriteInt32(c.opacityTweenLeft);
  // The count is 16 bits wide: the least a list holds is far below it.
  const std::size_t overlays = std::min<std::size_t>(c.overlayFiles.size(), 0xFFFF);
  out.WriteUint16(static_cast<std::uint16_t>(overlays));
  for (std::size_t i = 0; i < overlays; ++i) {
    out.WriteText(c.overlayFiles[i], SaveTextLength::kUint16);
  }
  out.WriteInt32(c.fixedCell);
  out.WriteByte(c.maskDrawn);
  out.WriteInt32(c.slideX);
  out.WriteInt32(c.slideY);
  out.WriteInt32(c.animateAtRest);
  out.WriteInt16(c.restingPattern);
  out.WriteInt16(c.pageDirection);
}

bool LoadCharacter(Game_Character& c, SaveBuffer& in, MapSaveReadForm form) {
  const std::int16_t version = in.DataVersion();
  if (!(in.ReadInt32(c.characterId) && in.ReadInt32(c.x) && in.ReadInt32(c.y))) return false;
  // Pixel places are not stored: they come from the cell place, and from 138 the slides are added
  // on top.
  c.pixelX = WrappedProduct(c.x, gTileSize * 2);
  c.pixelY = WrappedProduct(c.y, gTileSize * 2);
  std::string graphic;
  if (!(in.ReadInt32(c.heightOffset) && in.ReadByte(c.erased) && in.ReadInt32(c.tileGraphic) &&
        in.ReadText(graphic, SaveTextLength::kUint16))) {
    return false;
  }
  SetGraphicName(c, std::move(graphic), form);
  if (!(in.ReadInt16(c.opacity) && in.ReadInt16(c.blendKind) && in.ReadInt16(c.direction) &&
        in.ReadInt16(c.pattern) && in.ReadByte(c.forcedRoute) && in.ReadByte(c.through))) {
    return false;
  }
  // A route whose count is more than a route may hold is refused by its
  // reader and keeps its commands; the record reads on, and the save is
  // judged by what follows.
  (void)ReadMoveRoute(in, c.route);
  (void)ReadMoveRoute(in, c.pageRoute);
  if (in.Overrun()) return false;
  if (!(in.ReadInt16(c.moveKind) && in.ReadInt16(c.moveSpeed) && in.ReadInt16(c.moveFrequency) &&
        in.ReadInt16(c.animationSpeed) && in.ReadInt16(c.routePosition) &&
        in.ReadInt16(c.pageRoutePosition) && in.ReadByte(c.directionFixed) &&
        in.ReadByte(c.aboveAll) && in.ReadByte(c.turnedForTalk) && ReadInts(c.extraValues, in))) {
    return false;
  }
  // Each later group is read only from its version on, and older saves leave those fields as they
  // were in `c`.
  if (version >= kWithAnimationFlags &&
      !(in.ReadByte(c.moveAnimation) && in.ReadByte(c.stepAnimation))) {
    return false;
  }
  if (version >= kWithFlashAndOwnAttributes &&
      !(in.ReadInt32(c.flashColor) && in.ReadInt32(c.flashPeriod) && in.ReadInt32(c.flashPhase) &&
        in.ReadInt32(c.flashKind))) {
    return false;
  }
  if (version >= kWithStepSize && !in.ReadInt32(c.stepSize)) return false;
  if (version >= kWithOpacityTween &&
      !(in.ReadInt32(c.opacityTweenTarget) && in.ReadInt32(c.opacityTweenTotal) &&
        in.ReadInt32(c.opacityTweenLeft))) {
    return false;
  }
  if (version >= kWithOverlaysAndSlides) {
    if (!(ReadOverlays(c, in) && in.ReadInt32(c.fixedCell) && in.ReadByte(c.maskDrawn) &&
          in.ReadInt32(c.slideX) && in.ReadInt32(c.slideY))) {
      return false;
    }
    // Each slide unit is 4 pixels: slideX 3 moves pixelX by 12.
    c.pixelX = WrappedSum(c.pixelX, WrappedProduct(c.slideX, 4));
    c.pixelY = WrappedSum(c.pixelY, WrappedProduct(c.slideY, 4));
  }
  if (version >= kWithAnimateAtRest && !in.ReadInt32(c.animateAtRest)) return false;
  if (version >= kWithRestingPattern &&
      !(in.ReadInt16(c.restingPattern) && in.ReadInt16(c.pageDirection))) {
    return false;
  }
  return true;
}

// A snapshot of gMapState for SaveMapState; events are copied as characters, and tileNoSave comes
// from gGameSystem.MapTileNoSave.
SavedMapState CopyLiveMapState() {
  const MapState& live = gMapState;
  SavedMapState m;
  m.mapId = live.mapId;
  m.scrollX = live.scrollX;
  m.scrollY = live.scrollY;
  m.width = live.Width();
  m.height = live.Height();
  m.layers = live.mapData.layers;
  m.tilesetImage = live.tilesetImage;
  m.autotileImages = live.autotileImages;
  m.chipAttributes = live.chipAttributes;
  m.events.assign(live.events.begin(), live.events.end());
  // Copies only the zoom part.
  static_cast<MapZoom&>(m) = live;
  m.mapExtraValues = live.mapExtraValues;
  m.tileNoSave = gGameSystem.MapTileNoSave;
  return m;
}

void SaveMapState(const SavedMapState& m, SaveBuffer& out) {
  out.WriteInt32(m.mapId);
  out.WriteInt32(m.scrollX);
  out.WriteInt32(m.scrollY);
  out.WriteInt32(m.width);
  out.WriteInt32(m.height);
  // Layers that do not cover the size are never written: they would not
  // read back.
  const auto cells = static_cast<std::size_t>(std::max(0, m.width)) *
                     static_cast<std::size_t>(std::max(0, m.height));
  // Example: for 20 by 15, layers are written only when there are exactly kMapLayerCount of them
  // with 300 cells each; otherwise a single -1 is written.
  bool whole = m.tileNoSave == 0 && cells > 0 && m.layers.size() == kMapLayerCount;
  for (const MapLayer& layer : m.layers) whole = whole && layer.Cells().size() == cells;
  if (whole) {
    for (const MapLayer& layer : m.layers) out.WriteInt32s(layer.Cells());
  } else {
    out.WriteInt32(kNoLayers);
  }
  out.WriteText(m.tilesetImage);
  for (const std::string& name : m.autotileImages) out.WriteText(name);
  WriteInts(m.chipAttributes, out);
  // The order of the rest: event count and events, then the zoom and extra values that ReadMapTail
  // reads.
  out.WriteInt32(static_cast<std::int32_t>(m.events.size()));
  for (const Game_Character& event : m.events) SaveCharacter(event, out);
  for (const std::int32_t* value : ZoomFields(m)) out.WriteInt32(*value);
  WriteInts(m.mapExtraValues, out);
}

bool LoadMapState(SavedMapState& m, SaveBuffer& in) {
  // Held for the whole read, so no character read into the copy leaves a reload request.
  const SpriteReloadKept kept;
  if (!ReadMapHead(m, in)) return false;
  std::int32_t count = 0;
  if (!in.ReadCount(count, kSmallestCharacter)) return false;
  // The list only grows: entries past `count` keep what they held.
  if (m.events.size() < static_cast<std::size_t>(count)) {
    m.events.resize(static_cast<std::size_t>(count));
  }
  for (std::int32_t i = 0; i < count; ++i) {
    if (!LoadCharacter(m.events[static_cast<std::size_t>(i)], in, MapSaveReadForm::kCached)) {
      return false;
    }
  }
  if (!ReadMapTail(m, in)) return false;
  if (in.DataVersion() < kWithFlashAndOwnAttributes) {
    // Before 115 the saved attributes are replaced by the tileset's that the map file names,
    // through gTileSetIdReader.
    TakeTileSetAttributes(m.chipAttributes, gTileSetIdReader(m.mapId));
  }
  return true;
}

bool LoadLiveMapState(SaveBuffer& in) {
  MapState& live = gMapState;
  std::int32_t mapId = 0;
  // The id is read ahead only to load the map; the position goes back so that ReadMapHead reads it
  // again.
  const std::int32_t at = in.Position();
  if (!in.ReadInt32(mapId)) return false;
  in.Seek(at);
  LoadMap(mapId);

  // The map as the file gave it, with the saved state laid over it.
  SavedMapState m;
  // `m` starts as the file's map, so whatever an older save does not store keeps the file's
  // values.
  m.width = live.Width();
  m.height = live.Height();
  m.tilesetImage = live.tilesetImage;
  m.autotileImages = live.autotileImages;
  m.chipAttributes = live.chipAttributes;
  static_cast<MapZoom&>(m) = live;
  m.mapExtraValues = live.mapExtraValues;
  const bool ok = ReadMapHead(m, in);

  live.mapId = m.mapId;
  live.scrollX = m.scrollX;
  live.scrollY = m.scrollY;
  // Stored layers replace the file's with their own size; a save at 105 or later with none asks
  // for the file's layers next frame; an older save leaves the flag alone.
  if (in.DataVersion() >= kWithLayers && !m.layers.empty() && ok) {
    // Stored layers bring their size with them.
    live.mapData.header.width = m.width;
    live.mapData.header.height = m.height;
    live.mapData.layers = std::move(m.layers);
    gAppState.mapLayersReload = 0;
  } else if (in.DataVersion() >= kWithLayers && ok) {
    // None stored: the file's size and layers, read again next frame.
    gAppState.mapLayersReload = 1;
  }
  // Applied before `ok` is looked at, followed by NotePassabilityChanged for the new attributes.
  live.tilesetImage = m.tilesetImage;
  live.autotileImages = m.autotileImages;
  live.chipAttributes = m.chipAttributes;
  live.NotePassabilityChanged();
  if (!ok) return false;

  std::int32_t count = 0;
  if (!in.ReadCount(count, kSmallestCharacter)) return false;
  // More saved events than the map holds: pageless events pad the list and the warning is shown
  // once. Fewer: live events past `count` keep the state LoadMap gave.
  if (live.events.size() < static_cast<std::size_t>(count)) {
    live.events.reserve(static_cast<std::size_t>(count));
    while (live.events.size() < static_cast<std::size_t>(count)) {
      live.events.push_back(PagelessEvent(live.mapId));
    }
    ReportFewerEvents();
  }
  const std::size_t fromFile = live.mapData.events.size();
  for (std::int32_t i = 0; i < count; ++i) {
    Game_Event& event = live.events[static_cast<std::size_t>(i)];
    if (!LoadCharacter(event, in, MapSaveReadForm::kLive)) return false;
    // A padding event takes its saved character id as its event id.
    if (static_cast<std::size_t>(i) >= fromFile) event.mapEvent.id = event.characterId;
  }
  // Rows are rebuilt once the events' places are loaded.
  live.RebuildEventRows();

  const bool tailOk = ReadMapTail(m, in);
  // Applied even when the tail fails: zoom fields it did not reach keep the live values `m` began
  // with.
  static_cast<MapZoom&>(live) = m;
  live.mapExtraValues = std::move(m.mapExtraValues);
  if (!tailOk) return false;
  if (in.DataVersion() < kWithFlashAndOwnAttributes) {
    // Old saves take the live tileset's attributes, and passability is noted again for them.
    TakeTileSetAttributes(live.chipAttributes, live.mapData.header.tileSetId);
    live.NotePassabilityChanged();
  }
  return true;
}

// The player, then the count 5 and five followers; a missing follower is written as a default
// character, made under the guard so its making leaves no reload request.
void SavePlayer(const Game_Player& player, SaveBuffer& out) {
  SaveCharacter(player, out);
  out.WriteInt32(kFollowerCount);
  const SpriteReloadKept kept;
  const Game_Character fresh;
  for (int i = 0; i < kFollowerCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    SaveCharacter(at < player.followers.size() ? player.followers[at] : fresh, out);
  }
  out.WriteByte(player.followersInStep);
  out.WriteByte(player.stepped);
  WriteInts(player.stepHistory, out);
  // Unequal slide lists are padded with 0: X of length 3 and Y of length 2 give 3 pairs, the last
  // Y being 0.
  const std::size_t slides = std::max(player.slideHistoryX.size(), player.slideHistoryY.size());
  out.WriteInt32(static_cast<std::int32_t>(slides));
  for (std::size_t i = 0; i < slides; ++i) {
    out.WriteInt32(i < player.slideHistoryX.size() ? player.slideHistoryX[i] : 0);
    out.WriteInt32(i < player.slideHistoryY.size() ? player.slideHistoryY[i] : 0);
  }
}

// Followers past the fifth are read into `dropped` and lost; with fewer, the rest keep their
// values. Before 138 the slide histories are left as they were.
bool LoadPlayer(Game_Player& player, SaveBuffer& in, MapSaveReadForm form) {
  if (!LoadCharacter(player, in, form)) return false;
  std::int32_t count = 0;
  if (!in.ReadCount(count, kSmallestCharacter)) return false;
  if (player.followers.size() != static_cast<std::size_t>(kFollowerCount)) {
    player.followers.resize(kFollowerCount);
  }
  std::optional<SpriteReloadKept> kept;
  // Only the cached form keeps the request; the live form lets followers' SetGraphic request a
  // reload.
  if (form == MapSaveReadForm::kCached) kept.emplace();
  Game_Character dropped;
  for (std::int32_t i = 0; i < count; ++i) {
    Game_Character& follower =
        i < kFollowerCount ? player.followers[static_cast<std::size_t>(i)] : dropped;
    if (!LoadCharacter(follower, in, form)) return false;
  }
  if (!(in.ReadByte(player.followersInStep) && in.ReadByte(player.stepped) &&
        ReadInts(player.stepHistory, in))) {
    return false;
  }
  if (in.DataVersion() < kWithOverlaysAndSlides) return true;
  // Each entry is a pair of int32s, so 8 bytes each.
  if (!in.ReadCount(count, 2 * kInt32Size)) return false;
  player.slideHistoryX.resize(static_cast<std::size_t>(count));
  player.slideHistoryY.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    if (!(in.ReadInt32(player.slideHistoryX[i]) && in.ReadInt32(player.slideHistoryY[i]))) {
      return false;
    }
  }
  return true;
}

// The player becomes fresh, but the follower list keeps its storage: its five elements take the
// fresh player's followers' values, which needs the fresh player to hold kFollowerCount followers.
void ResetLivePlayer() {
  std::vector<Game_Character> followers = std::move(gPlayer.followers);
  gPlayer = Game_Player{};
  followers.resize(kFollowerCount);
  for (std::size_t i = 0; i < followers.size(); ++i) followers[i] = gPlayer.followers[i];
  gPlayer.followers = std::move(followers);
}
