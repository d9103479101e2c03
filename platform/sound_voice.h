// One playing instance of a sound: its position in the file's frames, the
// step between output frames, its loop and its gain with the gain ramp. The
// audio thread renders voices; everything else is set on the main thread
// under the mixer's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound_decoder.h"

inline constexpr int kMixRate = 48000;
inline constexpr int kGainRampFrames = 256;
// Frames decoded at a time by a streaming voice, also the size of its
// decoded-ahead run from the loop start.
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

// The gain of a platform volume: (v / 255)², v capped at 510, 0 or less silent.
float GainOfVolume(int volume);

struct Voice {
  std::shared_ptr<const SoundSource> source;
  // Kind 2: the voice's own decoder and its buffers, made on the main thread.
  std::unique_ptr<SoundDecoder> decoder;
  std::vector<float> scratch;
  std::vector<float> window;
  std::int64_t windowStart = 0;
  std::int64_t windowCount = 0;
  std::int64_t decoderNext = 0;
  // Frames from the loop start, decoded ahead so that the jump back finds them.
  std::vector<float> head;
  std::int64_t headStart = 0;
  std::int64_t headCount = 0;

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
  // Sets the gain that the voice moves to over kGainRampFrames output frames;
  // a voice that is not playing takes it at once.
  void SetTargetGain(float gain);
  // Kind 2 (main thread): makes the decoder and buffers, and decodes the run
  // from the loop start ahead.
  bool PrepareStream();
  void PrepareHead();
  // Adds `frames` stereo output frames into `mix`. Stops the voice at the end
  // of a sound played once.
  void Render(float* mix, int frames);

 private:
  // The buffer holding frame f (and the frames after it that it holds).
  bool Locate(std::int64_t f, const float*& base, std::int64_t& first, std::int64_t& end);
  bool Refill(std::int64_t f);
};
