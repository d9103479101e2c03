// Music, background sound and sound effects, and the MIDI player. Least form
// until sound is built: nothing plays, and the MIDI player is always there.
#pragma once

struct SoundManager {
  // Prepares the slots of a fresh manager.
  void PrepareSlots() {}
};

extern SoundManager gSoundManager;
void RestoreSoundManager(const SoundManager& manager);

// Channel 0 music, 1 background sound, 2 sound effects; id -1 stops.
void PlaySound(int channel, int id, int fadeFrames, int position, int volume);
void UpdateSoundFades();
// 1 frees every loaded sound and stops everything, 0 only those not playing.
void FreeSounds(int all);
void StopSe(int id);

struct MidiPlayer {};
// 0 when the MIDI player library is loaded, 1 when it is missing.
int LoadMidiDll();
MidiPlayer& GetMidiPlayer();
void MidiOpenDevice(MidiPlayer& player, int device);
void MidiStop(MidiPlayer& player);
void MidiClearList(MidiPlayer& player);
