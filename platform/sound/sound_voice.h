// One playing instance of a sound: its position in the file's frames, the
// step between output frames, its loop and its gain with the gain ramp. The
// audio thread renders voices; everything else is set on the main thread
// under the mixer's lock. A streamed voice plays from a stream that another
// thread decodes ahead (sound_stream.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/sound_decoder.h"
#include "platform/sound/sound_stream.h"

inline constexpr int kMixRate = 48000;
inline constexpr int kGainRampFrames = 256;
// Frames decoded at a time when a whole file is decoded at load.
inline constexpr int kStreamWindowFrames = 4096;

// The data of a loaded sound, shared by its duplicates. Kind 0 holds the
// whole file decoded (stereo frames); kind 2 the file's bytes, from which
// every voice decodes on its own.
struct SoundSource {
  int kind = 0;
  int rate = 0;
  std::int64_t frames = 0;
  std::vector<float> pcm;
  SoundBytes bytes;
  std::int64_t tagLoopStart = -1;
  std::int64_t tagLoopEnd = -1;
};

// The gain of a platform volume: (v / 255)², v capped at 510, 0 or less
// silent; with the older curve chosen, v is first taken 2.5 times.
float GainOfVolume(int volume);

struct Voice {
  Voice() = default;
  // Takes a stream it still has off the decoding thread's list.
  ~Voice();
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  std::shared_ptr<const SoundSource> source;
  // Kind 2: the load's decoder, handed to the first stream; the stream that
  // plays now, read from the ring at the play index `cursor`.
  std::unique_ptr<SoundDecoder> decoder;
  std::shared_ptr<SoundStream> stream;
  std::int64_t cursor = 0;

  bool playing = false;
  bool looping = false;
  std::int64_t loopStart = 0;
  std::int64_t loopEnd = -1;  // -1: the end of the file
  std::int64_t position = 0;
  // The fraction of a frame and the step per output frame, in 32.32 fixed point.
  std::uint32_t fraction = 0;
  std::uint64_t step = std::uint64_t{1} << 32;

  float gain = 1.0f;
  float targetGain = 1.0f;
  float rampStep = 0.0f;
  int rampLeft = 0;

  // The loop as it plays: end within the file, start below the end.
  std::int64_t EffectiveLoopEnd() const;
  std::int64_t EffectiveLoopStart() const;
  // Where playing jumps back (looping) or ends (once).
  std::int64_t Boundary() const { return looping ? EffectiveLoopEnd() : source->frames; }
  // Sets the gain that the voice moves to over kGainRampFrames output frames;
  // a voice that is not playing takes it at once.
  void SetTargetGain(float gain);
  // Kind 2, main thread without the mixer's lock: a stream for this voice
  // (it allocates); null for the other kinds.
  std::shared_ptr<SoundStream> MakeStream();
  // Kind 2, under the lock: whether the stream that plays follows the loop
  // as it is set now.
  bool StreamFollowsLoop() const;
  // Under the lock: plays `fresh` from the position and gives back the
  // stream it replaces, to be retired without the lock.
  std::shared_ptr<SoundStream> BeginStream(std::shared_ptr<SoundStream> fresh);
  // Adds `frames` stereo output frames into `mix`. Stops the voice at the end
  // of a sound played once.
  void Render(float* mix, int frames);
  // Under the lock, as a playing voice is halted: adds the kGainRampFrames
  // frames it would play next into `mix`, faded from its gain to silence, so
  // that the halt does not cut the wave off with a click. The voice is left
  // where it was; its stream has been read on and is to be retired.
  void RenderFadeOut(float* mix);

 private:
  void RenderStream(float* mix, int frames);
  // The buffer holding frame f (and the frames after it that it holds).
  bool Locate(std::int64_t f, const float*& base, std::int64_t& first, std::int64_t& end) const;
};
