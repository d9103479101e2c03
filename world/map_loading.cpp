// Loading a map by id, reloading its layers, its sounds and the test-play
// reload of the changed data files.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/int_range.h"
#include "data/common_events.h"
#include "data/database.h"
#include "data/database_loading.h"
#include "data/database_name_index.h"
#include "data/map_file.h"
#include "platform/text/format.h"
#include "platform/window/message_box.h"
#include "presentation/game_system_save.h"
#include "presentation/game_system_state.h"
#include "presentation/sound_manager.h"
#include "world/map_state.h"

namespace {

// System database type 0: one entry per map.
constexpr std::int32_t kMapSettingsType = 0;
constexpr std::int32_t kMapFileField = 0;
constexpr std::int32_t kMapMusicField = 1;
constexpr std::int32_t kMapSoundField = 2;
constexpr std::int32_t kMapLoopField = 3;
constexpr std::int32_t kMapPanoramaField = 4;
constexpr std::int32_t kMapPanoramaTextField = 7;
constexpr std::int32_t kPanoramaByText = -3;
constexpr std::int32_t kMapMusicFileField = 5;
constexpr std::int32_t kMapSoundFileField = 6;
constexpr std::int32_t kMapSoundByText = -3;
// The map's sounds change over this many frames.
constexpr int kMapSoundFade = 5;
// PlaySoundByName's answer when it completed the request itself.
constexpr int kSoundByNameDone = -10;
// Counts the loads begun, so that a load can tell that another one began
// while its events were being made.
int gMapLoadsBegun = 0;

// Reads the map file of `mapId`; false after its message.
bool ReadMapOfId(int mapId, MapData& map) {
  const std::string file =
      gSystemDatabase.ReadDatabaseString(kMapSettingsType, mapId, kMapFileField);
  return LoadMapFile(map, gGameDataPath, file);
}

void ShowDamagedMap(const std::string& file) {
  (void)ShowMessageBox(
      FormatTextWide(TranslateTextWide(u"エラー：マップデータ %s が破損しているか、\r\n"
                                       u"マップファイル形式ではありません。"),
                     {file}),
      TranslateTextWide(u"マップ移動エラー"), MessageBoxButtons::kOk);
}

// The distant view a map names: a number, or by text its file, speeds and
// parallax one per line.
void ApplyMapPanorama(int mapId) {
  const std::int32_t fields = gSystemDatabase.GetDatabaseFieldCount(kMapSettingsType);
  if (fields <= kMapPanoramaField) return;
  const std::int32_t v =
      gSystemDatabase.ReadDatabaseInt(kMapSettingsType, mapId, kMapPanoramaField);
  if (v >= -1) {
    gGameSystem.PanoramaNumber = v;
    return;
  }
  if (v != kPanoramaByText || fields <= kMapPanoramaTextField) return;
  std::string text =
      gSystemDatabase.ReadDatabaseString(kMapSettingsType, mapId, kMapPanoramaTextField);
  std::erase(text, '\r');
  if (text.empty()) {
    gGameSystem.PanoramaFile.clear();
    gGameSystem.PanoramaSpeedX = gGameSystem.PanoramaSpeedY = gGameSystem.PanoramaParallax = 0;
  } else {
    std::array<std::string, 4> lines;
    std::size_t start = 0;
    for (std::string& line : lines) {
      if (start > text.size()) break;
      const std::size_t end = std::min(text.find('\n', start), text.size());
      line = text.substr(start, end - start);
      start = end + 1;
    }
    gGameSystem.PanoramaFile = lines[0];
    gGameSystem.PanoramaSpeedX = std::atoi(lines[1].c_str());
    gGameSystem.PanoramaSpeedY = std::atoi(lines[2].c_str());
    gGameSystem.PanoramaParallax = std::atoi(lines[3].c_str());
  }
  if (gGameSystem.PanoramaFile.empty()) {
    gAppState.panoramaChanged = 0;
    gGameSystem.PanoramaNumber = kSceneLayerNone;
  } else {
    // Shown from its file, as the draw would number it: the number of the
    // map before would otherwise make the new layer show that map's view.
    gAppState.panoramaChanged = 1;
    gGameSystem.PanoramaNumber = kSceneLayerByFile;
  }
}

// percent × master / 100 without overflow, whatever an event stored.
int ScaledVolume(std::int32_t percent, std::int32_t master) {
  const std::int64_t v = static_cast<std::int64_t>(percent) * master / 100;
  return ClampToInt32(v);
}

// One music channel of the map: an entry id, -3 a file named by text (file,
// volume, speed, start value by line), other values below -1 keep what plays.
// Then the channel's volume goes to the playing entry's volume under the
// master volume at the next sound update.
void StartMapChannel(int channel, std::int32_t field, std::int32_t fileField) {
  const int mapId = gMapState.mapId;
  const std::int32_t v = gSystemDatabase.ReadDatabaseInt(kMapSettingsType, mapId, field);
  const bool music = channel == kSoundBgm;
  std::int32_t& playingVolume = music ? gAppState.playingBgmVolume : gAppState.playingBgsVolume;
  if (v == kMapSoundByText) {
    if (gSystemDatabase.GetDatabaseFieldCount(kMapSettingsType) > fileField) {
      const std::string text =
          gSystemDatabase.ReadDatabaseString(kMapSettingsType, mapId, fileField);
      const int id = PlaySoundByName(channel, kMapSoundFade, 0, 100, 100, 0, text);
      // -10: the sound named is the one playing, and has taken the new values.
      // Background sound too: a request with -10 would stop the very sound
      // the map names, so none is made for either channel.
      if (id != kSoundByNameDone) PlaySound(channel, id, kMapSoundFade, 0, -1);
      playingVolume = gAppState.lastSoundVolume;
    }
  } else if (v >= -1) {
    PlaySound(channel, v, kMapSoundFade, 0, -1);
  }

  SoundManager& m = gSoundManager;
  if (music) {
    gGameSystem.CurrentBgmVolume = playingVolume;
    m.bgmFromVolume = m.bgmVolume;
    m.bgmFadeLeft = 0;
    m.bgmFadeTotal = 1;
    m.bgmVolume = ScaledVolume(playingVolume, gGameSystem.BgmMasterVolume);
  } else {
    gGameSystem.CurrentBgsVolume = playingVolume;
    m.bgsFromVolume = m.bgsVolume;
    m.bgsFadeLeft = 0;
    m.bgsFadeTotal = 1;
    m.bgsVolume = ScaledVolume(playingVolume, gGameSystem.BgsMasterVolume);
  }
}

}  // namespace

void LoadMap(int mapId) {
  const int load = ++gMapLoadsBegun;
  MapState& map = gMapState;
  map.mapId = mapId;
  MapData loaded;
  if (!ReadMapOfId(mapId, loaded)) {
    gSceneNumber = -1;
    return;
  }
  // A tileset id the list does not hold is a damaged map.
  const std::int32_t tileSetId = loaded.header.tileSetId;
  if (tileSetId < 0 || static_cast<std::size_t>(tileSetId) >= map.tileSetList.sets.size()) {
    ShowDamagedMap(gSystemDatabase.ReadDatabaseString(kMapSettingsType, mapId, kMapFileField));
    gSceneNumber = -1;
    return;
  }
  map.mapData = std::move(loaded);
  map.mapEventIds.Forget();

  map.tileSet = map.tileSetList.sets[static_cast<std::size_t>(tileSetId)];
  map.tilesetImage = map.tileSet.imageFiles[0];
  for (std::size_t i = 0; i < map.autotileImages.size(); ++i) {
    map.autotileImages[i] = map.tileSet.imageFiles[i + 1];
  }
  map.chipAttributes = map.tileSet.attributes;
  map.loadedChipAttributes = map.tileSet.attributes;
  map.chipTags = map.tileSet.tags;
  map.NotePassabilityChanged();

  map.scrollX = map.scrollY = 0;
  map.refreshEvents = 0;
  map.events.clear();
  map.events.reserve(map.mapData.events.size());
  for (const MapEvent& record : map.mapData.events) {
    // Made first, then added: a page condition's report may wait, and test
    // play's reload (F11) pressed there loads the map again under this loop.
    // That load stands; this one ends.
    Game_Event event(mapId, record);
    if (load != gMapLoadsBegun) return;
    map.events.push_back(std::move(event));
  }

  if (map.parallelCommonEvents.empty()) {
    for (const CommonEvent& common : gCommonEvents) {
      const std::uint8_t kind = common.trigger & 0x0F;
      if (kind == kCommonEventParallelWhileCondition || kind == kCommonEventParallelAlways) {
        map.parallelCommonEvents.push_back(CommonEventRunner{common.id});
      }
    }
  }

  map.scrollDirX = map.scrollDirY = 0;
  map.scrollLeftX = map.scrollLeftY = 0;
  map.scrollStepX = map.scrollStepY = 4;

  ApplyMapPanorama(mapId);

  const std::int32_t loop = gSystemDatabase.ReadDatabaseInt(kMapSettingsType, mapId, kMapLoopField);
  map.loopX = (loop == 1 || loop == 3) ? 1 : 0;
  map.loopY = (loop == 2 || loop == 3) ? 1 : 0;

  map.eventIdByName.clear();
  for (const MapEvent& record : map.mapData.events) map.eventIdByName[record.name] = record.id;

  map.RebuildEventRows();
}

void ReloadMapLayers(int mapId) {
  gMapState.mapId = mapId;
  MapData loaded;
  if (!ReadMapOfId(mapId, loaded)) {
    gSceneNumber = -1;
    return;
  }
  gMapState.mapData.layers = std::move(loaded.layers);
  gMapState.NotePassabilityChanged();
}

void StartMapSounds() {
  StartMapChannel(kSoundBgm, kMapMusicField, kMapMusicFileField);
  StartMapChannel(kSoundBgs, kMapSoundField, kMapSoundFileField);
}

void ReloadTestPlayData() {
  const int scrollX = gMapState.scrollX;
  const int scrollY = gMapState.scrollY;
  gCommonEventNameIndex.clear();
  gInsertedCommonFiles.clear();
  gCommonEvents.clear();
  (void)LoadCommonEvents(gCommonEvents, gDataFolder + "BasicData/CommonEvent.dat");
  for (const CommonEvent& common : gCommonEvents) {
    if (!common.name.empty()) gCommonEventNameIndex[common.name] = common.id;
  }
  gGameSystem.PanoramaNumber = -1;
  LoadAllDatabases(true);
  BuildDatabaseNameIndex();
  const MapStateServices& services = InstalledMapStateServices();
  if (services.preprocessCommonEvents != nullptr) services.preprocessCommonEvents();
  (void)LoadTileSets(gMapState.tileSetList, gDataFolder + "BasicData/TileSetData.dat");
  // The sound lists were read again with fresh spare entries: their counts
  // move, and a sound loaded under an entry may no longer be what it names.
  // Music and background sound played by name sat in spare entries, whose
  // ids now name others: they are asked for by name again.
  for (const auto& [request, channel] :
       {std::pair{&gGameSystem.RequestedBgmId, 0}, std::pair{&gGameSystem.RequestedBgsId, 1}}) {
    if (*request >= gAppState.byNameSoundBase[static_cast<std::size_t>(channel)]) {
      *request = kSavedSoundByName;
    }
  }
  ResetSystemSoundCounts(gAppState.byNameSoundBase, gAppState.byNameSoundCounter);
  gSoundManager.StopMidiAndReset();
  gMapState.parallelCommonEvents.clear();
  if (services.initMainInterpreter != nullptr) services.initMainInterpreter();
  // The events made again take their pages' looks, also when the key answers
  // a report of the frame's restore pass, which keeps the looks a load gave.
  const int restorePass = std::exchange(gRestorePass, 0);
  LoadMap(gMapState.mapId);
  gRestorePass = restorePass;
  StartMapSounds();
  gMapState.scrollX = scrollX;
  gMapState.scrollY = scrollY;
}
