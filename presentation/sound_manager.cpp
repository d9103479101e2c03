// Least sound until sound is built.
#include "presentation/sound_manager.h"

SoundManager gSoundManager;

int SoundManager::FindSoundByName(int channel, const std::string& path) const {
  const auto& list = soundsByName[channel == 2 ? 1 : 0];
  const auto found = list.find(path);
  return found == list.end() ? 0 : found->second;
}

void RestoreSoundManager(const SoundManager& manager) { gSoundManager = manager; }
void PlaySound(int /*channel*/, int /*id*/, int /*fadeFrames*/, int /*position*/, int /*volume*/) {}
void UpdateSoundFades() {}
void FreeSounds(int /*all*/) {}
void StopSe(int /*id*/) {}
void LoadSoundFile(int /*channel*/, const std::string& /*fileName*/) {}

int LoadMidiDll() { return 0; }
MidiPlayer& GetMidiPlayer() {
  static MidiPlayer player;
  return player;
}
void MidiOpenDevice(MidiPlayer& /*player*/, int /*device*/) {}
void MidiStop(MidiPlayer& /*player*/) {}
void MidiClearList(MidiPlayer& /*player*/) {}
