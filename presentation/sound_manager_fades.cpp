// The per-frame fades of music and background sound, the start and end of
// sound effects, and stopping them.
#include <algorithm>
#include <cmath>
#include <cstdint>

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

int Trunc(double value) { return TruncToInt(value); }

int NextFadeLeft(int left) {
  return left <= 0 ? -1 : std::max(0, left - std::max(1, gFramePeriod));
}

// The fading-out volume L / T of the previous one, scaled.
int FadeOutVolume(int left, int total, int previousVolume, double scale) {
  return Trunc(Trunc(static_cast<double>(left) / total * previousVolume) * scale);
}

// The fading-in volume from `from` to `to`, before scaling.
int FadeInVolume(int left, int total, int to, int from) {
  // The product is taken wide: a fade of tens of millions of frames is a
  // game's to ask for.
  return Trunc(Trunc(static_cast<double>(total - left) / total * to) +
               static_cast<double>(std::int64_t{left} * from / total));
}

void FadeOutMidi(const SoundManager& m, int left, int total) {
  const int value = Trunc((m.bgmPreviousVolume - 110) * 1.27 - (total - left) * 127.0 / total);
  MidiSetMasterVolume(GetMidiPlayer(), MidiVolumeCurve(value));
  if (left == 0) MidiStop(GetMidiPlayer());
}

// The sound that played before fades out, unless it is the current one
// again, which then stops counting as the previous one.
void FadeReplacedOut(const LoopingChannel& c, int left, int total, double scale) {
  if (c.previous == 0) return;
  if (c.previous == c.current) {
    c.previous = 0;
  } else {
    (void)SetSoundVolume(FadeOutVolume(left, total, c.previousVolume, scale), c.previous);
  }
}

// The current sound fades in from its from-volume.
void FadeCurrentIn(const LoopingChannel& c, int left, int total, double scale) {
  if (c.current == 0) return;
  const int volume = FadeInVolume(left, total, c.volume, c.fromVolume);
  (void)SetSoundVolume(Trunc(volume * scale), c.current);
}

void UpdateBgmFade(SoundManager& m) {
  if (m.bgmFadeLeft == -1) return;
  const GameSystemState& gs = gGameSystem;
  const int left = m.bgmFadeLeft;
  const int total = std::max(1, m.bgmFadeTotal);
  if (gs.RequestedBgmId == -1) {
    if (m.previousBgmIsMidi != 0) FadeOutMidi(m, left, total);
    if (m.previousBgm != 0) {
      (void)SetSoundVolume(FadeOutVolume(left, total, m.bgmPreviousVolume, m.volumeScale),
                           m.previousBgm);
      if (left == 0) (void)HaltSound(m.previousBgm);
    }
  } else {
    if (m.previousBgmIsMidi != 0 && m.currentBgmIsMidi == 0) FadeOutMidi(m, left, total);
    FadeReplacedOut(Looping(m, gGameSystem, kSoundBgm), left, total, m.volumeScale);
  }
  if (m.currentBgmIsMidi != 0) {
    if ((m.bgmVolume == 0 || gs.BgmMasterVolume == 0) && left == 0) {
      if (gAppState.midiPaused == 0) {
        MidiPause(GetMidiPlayer());
        gAppState.midiPaused = 1;
      }
    } else {
      if (gAppState.midiPaused != 0 && m.bgmVolume != 0) {
        MidiRestart(GetMidiPlayer());
        gAppState.midiPaused = 0;
      }
      const double level = static_cast<double>(total - left) / total * m.bgmVolume +
                           static_cast<double>(std::int64_t{left} * m.bgmFromVolume / total);
      MidiSetMasterVolume(GetMidiPlayer(), MidiVolumeCurve(Trunc((level - 110) * 1.27)));
    }
  } else {
    FadeCurrentIn(Looping(m, gGameSystem, kSoundBgm), left, total, m.volumeScale);
  }
  if (left == 0 && m.previousBgm != 0) {
    ReleaseSoundHandle(kSoundBgm, m.previousBgm);
    m.previousBgm = 0;
  }
  m.bgmFadeLeft = NextFadeLeft(left);
}

void UpdateBgsFade(SoundManager& m) {
  if (m.bgsFadeLeft == -1) return;
  const int left = m.bgsFadeLeft;
  const int total = std::max(1, m.bgsFadeTotal);
  const LoopingChannel c = Looping(m, gGameSystem, kSoundBgs);
  FadeReplacedOut(c, left, total, m.volumeScale);
  FadeCurrentIn(c, left, total, m.volumeScale);
  if (left == 0 && m.previousBgs != 0) {
    // Silent by now; halted so that a sound kept by name does not play on.
    (void)HaltSound(m.previousBgs);
    ReleaseSoundHandle(kSoundBgs, m.previousBgs);
    m.previousBgs = 0;
  }
  m.bgsFadeLeft = NextFadeLeft(left);
}

void UpdateSoundEffects(SoundManager& m) {
  for (std::size_t i = 0; i < m.playingSe.size(); ++i) {
    const PlayingSe se = m.playingSe[i];
    if (se.handle != -1 && IsSoundPlaying(se.handle) <= 0) (void)HaltSound(se.handle);
    if (se.delay != 0) continue;
    if (se.handle == -1) {
      StopSe(se.tag);
      break;
    }
    (void)StartSoundPlayback(se.handle, 1, 1);
  }
  for (std::size_t i = 0; i < m.playingSe.size();) {
    PlayingSe& se = m.playingSe[i];
    if (se.delay < 0 && (se.handle == -1 || IsSoundPlaying(se.handle) != 1)) {
      // An ended copy belongs to no entry: it is released here. The loaded
      // sound stays while another request of it still waits to start.
      const bool stillAsked = std::any_of(
          m.playingSe.begin(), m.playingSe.end(),
          [&se](const PlayingSe& other) { return &other != &se && other.handle == se.handle; });
      if (se.tag != 0 && se.handle > 0) {
        (void)ReleaseLibraryHandle(se.handle);
      } else if (!stillAsked) {
        ReleaseSoundHandle(kSoundSe, se.handle);
      }
      m.playingSe.erase(m.playingSe.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    se.delay = se.delay <= 0 ? -1 : std::max(0, se.delay - std::max(1, gFramePeriod));
    ++i;
  }
}

}  // namespace

void UpdateSoundFades() {
  SoundManager& m = gSoundManager;
  m.volumeScale = OldVolumes() ? 1.0 : 2.5;
  UpdateBgmFade(m);
  UpdateBgsFade(m);
  UpdateSoundEffects(m);
}

void StopSe(int tag) {
  SoundManager& m = gSoundManager;
  for (std::size_t i = 0; i < m.playingSe.size();) {
    const PlayingSe se = m.playingSe[i];
    if (tag != -1 && se.tag != tag) {
      ++i;
      continue;
    }
    if (se.handle > 0) {
      (void)HaltSound(se.handle);
      if (se.tag != 0) (void)ReleaseLibraryHandle(se.handle);
    }
    m.playingSe.erase(m.playingSe.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (tag != 0 && tag != -1) return;
  for (const auto& [id, handle] : m.loadedSounds[kSoundSe]) (void)HaltSound(handle);
  for (const int handle : m.replacedSe) {
    if (IsSoundPlaying(handle) == 1) (void)HaltSound(handle);
  }
  m.replacedSe.clear();
}
