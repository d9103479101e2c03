// Ogg Opus from memory through opusfile, always 48 kHz.
#include <opus/opusfile.h>

#include <algorithm>

#include "platform/sound/sound_decoder.h"

namespace {

// opusfile decodes every stream at 48 kHz, whatever rate it was made at.
constexpr int kOpusRate = 48000;

class OpusFileDecoder final : public SoundDecoder {
 public:
  explicit OpusFileDecoder(const SoundBytes& bytes) : bytes_(bytes) {}
  ~OpusFileDecoder() override {
    if (file_ != nullptr) op_free(file_);
  }

  bool Open() {
    int error = 0;
    // opusfile reads bytes_ directly, so bytes_ must live as long as file_.
    file_ = op_open_memory(bytes_->data(), bytes_->size(), &error);
    if (file_ == nullptr) return false;
    // With -1, the count and channels are for the whole stream.
    const ogg_int64_t total = op_pcm_total(file_, -1);
    const int channels = op_channel_count(file_, -1);
    if (total <= 0 || channels < 1 || channels > kMaxSoundChannels) return false;
    channels_ = channels;
    rate_ = kOpusRate;
    totalFrames_ = total;
    return true;
  }

  std::int64_t Read(float* out, std::int64_t frames) override {
    std::int64_t done = 0;
    while (done < frames) {
      // 5760 frames is 120 ms at 48 kHz, the longest Opus packet.
      const int wanted = static_cast<int>(std::min<std::int64_t>(frames - done, 5760));
      // The buffer size is in floats, and the result is in frames per channel.
      const int n = op_read_float(file_, out + done * channels_, wanted * channels_, nullptr);
      // Zero means the end, and a negative value an error. Either way, the frames read so far are
      // returned.
      if (n <= 0) break;
      done += n;
    }
    return done;
  }

  bool Seek(std::int64_t frame) override {
    // op_pcm_seek returns 0 on success.
    return op_pcm_seek(file_, std::clamp<std::int64_t>(frame, 0, totalFrames_)) == 0;
  }

 private:
  SoundBytes bytes_;
  OggOpusFile* file_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenOpusDecoder(const SoundBytes& bytes) {
  auto decoder = std::make_unique<OpusFileDecoder>(bytes);
  if (!decoder->Open()) return nullptr;
  return decoder;
}
