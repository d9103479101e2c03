// The decoding of a streamed voice, kept ahead of the mix. A stream decodes
// the voice's frames in the order they play (from its start through every
// jump back of its loop) into a ring buffer of its own; the mix only reads
// what is ready. While the decoding thread runs (the sound device plays in
// real time) the mix never decodes, waits or allocates: a voice whose ring
// runs dry plays silence for that block and is counted. Without the thread
// (tests, and a capture driven by the game's frames) the mix decodes what it
// needs itself, so that what it renders never depends on another thread's
// timing.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/sound/sound_decoder.h"

// The span a stream keeps decoded ahead, at the speed it starts with.
inline constexpr int kStreamAheadMs = 250;

class SoundStream {
 public:
  static constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();

  // Main thread, before the mixer's lock: the ring for a sound of `rate`
  // frames a second played at `step` (32.32 fixed point) source frames per
  // output frame. `decoder` may be null: the stream opens its own from the
  // bytes when it first decodes.
  SoundStream(SoundBytes bytes, std::unique_ptr<SoundDecoder> decoder, int rate,
              std::uint64_t step);
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  // Main thread, before the stream is registered or rendered: the frame to
  // start at and the loop it follows (`boundary` is where it jumps back to
  // `restart`, or where it ends when not looping).
  void Begin(std::int64_t start, std::int64_t boundary, std::int64_t restart, bool looping);
  bool Follows(std::int64_t boundary, std::int64_t restart, bool looping) const {
    return boundary == boundary_ && restart == restart_ && looping == looping_;
  }

  // The mixer: frames ready (counted in play order from the start), the play
  // index at which the stream ends (kNoEnd while it goes on) and the stereo
  // frame at a play index that is ready.
  std::int64_t Written() const { return written_.load(std::memory_order_acquire); }
  std::int64_t EndAt() const { return endAt_.load(std::memory_order_acquire); }
  const float* Frame(std::int64_t index) const {
    return ring_.get() + 2 * (index & static_cast<std::int64_t>(mask_));
  }
  // The mixer: the frames before `index` are played and may be overwritten.
  void Release(std::int64_t index) { consumed_.store(index, std::memory_order_release); }
  std::int64_t Capacity() const { return static_cast<std::int64_t>(mask_) + 1; }

  // The decoding side (the decoding thread, or the mix without it): decodes
  // until the ring is full, the stream ends or it is retired.
  void Fill();

  void Retire() { retired_.store(true, std::memory_order_relaxed); }
  bool Retired() const { return retired_.load(std::memory_order_relaxed); }

 private:
  void End(std::int64_t at) { endAt_.store(at, std::memory_order_release); }

  SoundBytes bytes_;
  std::unique_ptr<SoundDecoder> decoder_;
  bool opened_ = false;
  // Left uncleared: the mix reads only frames that are written.
  std::unique_ptr<float[]> ring_;
  std::vector<float> scratch_;
  std::uint64_t mask_ = 0;
  std::int64_t next_ = 0;  // the source frame decoded next
  std::int64_t boundary_ = 0;
  std::int64_t restart_ = 0;
  bool looping_ = false;
  std::atomic<std::int64_t> written_{0};
  std::atomic<std::int64_t> consumed_{0};
  std::atomic<std::int64_t> endAt_{kNoEnd};
  std::atomic<bool> retired_{false};
};

// Main thread: the decoding thread fills the stream from now on; retiring
// takes it off the thread's list (the thread may finish a read of it first).
void RegisterSoundStream(const std::shared_ptr<SoundStream>& stream);
void RetireSoundStream(const std::shared_ptr<SoundStream>& stream);

// The decoding thread: started with the real-time sound device, stopped (and
// joined) when it closes. Tests and benchmarks may run it without a device.
void StartSoundDecoding();
void StopSoundDecoding();
bool IsSoundDecodingThreaded();

// Blocks in which a voice's ring ran dry and it played silence.
void NoteStarvedSoundBlock();
std::int64_t CountStarvedSoundBlocks();

// A test hook: every decoder a stream opens is passed through `wrapper`
// (null: none), e.g. to make it slow.
using SoundDecoderWrapper = std::unique_ptr<SoundDecoder> (*)(std::unique_ptr<SoundDecoder>);
void SetSoundDecoderWrapper(SoundDecoderWrapper wrapper);
