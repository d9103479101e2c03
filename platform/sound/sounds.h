// Sound handles (HandleKind::kSound): sounds loaded from memory, each one a
// voice of our own mixer (sound_mixer.h). A handle plays one instance at a
// time; DuplicateSound gives another instance of the same data.
//
// Volumes are platform volumes: gain (v / 255)², capped at v = 510, 0 silent;
// every change ramps over 256 output frames. Frequencies are in Hz, -1 (or 0)
// the file's own. Positions and loop points count in the file's frames (or
// milliseconds at the file's rate) whatever the frequency.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// How the next loads keep their data: 0 decodes the whole file at load (sound
// effects), 2 keeps the file's bytes and streams every voice from them.
void SetSoundDataKind(int kind);
int GetSoundDataKind();
// Kept for callers that set it; the data kind alone decides.
void SetKeepSoundDataKind(int flag);

// Loads a sound from a file's bytes (the bytes are copied). The format is
// told by the content. -1 when no decoder accepts it. `bufferCount` and the
// last argument are kept for callers.
int LoadSoundFromImageInMemory(const void* data, std::int64_t size, int bufferCount = 3,
                               int unused = -1);
// The same for bytes the sound may keep without a copy: a long music file
// read whole is megabytes, copied on the frame that starts it.
int LoadSoundFromFileBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes);
// Another instance of the sound's data with the sound's settings; -1 for a
// bad handle.
int DuplicateSound(int handle, int bufferCount = 1);

// The file's own rate; -1 for a bad handle.
int GetSoundFrequency(int handle);
int SetSoundFrequency(int frequency, int handle);
int SetSoundVolume(int volume, int handle);
// The platform volume last set (255 for a fresh sound); -1 for a bad handle.
int GetSoundVolume(int handle);

// Loop points: the start (where a loop continues) and the end (where it jumps
// back; the file's end when unset). A sound's Ogg Vorbis comments set them at
// load.
int SetSoundLoopPositionMs(int milliseconds, int handle);
int SetSoundLoopPositionSamples(std::int64_t samples, int handle);
int SetSoundLoopEndSamples(std::int64_t samples, int handle);
// Both points as they play: start and end; false for a bad handle.
bool GetSoundLoopSamples(int handle, std::int64_t& start, std::int64_t& end);

// Whether the sound's stream carried loop tags of its own.
bool HasSoundLoopTags(int handle);

// Where the next start from the set position begins.
int SetSoundPositionMs(int milliseconds, int handle);
std::int64_t GetSoundPositionSamples(int handle);
std::int64_t GetSoundTotalSamples(int handle);

// Play type 1 once; 2 or 3 looping. `fromTop` 1 starts at frame 0, 0 at the
// set position. A playing sound is restarted.
int StartSoundPlayback(int handle, int playType, int fromTop);
int HaltSound(int handle);
// 1 while it plays, 0 when not, -1 for a bad handle.
int IsSoundPlaying(int handle);

// Releases every sound handle; nothing of them plays on. 0.
int DeleteAllSounds(int unusedFlag = 0);
int CountSoundHandles();
