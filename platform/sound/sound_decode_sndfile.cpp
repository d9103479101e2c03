// WAV, AIFF, FLAC and the other formats of libsndfile, read from memory.
#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "platform/files/seek_position.h"
#include "platform/sound/sound_decoder.h"

namespace {

struct MemoryReader {
  SoundBytes bytes;
  sf_count_t position = 0;
};

sf_count_t Length(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryReader*>(user)->bytes->size());
}

sf_count_t SeekTo(sf_count_t offset, int whence, void* user) {
  auto* reader = static_cast<MemoryReader*>(user);
  const sf_count_t target = MemorySeekTarget(
      reader->position, static_cast<std::int64_t>(reader->bytes->size()), offset, whence);
  if (target < 0) return -1;
  reader->position = target;
  return target;
}

sf_count_t ReadBytes(void* out, sf_count_t count, void* user) {
  auto* reader = static_cast<MemoryReader*>(user);
  const auto size = static_cast<sf_count_t>(reader->bytes->size());
  const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - reader->position));
  std::memcpy(out, reader->bytes->data() + reader->position, static_cast<std::size_t>(n));
  reader->position += n;
  return n;
}

sf_count_t WriteBytes(const void*, sf_count_t, void*) { return 0; }

sf_count_t Tell(void* user) { return static_cast<MemoryReader*>(user)->position; }

class SndfileDecoder final : public SoundDecoder {
 public:
  explicit SndfileDecoder(const SoundBytes& bytes) { reader_.bytes = bytes; }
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
  MemoryReader reader_;
  SNDFILE* file_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenSndfileDecoder(const SoundBytes& bytes) {
  auto decoder = std::make_unique<SndfileDecoder>(bytes);
  if (!decoder->Open()) return nullptr;
  return decoder;
}
