#include "shell/scene_reinit.h"

#include <array>
#include <cstddef>
#include <string>

#include "common/app_state.h"
#include "common/paths.h"
#include "data/common_events.h"
#include "data/database.h"
#include "data/database_loading.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/fast_form.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_store.h"
#include "platform/drawing/draw_state.h"
#include "platform/window/present.h"
#include "presentation/game_system_state.h"
#include "presentation/message_windows.h"
#include "presentation/sound_manager.h"
#include "shell/game_scene.h"
#include "world/map_state.h"

namespace {

// A request id that names a sound played by file name.
constexpr int kPlayedByName = -3;
// What a taken request is left at, so that it is not taken twice.
constexpr int kRequestTaken = -100;
// The fade of the music and background sound played again.
constexpr int kReplayFadeFrames = 20;

// The request of one channel with the file and values it was played with.
struct RequestedSound {
  const int& id;
  const std::string& file;
  int volume;
  int speed;
  int start;
};

RequestedSound RequestOf(int channel) {
  const GameSystemState& s = gGameSystem;
  if (channel == 0) {
    return {s.RequestedBgmId, s.CurrentBgmFile, s.CurrentBgmVolume, s.CurrentBgmSpeed,
            s.CurrentBgmStart};
  }
  return {s.RequestedBgsId, s.CurrentBgsFile, s.CurrentBgsVolume, s.CurrentBgsSpeed,
          s.CurrentBgsStart};
}

void PlayRequestedSoundsAgain(const FrameStepCalls& calls) {
  const std::array<int, 2> ids = {RegisterRequestedSoundAgain(0, calls),
                                  RegisterRequestedSoundAgain(1, calls)};
  const std::array<int, 2> saved = {gGameSystem.RequestedBgmId, gGameSystem.RequestedBgsId};
  gGameSystem.RequestedBgmId = kRequestTaken;
  gGameSystem.RequestedBgsId = kRequestTaken;
  gStopInterpreters = 0;
  gHaltInterpreters = 0;
  calls.playSound(0, ids[0], kReplayFadeFrames, 0, -1);
  calls.playSound(1, ids[1], kReplayFadeFrames, 0, -1);
  // A sound that could not be loaded again leaves its request as the save
  // had it, as a failed load does in play, not the mark of a taken request.
  if (gGameSystem.RequestedBgmId == kRequestTaken) gGameSystem.RequestedBgmId = saved[0];
  if (gGameSystem.RequestedBgsId == kRequestTaken) gGameSystem.RequestedBgsId = saved[1];
}

}  // namespace

int RegisterRequestedSoundAgain(int channel, const FrameStepCalls& calls) {
  const RequestedSound request = RequestOf(channel);
  const std::size_t slot = static_cast<std::size_t>(channel);
  const int entry = gAppState.byNameSoundBase[slot];
  if (request.id != kPlayedByName && request.id < entry) return request.id;
  if (request.file.empty()) return -1;

  // Sound types 1 and 2 of the system database list music and background
  // sound; the first by-name entry takes the file again.
  const int type = channel + 1;
  (void)gSystemDatabase.WriteDatabaseString(type, entry, 0, request.file);
  (void)gSystemDatabase.WriteDatabaseInt(type, entry, 1, request.volume);
  (void)gSystemDatabase.WriteDatabaseInt(type, entry, 2, request.speed);
  (void)gSystemDatabase.WriteDatabaseInt(type, entry, 3, request.start);
  calls.loadSoundFile(channel, entry, request.file);
  gSoundManager.loadedSounds[slot][entry] =
      gSoundManager.FindSoundByName(channel, gDataFolder + request.file);
  // The turn of the spare entries stays within them, as each play by name
  // keeps it: past the last one it would take an entry beyond the list.
  int& turn = gAppState.byNameSoundCounter[slot];
  turn = (turn + 1) % kSpareSoundEntries;
  return entry;
}

void ReinitialiseAfterStop(GameScene& scene, const FrameStepCalls& calls) {
  gAppState.textInputOpen = 0;
  gGameSystem.KeyEntryState = -1;
  if (gChoiceWindow != nullptr) gChoiceWindow->Close();
  calls.releaseAllGraphics();
  // A fresh fog zeroes its parallax divisor; the loaded one is kept.
  const int fogParallax = gGameSystem.FogParallax;
  scene.Reset();
  gGameSystem.FogParallax = fogParallax;
  scene.choiceWindow.LoadSkin();
  scene.messageWindow.Close();
  scene.messageWindow.LoadSkin();

  PlayRequestedSoundsAgain(calls);

  // The databases reach each other through their globals: no links to set.
  EnsureCommonEventEntry(gCommonEvents);
  (void)LoadCommonEvents(gCommonEvents, gDataFolder + "BasicData/CommonEvent.dat");
  // The file read again drops inserted common events.
  gInsertedCommonFiles.clear();
  RebuildCommonEventNameIndex();
  PreprocessCommonEvents(gVariableStore);

  if (gAppState.mapLayersReload != 0) calls.reloadMapLayers(gMapState.mapId);
  InitInterpreter(gMainInterpreter, true);

  gRestorePass = 1;
  calls.updateMap();
  gRestorePass = 0;

  if (gAppState.clearScreenRequest != 0) {
    (void)EraseWholeDrawTarget();
    (void)PresentScreen();
    gAppState.clearScreenRequest = 0;
  }
}
