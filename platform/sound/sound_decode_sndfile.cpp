// WAV, AIFF, FLAC and the other formats of libsndfile, read from memory.
#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "platform/files/memory_reader.h"
#include "platform/sound/sound_decoder.h"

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
    return true;
  }

  std::int64_t Read(float* out, std::int64_t frames) override {
    const sf_count_t n = sf_readf_float(file_, out, frames);
    return n < 0 ? 0 : n;
  }

  bool Seek(std::int64_t frame) override {
    return sf_seek(file_, std::clamp<std::int64_t>(frame, 0, totalFrames_), SEEK_SET) >= 0;
  }

 private:
  SoundBytes bytes_;
  MemoryReader reader_;
  SNDFILE* file_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenSndfileDecoder(const SoundBytes& bytes) {
  auto decoder = std::make_unique<SndfileDecoder>(bytes);
  if (!decoder->Open()) return nullptr;
  return decoder;
}
