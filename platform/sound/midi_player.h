// The MIDI player: FluidSynth, loaded at run time, renders inside our mixer
// with the General MIDI sound font TimGM6mb.sf2, driven by our own walk of
// the MIDI file. The player keeps a list of MIDI files by item number.
//
// Every wrapper does nothing (or returns 15) while the player is not loaded.
#pragma once

#include <cstdint>

// The player object every wrapper is called on; it holds no data.
struct MidiPlayer {};
MidiPlayer& GetMidiPlayer();

// 0 when the player is loaded (or already was), 1 when FluidSynth or the
// sound font is missing; the log names what was missing. The test hook
// ZARK_MIDI_SOUNDFONT names another sound font file.
int LoadMidiDll();
// Whether LoadMidiDll succeeded.
bool IsMidiPlayerLoaded();
// Unloads the player (the list, the synth, the library).
void UnloadMidiPlayer();

inline constexpr int kMidiMissing = 15;

// The device is kept for callers; the synth plays through our mixer.
int MidiOpenDevice(MidiPlayer& player, int device);
// Starts list item `item` from `positionMs` milliseconds, notes of every
// channel but the drums shifted by `shift` semitones (within 0..127). 0, or
// kMidiMissing; 1 for an item not in the list.
int MidiPlay(MidiPlayer& player, int item, int positionMs, int shift);
void MidiStop(MidiPlayer& player);
// Pause keeps the position; restart goes on from it.
void MidiPause(MidiPlayer& player);
void MidiRestart(MidiPlayer& player);
// 1.0 plays at the file's own tempo.
void MidiSetMasterTempo(MidiPlayer& player, float tempo);
// -127 silences; v gives gain ((v + 127) / 127)².
void MidiSetMasterVolume(MidiPlayer& player, int volume);

// The 20-byte status record: field 0 is 1 while playing, field 2 the current
// tick.
struct MidiPlayerStatus {
  std::int32_t fields[5] = {};
};
void MidiGetPlayerStatus(MidiPlayer& player, MidiPlayerStatus* status);

// Copies the file's bytes into the list as `item`. 0, 1 for a file that is
// not a MIDI file, or kMidiMissing.
int MidiAddListFromMemory(MidiPlayer& player, const void* data, std::int64_t size, int item);
void MidiDeleteListItem(MidiPlayer& player, int item);
void MidiClearList(MidiPlayer& player);

// The 36-byte information record of a list item: field 0 its length in
// ticks, field 1 the elapsed milliseconds while it plays, field 2 its total
// milliseconds. 0, 1 for an item not in the list, or kMidiMissing.
struct MidiSmfInformation {
  std::int32_t fields[9] = {};
};
int MidiGetSmfInformation(MidiPlayer& player, MidiSmfInformation* information, int item);
