// A frame-step call table that writes every call into a log instead of
// running the subsystems, and a fixture that gives each test fresh game
// state: a loaded map (id 0), no events, the newest data version.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "data/basic_info.h"
#include "interpreter/event_interpreter.h"
#include "presentation/game_system_state.h"
#include "shell/debug_window.h"
#include "shell/frame_step_calls.h"
#include "shell/game_scene.h"
#include "world/map_drawing.h"
#include "world/map_state.h"

namespace zark::test {

// Collects, in call order, the names of the call-table entries that ran, so a test can compare the
// whole sequence of a frame step with an expected list.
class CallLog {
 public:
  // A call-table entry that logs `name`, whatever it is called with.
  auto Note(std::string name) {
    // The lambda copies the name and holds this, so the CallLog must outlive any call table built
    // from it. It ignores all arguments, so one helper fits entries of any signature.
    return [this, name](auto&&...) { entries.push_back(name); };
  }
  void Add(std::string entry) { entries.push_back(std::move(entry)); }

  std::vector<std::string> entries;
};

// Identifies a sprite by its address inside the scene's own members, so only the scene's own
// objects are named; a copy, or a sprite from another scene, logs "sprite ?".
inline std::string SpriteName(const GameScene& scene, const CharacterSprite& sprite) {
  if (&sprite == &scene.playerSprite) return "sprite player";
  for (std::size_t i = 0; i < scene.followerSprites.size(); ++i) {
    // The index is the sprite's position in the container, so the nth event sprite logs as "sprite
    // event n".
    if (&sprite == &scene.followerSprites[i]) return "sprite follower " + std::to_string(i);
  }
  for (std::size_t i = 0; i < scene.eventSprites.size(); ++i) {
    if (&sprite == &scene.eventSprites[i]) return "sprite event " + std::to_string(i);
  }
  return "sprite ?";
}

// Every entry logs; nothing of the subsystems runs. `drawItems` is what the
// draw list hands out in turn (then the end), `captureResult` what the
// screen capture answers. The interpreter entries run `onInterpreter` after
// logging, so a test can stop the interpreters or ask for a transfer there.
inline FrameStepCalls RecordingCalls(CallLog& log, const GameScene& scene,
                                     std::vector<int> drawItems = {}, int captureResult = 0,
                                     std::function<void()> onInterpreter = nullptr) {
  FrameStepCalls c;
  c.updateMap = log.Note("map");
  c.updatePlayerTriggers = [&log](int input, int update) {
    // The two values are joined with no separator: input 0 and update 1 log "triggers 01", which
    // is the form the expected orders use.
    log.Add("triggers " + std::to_string(input) + std::to_string(update));
  };
  c.updateLayerScroll = log.Note("layer scroll");
  c.pollDownload = log.Note("download");
  // onInterpreter is copied into the entry and runs only after the entry is logged, so the log
  // shows the interpreter before any effect the hook causes.
  c.runInterpreter = [&log, onInterpreter](EventInterpreter&) {
    log.Add("interpreter");
    if (onInterpreter) onInterpreter();
  };
  c.stepCommonEventRunner = [&log](CommonEventRunner& runner) {
    log.Add("runner " + std::to_string(runner.commonEventId));
  };
  c.updateChoiceWindow = log.Note("choice update");
  c.updateMessageWindow = log.Note("message update");
  c.updatePictures = log.Note("pictures update");
  c.updateMovies = [] {};
  c.updateSoundFades = log.Note("sound fades");
  c.updateAppState = log.Note("app state");
  c.advanceEffects = log.Note("effects");
  c.flushSaveFiles = [&log] {
    log.Add("flush saves");
    // The flush always reports success, so no test takes a failed-save path.
    return true;
  };

  c.freeSounds = [&log](int all) { log.Add("free sounds " + std::to_string(all)); };
  c.loadMap = [&log](int id) {
    log.Add("load map " + std::to_string(id));
    // Besides logging, the entry records the map as loaded, so later steps see gMapState.mapId as
    // the new map.
    gMapState.mapId = id;
  };
  c.startMapSounds = log.Note("map sounds");
  c.placePlayer = [&log](int x, int y) {
    log.Add("place " + std::to_string(x) + "," + std::to_string(y));
  };
  c.resetPlayerPattern = log.Note("reset pattern");
  c.gatherFollowers = log.Note("gather followers");
  c.releaseAllGraphics = log.Note("release graphics");
  c.reloadTileset = log.Note("reload tileset");
  c.loadTilesetImages = log.Note("tileset images");
  // The scene is held by reference and is used to name sprites, so it must outlive the returned
  // table.
  c.loadSpriteGraphics = [&log, &scene](CharacterSprite& sprite) {
    log.Add("load " + SpriteName(scene, sprite));
  };

  c.playSound = [&log](int channel, int id, int frames, int position, int tag) {
    log.Add("play " + std::to_string(channel) + " " + std::to_string(id) + " " +
            std::to_string(frames) + " " + std::to_string(position) + " " + std::to_string(tag));
  };
  c.loadSoundFile = [&log](int channel, int id, const std::string& file) {
    log.Add("load sound " + std::to_string(channel) + " " + std::to_string(id) + " " + file);
  };
  c.reloadMapLayers = [&log](int id) { log.Add("reload layers " + std::to_string(id)); };

  c.applyScreenFilters = [&log](int stage) { log.Add("filters " + std::to_string(stage)); };
  c.applyScreenTone = [&log](int first, int second, DrawBrightness* brightness) {
    // The two values are joined with no separator, and " brightness" is added only when a
    // brightness pointer is passed.
    log.Add("tone " + std::to_string(first) + std::to_string(second) +
            (brightness != nullptr ? " brightness" : ""));
  };
  // captureResult is copied when the table is built, so every capture during the test gives the
  // same answer.
  c.captureScreen = [&log, captureResult](int kind) {
    log.Add("capture " + std::to_string(kind));
    return captureResult;
  };
  c.releaseCachedGraphics = [&log](std::string_view tag) {
    log.Add("release " + std::string(tag));
  };
  c.drawPictureLayer = [&log](int layer) { log.Add("pictures " + std::to_string(layer)); };
  c.drawMessageWindow = log.Note("message draw");
  c.drawChoiceWindow = log.Note("choice draw");
  c.drawScreenFlash = log.Note("flash");
  c.drawTransition = log.Note("transition");
  c.drawFrozenScreen = log.Note("frozen screen");
  c.drawTextInputBox = log.Note("input box main");
  c.drawActiveTextInput = log.Note("input box event");
  c.drawRunnerTextInput = [&log](CommonEventRunner& runner) {
    log.Add("input box runner " + std::to_string(runner.commonEventId));
  };
  c.updateTitleInfoLine = log.Note("title line");
  c.updateDebugWindow = log.Note("debug window");

  c.drawPanorama = log.Note("panorama");
  c.drawTiles = [&log](TileMap&, int pass, int row) {
    log.Add("tiles " + std::to_string(pass) + " " + std::to_string(row));
  };
  c.beginDrawList = log.Note("begin list");
  // The entry owns the moved list and its own cursor; mutable lets next advance between calls.
  // With {3, 5}, the calls return 3, then 5, then kDrawItemEnd on every later call, and each call
  // logs the offset it was asked with.
  c.nextDrawItem = [&log, items = std::move(drawItems), next = std::size_t{0}](CharacterDrawList&,
                                                                               int offset) mutable {
    log.Add("next item " + std::to_string(offset));
    return next < items.size() ? items[next++] : kDrawItemEnd;
  };
  c.drawSprite = [&log, &scene](CharacterSprite& sprite) { log.Add(SpriteName(scene, sprite)); };
  c.drawFog = log.Note("fog");
  return c;
}

// Fresh game state around each test, put back afterwards.
class FrameStepTest : public ::testing::Test {
 protected:
  // Every test starts from the same state, whatever the previous test left behind.
  void SetUp() override { ResetGameState(); }
  // After the reset, the map id is set to -1, so no loaded map is left behind; the data version
  // goes back to 10000.
  void TearDown() override {
    ResetGameState();
    gMapState.mapId = -1;
    gBasicInfo.values[kValueDataVersion] = 10000;
  }

  // mapId 0 stands for a loaded map, so StepGameFrame makes no start transfer; the start-transfer
  // test shows that -1 triggers one. Data version 10000 selects the newer update order.
  static void ResetGameState() {
    gAppState = AppState{};
    gSceneNumber = 1;
    gMapState = MapState{};
    gMapState.mapId = 0;
    gPlayer = Game_Player{};
    gMapEvents.clear();
    gGameSystem = GameSystemState{};
    gScreenLive = 1;
    gFrameCounter = 0;
    gDebugWindowDirty = 0;
    gRestorePass = 0;
    gHaltInterpreters = 0;
    gBasicInfo.values[kValueDataVersion] = 10000;
  }

  // The entries of `log` from the first `from` on, up to (not including) the
  // first `to` after it.
  static std::vector<std::string> Between(const std::vector<std::string>& log,
                                          const std::string& from, const std::string& to) {
    // If from is absent, begin is end and the result is empty. If to is absent, the result runs to
    // the end of the log.
    auto begin = std::find(log.begin(), log.end(), from);
    auto end = std::find(begin, log.end(), to);
    return std::vector<std::string>(begin, end);
  }
};

}  // namespace zark::test
