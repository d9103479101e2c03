// Music, background sound and sound effects, and the MIDI player. Least form
// until sound is built: nothing plays or loads, and the MIDI player is always
// there.
#pragma once

#include <array>
#include <map>
#include <string>

struct SoundManager {
  // Per channel (0 music, 1 background sound, 2 sound effects): sound id to
  // loaded sound handle; no entry or 0 when none is loaded.
  std::array<std::map<int, int>, 3> loadedSounds;
  // Sounds loaded by file name: path to handle, one list for music and
  // background sound, one for sound effects.
  std::array<std::map<std::string, int>, 2> soundsByName;

  // Prepares the slots of a fresh manager.
  void PrepareSlots() {}
  // The handle of the sound loaded on the channel under that path; 0 when
  // none is.
  int FindSoundByName(int channel, const std::string& path) const;
};

extern SoundManager gSoundManager;
void RestoreSoundManager(const SoundManager& manager);

// Channel 0 music, 1 background sound, 2 sound effects; id -1 stops.
void PlaySound(int channel, int id, int fadeFrames, int position, int volume);
void UpdateSoundFades();
// 1 frees every loaded sound and stops everything, 0 only those not playing.
void FreeSounds(int all);
void StopSe(int id);
// Loads a sound file (relative to the data folder) on the channel, into the
// list of sounds loaded by name.
void LoadSoundFile(int channel, const std::string& fileName);

struct MidiPlayer {};
// 0 when the MIDI player library is loaded, 1 when it is missing.
int LoadMidiDll();
MidiPlayer& GetMidiPlayer();
void MidiOpenDevice(MidiPlayer& player, int device);
void MidiStop(MidiPlayer& player);
void MidiClearList(MidiPlayer& player);
