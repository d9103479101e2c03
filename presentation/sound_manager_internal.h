// Helpers shared by the sound manager's files.
#pragma once

#include <cstdint>
#include <string>

#include "common/int_range.h"

struct GameSystemState;
struct SoundManager;

namespace sound_manager_detail {

// The fields of one of the two looping channels, music or background sound,
// so that what the two do alike is written once: the manager's handles and
// fade, and what the game-system state records as playing.
struct LoopingChannel {
  int& requestedId;
  int& previous;
  int& current;
  int& fadeLeft;
  int& fadeTotal;
  int& volume;
  int& speed;
  int& previousVolume;
  int& fromVolume;
  std::string& recordedFile;
  int& recordedVolume;
  int& recordedSpeed;
  int& recordedStart;
};
// kSoundBgm or kSoundBgs; any other channel counts as kSoundBgs.
LoopingChannel Looping(SoundManager& m, GameSystemState& gs, int channel);

// Entries of the channel's list without its ten spare entries.
int ListCount(int channel);
// Whether "SEandBGM" lets the channel play.
bool ChannelOpen(int channel);
// Items of entry id of the channel's list (system-database type channel + 1).
std::string EntryFile(int channel, int id);
int EntryInt(int channel, int id, int item);
// The MIDI mark of a BGM id; ids beyond the marks count as audio entries.
int MidiMarkOf(int id);
// ".mid" or ".MID" at or after the name's fifth-last character.
bool EndsLikeMidi(const std::string& name);
// The data version is 210 or lower.
bool OldVolumes();
// Reports a sound error with the catalogue's heading and the given lines.
void ReportSoundError(const char16_t* heading, const std::string& message,
                      const std::string& third);
// Clears a handle's frequency and scanned loop points.
void ForgetHandle(int handle);
// Removes every by-name entry of the map that holds the handle.
void ForgetByName(int map, int handle, bool firstOnly);
// Halts and releases a platform sound.
void DropHandle(int handle);
// value × percent / 100, and a double cut towards 0, each held to the int
// range: volumes, speeds and master volumes come from data and events, and
// a product of two of them may not fit.
int ScalePercent(int value, int percent);

}  // namespace sound_manager_detail
