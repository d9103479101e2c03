// WAV, AIFF, FLAC and the other formats of libsndfile, read from memory.
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/files/memory_reader.h"
#include "platform/sound/sound_decoder.h"
#include "platform/system/byte_order.h"

namespace {

sf_count_t Length(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryReader*>(user)->Size());
}

sf_count_t SeekTo(sf_count_t offset, int whence, void* user) {
  return static_cast<MemoryReader*>(user)->Seek(offset, whence);
}

sf_count_t ReadBytes(void* out, sf_count_t count, void* user) {
  if (count <= 0) return 0;
  return static_cast<sf_count_t>(
      static_cast<MemoryReader*>(user)->Read(out, static_cast<std::size_t>(count)));
}

sf_count_t WriteBytes(const void*, sf_count_t, void*) { return 0; }

sf_count_t Tell(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryReader*>(user)->Position());
}

// The frame count a compressed WAV file's "fact" chunk gives (ADPCM, GSM and
// the like), or -1. Such a file's data fill whole blocks, the last one padded
// past the sound's end; the count of frames that libsndfile takes from the
// blocks counts the padding too, which would sound as a gap at every loop.
// Files of plain samples are taken as their data give them.
std::int64_t CompressedWavFrames(const std::uint8_t* bytes, std::size_t size) {
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    return -1;
  }
  std::int64_t stated = -1;
  bool compressed = false;
  for (std::size_t at = 12; size - at >= 8;) {
    const std::uint32_t length = LittleEndian32(bytes + at + 4);
    const std::uint8_t* body = bytes + at + 8;
    const std::size_t room = size - at - 8;
    if (std::memcmp(bytes + at, "fmt ", 4) == 0 && length >= 2 && room >= 2) {
      const unsigned tag = body[0] | (body[1] << 8);
      // Integer and float samples, A-law, mu-law, and the extensible form
      // (which says its own kind further on, mostly plain samples).
      compressed = tag != 1 && tag != 3 && tag != 6 && tag != 7 && tag != 0xFFFE;
    } else if (std::memcmp(bytes + at, "fact", 4) == 0 && length >= 4 && room >= 4) {
      stated = LittleEndian32(body);
    }
    const std::size_t step = std::size_t{8} + length + (length & 1);
    if (step > size - at) break;
    at += step;
  }
  return compressed ? stated : -1;
}

class SndfileDecoder final : public SoundDecoder {
 public:
  explicit SndfileDecoder(const SoundBytes& bytes)
      : bytes_(bytes), reader_(bytes->data(), bytes->size()) {}
  ~SndfileDecoder() override {
    if (file_ != nullptr) sf_close(file_);
  }

  bool Open() {
    SF_VIRTUAL_IO io{Length, SeekTo, ReadBytes, WriteBytes, Tell};
    SF_INFO info{};
    file_ = sf_open_virtual(&io, SFM_READ, &info, &reader_);
    if (file_ == nullptr) return false;
    if (info.channels < 1 || info.channels > kMaxSoundChannels || info.samplerate < kMinSoundRate ||
        info.samplerate > kMaxSoundRate || info.frames <= 0) {
      return false;
    }
    channels_ = info.channels;
    rate_ = info.samplerate;
    totalFrames_ = info.frames;
    const std::int64_t stated = CompressedWavFrames(bytes_->data(), bytes_->size());
    if (stated > 0 && stated < totalFrames_) totalFrames_ = stated;
    return true;
  }

  std::int64_t Read(float* out, std::int64_t frames) override {
    frames = std::clamp<std::int64_t>(frames, 0, totalFrames_ - position_);
    const sf_count_t n = frames == 0 ? 0 : sf_readf_float(file_, out, frames);
    if (n <= 0) return 0;
    position_ += n;
    return n;
  }

  bool Seek(std::int64_t frame) override {
    frame = std::clamp<std::int64_t>(frame, 0, totalFrames_);
    if (sf_seek(file_, frame, SEEK_SET) < 0) return false;
    position_ = frame;
    return true;
  }

 private:
  SoundBytes bytes_;
  MemoryReader reader_;
  SNDFILE* file_ = nullptr;
  std::int64_t position_ = 0;  // the next frame Read gives
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenSndfileDecoder(const SoundBytes& bytes) {
  auto decoder = std::make_unique<SndfileDecoder>(bytes);
  if (!decoder->Open()) return nullptr;
  return decoder;
}
