// Decoders of sound files held in memory. The kind is told by the bytes, not
// by a file name: WAV and the other libsndfile formats, Ogg Vorbis, Ogg Opus
// and MP3. Every decoder gives interleaved float frames in the file's own
// channel count and rate, and seeks to any frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using SoundBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class SoundDecoder {
 public:
  virtual ~SoundDecoder() = default;
  int Channels() const { return channels_; }
  int Rate() const { return rate_; }
  // Frames in the whole stream.
  std::int64_t TotalFrames() const { return totalFrames_; }
  // Loop points that the stream itself carries (Vorbis comments); -1 none.
  std::int64_t TagLoopStart() const { return tagLoopStart_; }
  std::int64_t TagLoopEnd() const { return tagLoopEnd_; }

  // Up to `frames` frames into `out` (Channels() floats each); fewer at the
  // end, 0 there or on a damaged stream.
  virtual std::int64_t Read(float* out, std::int64_t frames) = 0;
  // Moves to the frame (clamped to the stream); false when it cannot.
  virtual bool Seek(std::int64_t frame) = 0;

 protected:
  int channels_ = 0;
  int rate_ = 0;
  std::int64_t totalFrames_ = 0;
  std::int64_t tagLoopStart_ = -1;
  std::int64_t tagLoopEnd_ = -1;
};

// The decoder for the bytes, which it keeps alive; null when no decoder
// accepts them or they hold no frames.
std::unique_ptr<SoundDecoder> OpenSoundDecoder(const SoundBytes& bytes);

// The decoders, each over the bytes; null when the bytes are not theirs.
std::unique_ptr<SoundDecoder> OpenSndfileDecoder(const SoundBytes& bytes);
std::unique_ptr<SoundDecoder> OpenVorbisDecoder(const SoundBytes& bytes);
std::unique_ptr<SoundDecoder> OpenOpusDecoder(const SoundBytes& bytes);
std::unique_ptr<SoundDecoder> OpenMpegDecoder(const SoundBytes& bytes);

// Decoder limits: streams beyond these are refused as damaged.
inline constexpr int kMaxSoundChannels = 8;
inline constexpr int kMinSoundRate = 1000;
inline constexpr int kMaxSoundRate = 384000;
