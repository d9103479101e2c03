// Least MIDI player until FluidSynth is bound: never loaded.
#include "platform/midi_player.h"

// One player, made on the first call and kept until exit.
MidiPlayer& GetMidiPlayer() {
  static MidiPlayer player;
  return player;
}

// Loading reports 0 while IsMidiPlayerLoaded stays false, so nothing further takes effect.
int LoadMidiDll() { return 0; }
bool IsMidiPlayerLoaded() { return false; }
void UnloadMidiPlayer() {}
// Calls that return a value report kMidiMissing; the void ones do nothing, and MidiGetPlayerStatus
// leaves the caller's structure unwritten.
int MidiOpenDevice(MidiPlayer&, int) { return kMidiMissing; }
int MidiPlay(MidiPlayer&, int, int, int) { return kMidiMissing; }
void MidiStop(MidiPlayer&) {}
void MidiPause(MidiPlayer&) {}
void MidiRestart(MidiPlayer&) {}
void MidiSetMasterTempo(MidiPlayer&, float) {}
void MidiSetMasterVolume(MidiPlayer&, int) {}
void MidiGetPlayerStatus(MidiPlayer&, MidiPlayerStatus*) {}
int MidiAddListFromMemory(MidiPlayer&, const void*, std::int64_t, int) { return kMidiMissing; }
void MidiDeleteListItem(MidiPlayer&, int) {}
void MidiClearList(MidiPlayer&) {}
int MidiGetSmfInformation(MidiPlayer&, MidiSmfInformation*, int) { return kMidiMissing; }
