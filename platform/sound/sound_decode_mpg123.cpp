// MP3 (and the other MPEG audio layers) from memory through mpg123, as float.
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/files/memory_reader.h"
#include "platform/sound/sound_decoder.h"

namespace {

// The user pointer is reader_, which Open passes to mpg123_open_handle.
mpg123_ssize_t ReadBytes(void* user, void* out, size_t count) {
  return static_cast<mpg123_ssize_t>(static_cast<MemoryReader*>(user)->Read(out, count));
}

off_t SeekTo(void* user, off_t offset, int whence) {
  return static_cast<off_t>(static_cast<MemoryReader*>(user)->Seek(offset, whence));
}

class MpegDecoder final : public SoundDecoder {
 public:
  explicit MpegDecoder(const SoundBytes& bytes)
      : bytes_(bytes), reader_(bytes->data(), bytes->size()) {}
  ~MpegDecoder() override {
    if (handle_ != nullptr) {
      mpg123_close(handle_);
      mpg123_delete(handle_);
    }
  }

  bool Open() {
    static std::once_flag once;
    // call_once runs mpg123_init once per process, even when decoders open on several threads.
    std::call_once(once, [] { (void)mpg123_init(); });
    handle_ = mpg123_new(nullptr, nullptr);
    if (handle_ == nullptr) return false;
    (void)mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    (void)mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0.0);
    // Every rate the decoder knows, as float in the stream's own channels.
    (void)mpg123_format_none(handle_);
    // mpg123_rates lists every rate the library decodes. Each one is enabled so that any stream
    // opens as 32-bit float.
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
      (void)mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    if (mpg123_replace_reader_handle(handle_, ReadBytes, SeekTo, nullptr) != MPG123_OK)
      return false;
    // From here on, mpg123 reads through ReadBytes and SeekTo on reader_, never from a file.
    if (mpg123_open_handle(handle_, &reader_) != MPG123_OK) return false;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // This gives the format of the first frame. Open rejects it unless it is float, mono or
    // stereo, and within the sound rate limits.
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK) return false;
    if (rate < kMinSoundRate || rate > kMaxSoundRate || channels < 1 || channels > 2 ||
        encoding != MPG123_ENC_FLOAT_32) {
      return false;
    }
    // Later frames keep this format.
    (void)mpg123_format_none(handle_);
    (void)mpg123_format(handle_, rate, channels, MPG123_ENC_FLOAT_32);
    // The full scan makes mpg123_length count the frames exactly, with gapless trimming, rather
    // than estimate them.
    if (mpg123_scan(handle_) != MPG123_OK) return false;
    const off_t total = mpg123_length(handle_);
    // A stream with no frames fails Open, so totalFrames_ is always positive afterwards.
    if (total <= 0) return false;
    channels_ = channels;
    rate_ = static_cast<int>(rate);
    totalFrames_ = total;
    return true;
  }

  std::int64_t Read(float* out, std::int64_t frames) override {
    // The count is in bytes: 1024 stereo frames ask for 1024 × 2 × 4 = 8192.
    const std::size_t wanted = static_cast<std::size_t>(frames) * channels_ * sizeof(float);
    std::size_t done = 0;
    while (done < wanted) {
      std::size_t n = 0;
      const int result =
          mpg123_read(handle_, reinterpret_cast<unsigned char*>(out) + done, wanted - done, &n);
      done += n;
      // Bytes given along with a format change are already counted; decoding simply goes on.
      if (result == MPG123_NEW_FORMAT) continue;
      // The loop ends at the stream's end, on an error, or when a call gives nothing.
      if (result != MPG123_OK || n == 0) break;
    }
    // A trailing partial frame's bytes are not counted.
    return static_cast<std::int64_t>(done / (channels_ * sizeof(float)));
  }

  bool Seek(std::int64_t frame) override {
    const auto target = static_cast<off_t>(std::clamp<std::int64_t>(frame, 0, totalFrames_));
    // mpg123_seek returns the new offset, or a negative error.
    return mpg123_seek(handle_, target, SEEK_SET) >= 0;
  }

 private:
  // It is declared before reader_ so it is set first, and it keeps alive the bytes that reader_
  // points into.
  SoundBytes bytes_;
  MemoryReader reader_;
  mpg123_handle* handle_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenMpegDecoder(const SoundBytes& bytes) {
  auto decoder = std::make_unique<MpegDecoder>(bytes);
  // On failure, the destructor closes whatever handle Open had made.
  if (!decoder->Open()) return nullptr;
  return decoder;
}
