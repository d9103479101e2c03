// Requests to play or stop on the three channels.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "platform/images/graphs.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sounds.h"
#include "presentation/game_system_state.h"
#include "presentation/sound_manager.h"
#include "presentation/sound_manager_internal.h"

using namespace sound_manager_detail;

namespace {

int LoadedOf(int channel, int id) {
  const auto& loaded = gSoundManager.loadedSounds[static_cast<std::size_t>(channel)];
  const auto it = loaded.find(id);
  return it == loaded.end() ? 0 : it->second;
}

int PercentOr100(int value) { return value == 0 ? 100 : value; }

int MidiShift(int id) { return std::clamp(EntryInt(kSoundBgm, id, 3), -24, 24); }

// A stop without a fade: the playing sound is halted at once and released
// unless a by-name entry keeps it; nothing is left to fade.
void DropAtOnce(int channel, int& previous, int requestedId) {
  if (previous == 0) return;
  const int handle = previous;
  previous = 0;
  (void)HaltSound(handle);
  if (requestedId >= ListCount(channel)) return;
  auto& loaded = gSoundManager.loadedSounds[static_cast<std::size_t>(channel)];
  for (auto it = loaded.begin(); it != loaded.end();) {
    it = it->second == handle ? loaded.erase(it) : std::next(it);
  }
  ForgetHandle(handle);
  ForgetByName(channel == kSoundSe ? 1 : 0, handle, false);
  (void)ReleaseLibraryHandle(handle);
}

// The channel falls silent: what played fades out over `frames`, or stops
// at once when `dropNow`, and nothing is requested any more.
void FadeToSilence(int channel, int frames, bool dropNow) {
  const LoopingChannel c = Looping(gSoundManager, gGameSystem, channel);
  c.previousVolume = c.volume;
  c.volume = 0;
  if (dropNow) DropAtOnce(channel, c.previous, c.requestedId);
  c.requestedId = -1;
  c.current = 0;
  c.fadeLeft = c.fadeTotal = frames + 1;
  c.fromVolume = 0;
  c.recordedFile.clear();
}

// An entry whose sound did not load: its fade runs all the same, and its
// volume, speed and start are recorded as playing.
void NoteUnloadedEntry(int channel, int id, int frames) {
  const LoopingChannel c = Looping(gSoundManager, gGameSystem, channel);
  c.fadeLeft = c.fadeTotal = frames + 1;
  c.volume = EntryInt(channel, id, 1);
  c.recordedVolume = EntryInt(channel, id, 1);
  c.recordedSpeed = c.speed;
  c.recordedStart = EntryInt(channel, id, 3);
}

// `handle` becomes the channel's sound for entry `id`, fading in from
// silence to `volume` over `frames`.
void FadeInAs(int channel, int id, int handle, int volume, int frames) {
  const LoopingChannel c = Looping(gSoundManager, gGameSystem, channel);
  c.requestedId = id;
  c.current = handle;
  c.previousVolume = c.volume;
  c.volume = volume;
  c.fromVolume = 0;
  c.fadeLeft = c.fadeTotal = frames + 1;
}

// Starts a looping sound silent, so that it fades in from nothing, at
// `position` ms when that is above 0. A handle that is not `fresh` (still
// the one fading out) keeps its volume and plays on unless a position is
// given.
void StartSilent(int handle, int position, bool fresh) {
  if (fresh) (void)SetSoundVolume(0, handle);
  if (position >= 1) {
    (void)SetSoundPositionMs(position, handle);
    (void)StartSoundPlayback(handle, 3, 0);
  } else if (fresh) {
    (void)StartSoundPlayback(handle, 3, 1);
  }
}

// The loop start of music without a start value of its own: the scanned
// start, else the stream's own (its tags), else its beginning. A handle kept
// from an earlier request must not keep that request's start.
void SetDefaultLoopStart(const SoundManager& m, int handle) {
  if (auto it = m.loopStartSamples.find(handle); it != m.loopStartSamples.end()) {
    (void)SetSoundLoopPositionSamples(it->second, handle);
  } else if (!HasSoundLoopTags(handle)) {
    (void)SetSoundLoopPositionMs(0, handle);
  }
}

void PlayBgm(int id, int frames, int position) {
  SoundManager& m = gSoundManager;
  GameSystemState& gs = gGameSystem;
  if (id == gs.RequestedBgmId) {
    if (id < 0) return;
    if (position != 0) {
      if (m.currentBgmIsMidi != 0) {
        MidiStop(GetMidiPlayer());
        (void)MidiPlay(GetMidiPlayer(), m.currentMidiItem, position, MidiShift(id));
      } else if (m.currentBgm != 0) {
        (void)HaltSound(m.currentBgm);
        (void)SetSoundPositionMs(position, m.currentBgm);
        (void)StartSoundPlayback(m.currentBgm, 3, 0);
      }
    }
    gAppState.playingBgmVolume = PercentOr100(EntryInt(kSoundBgm, id, 1));
    return;
  }

  if (m.previousBgm != 0 && m.previousBgm != LoadedOf(kSoundBgm, id)) {
    (void)SetSoundVolume(0, m.previousBgm);
    ReleaseSoundHandle(kSoundBgm, m.previousBgm);
  }
  if (m.previousBgmIsMidi != 0 && m.currentBgmIsMidi == 0) MidiStop(GetMidiPlayer());
  m.previousBgmIsMidi = m.currentBgmIsMidi;
  m.previousBgm = m.currentBgm;

  if (id == -1) {
    m.currentBgmIsMidi = 0;
    FadeToSilence(kSoundBgm, frames, frames == 0);
    return;
  }
  if (id < 0) {
    gs.RequestedBgmId = id;
    return;
  }

  const int mark = MidiMarkOf(id);
  if (mark == 1 && gMidiEnabled != 0) {
    m.currentBgmIsMidi = 1;
    m.currentBgm = 0;
    m.bgmPreviousVolume = m.bgmVolume;
    MidiSetMasterVolume(GetMidiPlayer(), -127);
    gs.RequestedBgmId = id;
    m.bgmSpeed = PercentOr100(EntryInt(kSoundBgm, id, 2));
    MidiSetMasterTempo(GetMidiPlayer(), static_cast<float>(m.bgmSpeed * 0.01));
    const int v = PercentOr100(EntryInt(kSoundBgm, id, 1));
    m.bgmVolume = ScalePercent(v, gs.BgmMasterVolume);
    gAppState.playingBgmVolume = v;
    m.bgmFromVolume = 0;
    m.bgmFadeLeft = m.bgmFadeTotal = frames + 1;
    m.currentMidiItem = id + 1;
    (void)MidiPlay(GetMidiPlayer(), id + 1, position, MidiShift(id));
    if (m.bgmVolume == 0) {
      MidiPause(GetMidiPlayer());
      gAppState.midiPaused = 1;
    } else {
      gAppState.midiPaused = 0;
    }
    gs.CurrentBgmFile = EntryFile(kSoundBgm, id);
    gs.CurrentBgmVolume = PercentOr100(EntryInt(kSoundBgm, id, 1));
    gs.CurrentBgmSpeed = m.bgmSpeed;
    gs.CurrentBgmStart = 0;
    return;
  }
  if (mark == -1) return;

  m.currentBgmIsMidi = 0;
  // Released through the background-sound channel on purpose: no sound of
  // that channel holds the fading-out music, so it stays loaded and fades on,
  // and only a by-name entry holding it goes (a name asked for again loads
  // afresh). Through its own channel the release would stop at the music,
  // which is still the current one here.
  if (m.previousBgm != 0) ReleaseSoundHandle(kSoundBgs, m.previousBgm);
  if (!LoadSystemSound(kSoundBgm, id)) {
    NoteUnloadedEntry(kSoundBgm, id, frames);
    return;
  }
  const int h = LoadedOf(kSoundBgm, id);
  if (h == 0) {
    // The music that played fades out like at any stop.
    FadeToSilence(kSoundBgm, frames, false);
    gAppState.playingBgmVolume = 0;
    return;
  }
  const int v = PercentOr100(EntryInt(kSoundBgm, id, 1));
  FadeInAs(kSoundBgm, id, h, ScalePercent(v, gs.BgmMasterVolume), frames);
  gAppState.playingBgmVolume = v;

  const int start = EntryInt(kSoundBgm, id, 3);
  if (start != 0) {
    (void)SetSoundLoopPositionMs(start, h);
  } else {
    SetDefaultLoopStart(m, h);
    if (auto it = m.loopEndSamples.find(h); it != m.loopEndSamples.end()) {
      (void)SetSoundLoopEndSamples(it->second, h);
    }
  }
  const int speed = EntryInt(kSoundBgm, id, 2);
  int frequency = -1;
  m.bgmSpeed = 100;
  if (speed > 0) {
    m.bgmSpeed = speed;
    frequency = ScalePercent(m.baseFrequency[h], speed);
  }
  (void)SetSoundFrequency(frequency, h);
  StartSilent(h, position, h != m.previousBgm);
  gs.CurrentBgmFile = EntryFile(kSoundBgm, id);
  gs.CurrentBgmVolume = v;
  gs.CurrentBgmSpeed = m.bgmSpeed;
  gs.CurrentBgmStart = start;
}

void PlayBgs(int id, int frames, int position) {
  SoundManager& m = gSoundManager;
  GameSystemState& gs = gGameSystem;
  id = std::max(id, -1);
  if (id == gs.RequestedBgsId) return;
  if (m.previousBgs != 0) {
    const int loaded = id >= 0 ? LoadedOf(kSoundBgs, id) : 0;
    if (id == -1 || (loaded != 0 && loaded != m.previousBgs)) {
      (void)SetSoundVolume(0, m.previousBgs);
      ReleaseSoundHandle(kSoundBgs, m.previousBgs);
    }
  }
  m.previousBgs = m.currentBgs;

  bool loadedNothing = false;
  if (id >= 0) {
    if (!LoadSystemSound(kSoundBgs, id)) {
      NoteUnloadedEntry(kSoundBgs, id, frames);
      return;
    }
    const int h = LoadedOf(kSoundBgs, id);
    if (h != 0) {
      const int v = PercentOr100(EntryInt(kSoundBgs, id, 1));
      FadeInAs(kSoundBgs, id, h, std::max(1, ScalePercent(v, gs.BgsMasterVolume)), frames);
      gAppState.playingBgsVolume = v;
      const int start = EntryInt(kSoundBgs, id, 3);
      if (start != 0) {
        (void)SetSoundLoopPositionMs(start, h);
      } else {
        SetDefaultLoopStart(m, h);
      }
      const int speed = EntryInt(kSoundBgs, id, 2);
      m.bgsSpeed = speed != 0 ? speed : 100;
      (void)SetSoundFrequency(speed != 0 ? ScalePercent(m.baseFrequency[h], speed) : -1, h);
      StartSilent(h, position, true);
      gs.CurrentBgsFile = EntryFile(kSoundBgs, id);
      gs.CurrentBgsVolume = EntryInt(kSoundBgs, id, 1);
      gs.CurrentBgsSpeed = m.bgsSpeed;
      gs.CurrentBgsStart = start;
      return;
    }
    loadedNothing = true;
  }
  FadeToSilence(kSoundBgs, frames, id == -1 && frames == 0);
  if (loadedNothing) gAppState.playingBgsVolume = gs.CurrentBgsVolume;
}

void PlaySe(int id, int frames, int tag) {
  SoundManager& m = gSoundManager;
  if (gGameSystem.SeMasterVolume <= 0) return;
  if (id >= 0) (void)LoadSystemSound(kSoundSe, id);
  if (id == -1) {
    if (frames == 0) {
      StopSe(tag);
    } else {
      m.playingSe.push_back({-1, frames, tag});
    }
    return;
  }
  // Without a loaded sound there is nothing to play (and no stop request).
  const int loaded = LoadedOf(kSoundSe, id);
  if (id < 0 || loaded == 0) return;
  const int handle = tag != 0 ? DuplicateSound(loaded, 1) : loaded;
  if (handle == -1) return;
  m.playingSe.push_back({handle, frames, tag});
  const int item = EntryInt(kSoundSe, id, 1);
  const int master = gGameSystem.SeMasterVolume;
  const int volume =
      item != 0 ? std::max(1, ScalePercent(item, master)) : ScalePercent(100, master);
  (void)SetSoundVolume(TruncToInt(volume * m.volumeScale), handle);
  const int speed = EntryInt(kSoundSe, id, 2);
  (void)SetSoundFrequency(speed != 0 ? ScalePercent(m.baseFrequency[loaded], speed) : -1, handle);
}

}  // namespace

void PlaySound(int channel, int id, int frames, int position, int tag) {
  if (id == 65535) id = -1;
  if (channel < 0 || channel > 2) return;
  // A fade below 0 (an event operand) counts as 0; one frame is added to a
  // fade, which the largest operand leaves room for. An effect's delay below
  // 0 is kept: such an effect never starts, and such a stop never runs.
  if (channel != kSoundSe) frames = std::clamp(frames, 0, std::numeric_limits<int>::max() - 1);
  if (!ChannelOpen(channel)) {
    if (channel == kSoundBgm && id > -2) gGameSystem.RequestedBgmId = id;
    if (channel == kSoundBgs && id > -2) gGameSystem.RequestedBgsId = std::max(id, -1);
    return;
  }
  if (gSoundManager.midiListLoaded == 0) LoadMidiList();
  switch (channel) {
    case kSoundBgm:
      PlayBgm(id, frames, position);
      break;
    case kSoundBgs:
      PlayBgs(id, frames, position);
      break;
    default:
      PlaySe(id, frames, tag);
      break;
  }
}

void PlaySystemSe(int id) {
  if (id < 0) return;
  if (!EntryFile(kSoundSe, id).empty()) PlaySound(kSoundSe, id, 0, 0, -1);
}
