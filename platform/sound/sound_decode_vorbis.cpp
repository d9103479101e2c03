// Ogg Vorbis from memory through vorbisfile; its comments give loop points.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/memory_reader.h"
#include "platform/sound/sound_decoder.h"
#include "platform/sound/vorbis_loop_comments.h"

namespace {

// Whole items only, as the C library's fread does.
std::size_t ReadBytes(void* out, std::size_t size, std::size_t count, void* user) {
  // With size 4, count 10 and 6 bytes left, one item is read and 1 is returned. A size of 0 reads
  // nothing.
  auto* reader = static_cast<MemoryReader*>(user);
  const std::size_t wanted = size == 0 ? 0 : std::min(reader->Left() / size, count);
  return reader->Read(out, wanted * size) / (size == 0 ? 1 : size);
}

int SeekTo(void* user, ogg_int64_t offset, int whence) {
  // vorbisfile expects 0 on success and -1 on failure.
  return static_cast<MemoryReader*>(user)->Seek(offset, whence) < 0 ? -1 : 0;
}

// Without a close callback, vorbisfile never closes reader_. Its bytes belong to bytes_.
long Tell(void* user) { return static_cast<long>(static_cast<MemoryReader*>(user)->Position()); }

class VorbisDecoder final : public SoundDecoder {
 public:
  explicit VorbisDecoder(const SoundBytes& bytes)
      : bytes_(bytes), reader_(bytes->data(), bytes->size()) {}
  ~VorbisDecoder() override {
    // After a failed ov_open_callbacks, Open has already cleared file_, and open_ stays false.
    if (open_) ov_clear(&file_);
  }

  bool Open() {
    const ov_callbacks callbacks{ReadBytes, SeekTo, nullptr, Tell};
    if (ov_open_callbacks(&reader_, &file_, nullptr, 0, callbacks) != 0) {
      // A stream that breaks off within its headers leaves them half read.
      ov_clear(&file_);
      return false;
    }
    // This is set before the checks below, so a stream they reject is still cleared by the
    // destructor.
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    const ogg_int64_t total = ov_pcm_total(&file_, -1);
    if (info == nullptr || info->channels < 1 || info->channels > kMaxSoundChannels ||
        info->rate < kMinSoundRate || info->rate > kMaxSoundRate || total <= 0) {
      return false;
    }
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    totalFrames_ = total;
    std::vector<std::string> comments;
    if (const vorbis_comment* tags = ov_comment(&file_, -1); tags != nullptr) {
      for (int i = 0; i < tags->comments; ++i) {
        // A comment's text is taken by its stated length, since it need not end in a zero byte. A
        // negative length gives an empty string.
        comments.emplace_back(tags->user_comments[i],
                              static_cast<std::size_t>(std::max(0, tags->comment_lengths[i])));
      }
    }
    // The loop points are read against the stream's total frames.
    const LoopTagPoints points = ReadVorbisLoopComments(comments, totalFrames_);
    tagLoopStart_ = points.start;
    tagLoopEnd_ = points.end;
    return true;
  }

  std::int64_t Read(float* out, std::int64_t frames) override {
    std::int64_t done = 0;
    while (done < frames) {
      float** planes = nullptr;
      int section = 0;
      const long n = ov_read_float(
          &file_, &planes, static_cast<int>(std::min<std::int64_t>(frames - done, 4096)), &section);
      // The loop ends at the stream's end (0) or on an error or a gap in the stream (negative).
      if (n <= 0) break;
      // A chained stream may change its channel count; keep ours.
      const vorbis_info* info = ov_info(&file_, -1);
      // With two channels of ours and a mono section, the right channel is filled with zeros.
      const int have = info != nullptr ? std::min(info->channels, channels_) : 0;
      for (long i = 0; i < n; ++i) {
        // vorbisfile gives one plane per channel, which this loop interleaves into out.
        float* frame = out + (done + i) * channels_;
        for (int c = 0; c < channels_; ++c) frame[c] = c < have ? planes[c][i] : 0.0f;
      }
      done += n;
    }
    return done;
  }

  bool Seek(std::int64_t frame) override {
    // ov_pcm_seek returns 0 on success.
    return ov_pcm_seek(&file_, std::clamp<std::int64_t>(frame, 0, totalFrames_)) == 0;
  }

 private:
  SoundBytes bytes_;
  MemoryReader reader_;
  OggVorbis_File file_{};
  bool open_ = false;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenVorbisDecoder(const SoundBytes& bytes) {
  auto decoder = std::make_unique<VorbisDecoder>(bytes);
  // Any failure in Open discards the decoder, and its destructor frees what was opened.
  if (!decoder->Open()) return nullptr;
  return decoder;
}
