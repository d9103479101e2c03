// Music (BGM), background sound (BGS) and sound effects (SE): the entries of
// the system database's sound lists (types 1, 2, 3: item 0 file, 1 volume %,
// 2 speed %, 3 start value), played through the platform's sounds, MIDI files
// through the MIDI player. Music and background sound fade over frames; sound
// effects can wait some frames and play as overlapping copies by tag.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum SoundChannel : int { kSoundBgm = 0, kSoundBgs = 1, kSoundSe = 2 };

// SoundManager::midiListLoaded while the MIDI list is being read.
inline constexpr std::uint8_t kMidiListLoading = 2;

// A sound effect waiting (delay > 0 frames), to start now (0) or playing
// (-1); handle -1 is a delayed stop request for the tag.
struct PlayingSe {
  int handle = 0;
  int delay = 0;
  int tag = 0;
};

// Handles are platform sound handles; 0 means none. Copies share the
// handles: destroying one releases nothing (Reset, FreeSounds(1) and the
// shutdown release them).
struct SoundManager {
  // Per channel: sound id to loaded handle.
  std::array<std::map<int, int>, 3> loadedSounds;
  // Handle to the frequency it had when loaded.
  std::map<int, int> baseFrequency;
  // Handle to the loop points that the scan of its bytes found.
  std::map<int, std::int32_t> loopStartSamples;
  std::map<int, std::int32_t> loopEndSamples;
  int previousBgm = 0;
  int currentBgm = 0;
  int previousBgs = 0;
  int currentBgs = 0;
  int bgmFadeLeft = -1;
  int bgsFadeLeft = -1;
  int bgmFadeTotal = -1;
  int bgsFadeTotal = -1;
  int bgmVolume = 100;
  int bgsVolume = 100;
  int bgmSpeed = 100;
  int bgsSpeed = 100;
  int bgmPreviousVolume = 0;
  int bgsPreviousVolume = 0;
  int bgmFromVolume = 0;
  int bgsFromVolume = 0;
  std::vector<PlayingSe> playingSe;
  // Per BGM id: 0 audio file, 1 MIDI file (in the player's list), -1 a MIDI
  // file that was not found.
  std::vector<std::int32_t> midiMarks;
  std::uint8_t currentBgmIsMidi = 0;
  std::uint8_t previousBgmIsMidi = 0;
  // 0 until the MIDI list is read, 1 once it is.
  std::uint8_t midiListLoaded = 0;
  // The MIDI list item of the playing BGM (BGM id + 1).
  int currentMidiItem = 0;
  // By-name sound effects still playing when their spare entry was reused.
  std::vector<int> replacedSe;
  // Volume percent to platform volume: 1.0 for data version 210 or lower.
  double volumeScale = 2.5;
  // Sounds loaded by file name: full path to handle; [0] music and
  // background sound, [1] sound effects.
  std::array<std::map<std::string, int>, 2> soundsByName;

  // The MIDI marks sized to the BGM entries + 20; the volume scale 2.5.
  void PrepareSlots();
  // Releases every sound and starts over.
  void Reset();
  // Reset, after stopping MIDI music, whose stop would otherwise come only
  // from the fade that the reset forgets.
  void StopMidiAndReset();
  // The loop points that the first 1000 bytes of the file name.
  void ReadOggLoopTags(int handle, const std::uint8_t* bytes, std::size_t size);
  // The handle loaded by name on the channel under that full path; 0 none.
  int FindSoundByName(int channel, const std::string& path) const;
};

extern SoundManager gSoundManager;
// Every member of the copy becomes the live manager's.
void RestoreSoundManager(const SoundManager& manager);

// Loads the entry's sound: true when loaded or nothing is to be done.
bool LoadSystemSound(int channel, int id);
// Hands the BGM list's MIDI files to the MIDI player, once.
void LoadMidiList();
// frames: the fade of BGM and BGS, the delay of an SE; position: where BGM
// and BGS start, in ms; tag: the SE's group (0 the loaded sound itself, else
// an overlapping copy). id -1 stops; 65535 counts as -1.
void PlaySound(int channel, int id, int frames, int position, int tag);
// A sound by file name through the channel's next spare entry; `text` holds
// the file name, then optionally volume, speed and start value by line. The
// spare id to play, -10 when done here, -1 when there is nothing to play.
int PlaySoundByName(int channel, int frames, int startValue, int volume, int speed, int position,
                    const std::string& text);
void PlaySystemSe(int id);
// Loads a file (relative to the data folder) by name for entry `id`.
void LoadSoundFile(int channel, int id, const std::string& fileName);
// Stops the SEs of the tag; -1 every one.
void StopSe(int tag);
bool ReleaseSound(int channel, int id);
void ReleaseSoundHandle(int channel, int handle);
void ClearPlayingSeList();
// 1 releases every sound; 0 those not playing.
void FreeSounds(int all);
int CountLoadedSounds();
// One frame of the fades and the sound effects.
void UpdateSoundFades();
int MidiVolumeCurve(int value);
