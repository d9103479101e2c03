// Least sound until sound is built.
#include "presentation/sound_manager.h"

SoundManager gSoundManager;

void RestoreSoundManager(const SoundManager& manager) { gSoundManager = manager; }
void PlaySound(int /*channel*/, int /*id*/, int /*fadeFrames*/, int /*position*/, int /*volume*/) {}
void UpdateSoundFades() {}
void FreeSounds(int /*all*/) {}
void StopSe(int /*id*/) {}

int LoadMidiDll() { return 0; }
MidiPlayer& GetMidiPlayer() {
  static MidiPlayer player;
  return player;
}
void MidiOpenDevice(MidiPlayer& /*player*/, int /*device*/) {}
void MidiStop(MidiPlayer& /*player*/) {}
void MidiClearList(MidiPlayer& /*player*/) {}
