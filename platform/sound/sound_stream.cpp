#include "platform/sound/sound_stream.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/sound/sound_voice.h"

namespace {

// Frames asked of the decoder at a time.
constexpr std::int64_t kReadFrames = 4096;
constexpr std::int64_t kMinRingFrames = 8192;
constexpr std::int64_t kMaxRingFrames = std::int64_t{1} << 20;
// How often the thread looks at the rings when nothing wakes it.
constexpr auto kDecodePeriod = std::chrono::milliseconds(5);

std::atomic<SoundDecoderWrapper> gWrapper{nullptr};
std::atomic<std::int64_t> gStarved{0};
std::atomic<bool> gThreaded{false};

// The streams the thread fills. Its lock is held only to copy or change the
// list, never while decoding.
struct Decoding {
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<std::shared_ptr<SoundStream>> streams;
  bool woken = false;
  bool stop = false;
  std::thread thread;
};

Decoding& Streams() {
  static auto* decoding = new Decoding;
  return *decoding;
}

void DecodeLoop() {
  Decoding& d = Streams();
  std::vector<std::shared_ptr<SoundStream>> work;
  std::unique_lock lock(d.mutex);
  while (!d.stop) {
    work.assign(d.streams.begin(), d.streams.end());
    lock.unlock();
    for (const auto& stream : work) stream->Fill();
    // A retired stream may be freed here, away from the mix and the main thread.
    work.clear();
    lock.lock();
    if (!d.stop && !d.woken) d.wake.wait_for(lock, kDecodePeriod);
    d.woken = false;
  }
}

}  // namespace

SoundStream::SoundStream(SoundBytes bytes, std::unique_ptr<SoundDecoder> decoder, int rate,
                         std::uint64_t step)
    : bytes_(std::move(bytes)), decoder_(std::move(decoder)) {
  // The span at the starting speed: source frames a second times the step.
  const double perSecond =
      std::max(static_cast<double>(rate), static_cast<double>(step) / 4294967296.0 * kMixRate);
  const auto wanted = static_cast<std::int64_t>(perSecond * kStreamAheadMs / 1000.0);
  std::int64_t frames = kMinRingFrames;
  while (frames < wanted && frames < kMaxRingFrames) frames *= 2;
  mask_ = static_cast<std::uint64_t>(frames - 1);
  ring_ = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(frames) * 2);
}

void SoundStream::Begin(std::int64_t start, std::int64_t boundary, std::int64_t restart,
                        bool looping) {
  next_ = start;
  boundary_ = boundary;
  restart_ = restart;
  looping_ = looping;
}

void SoundStream::Fill() {
  if (EndAt() != kNoEnd) return;
  std::int64_t written = written_.load(std::memory_order_relaxed);
  if (!opened_) {
    opened_ = true;
    if (!decoder_) decoder_ = OpenSoundDecoder(bytes_);
    if (SoundDecoderWrapper wrap = gWrapper.load(); decoder_ && wrap != nullptr) {
      decoder_ = wrap(std::move(decoder_));
    }
    if (!decoder_ || !decoder_->Seek(next_)) return End(written);
    scratch_.assign(static_cast<std::size_t>(kReadFrames * decoder_->Channels()), 0.0f);
  }
  const int channels = decoder_->Channels();
  while (!Retired()) {
    const std::int64_t room = Capacity() - (written - consumed_.load(std::memory_order_acquire));
    if (room <= 0) return;
    if (next_ >= boundary_) {
      if (!looping_) return End(written);
      next_ = restart_;
      if (!decoder_->Seek(next_)) return End(written);
      continue;
    }
    const std::int64_t want = std::min({room, kReadFrames, boundary_ - next_});
    const std::int64_t n = decoder_->Read(scratch_.data(), want);
    if (n <= 0) return End(written);
    // Mono plays centred; channels beyond the first two are dropped.
    for (std::int64_t i = 0; i < n; ++i) {
      const float* in = scratch_.data() + i * channels;
      float* out = ring_.get() + 2 * ((written + i) & static_cast<std::int64_t>(mask_));
      out[0] = in[0];
      out[1] = channels == 1 ? in[0] : in[1];
    }
    next_ += n;
    written += n;
    // The end is known before the last frames show, so the mix never takes
    // the last frame for a dry ring.
    if (!looping_ && next_ >= boundary_) End(written);
    written_.store(written, std::memory_order_release);
  }
}

void RegisterSoundStream(const std::shared_ptr<SoundStream>& stream) {
  if (!stream) return;
  Decoding& d = Streams();
  {
    const std::lock_guard lock(d.mutex);
    d.streams.push_back(stream);
    d.woken = true;
  }
  d.wake.notify_one();
}

void RetireSoundStream(const std::shared_ptr<SoundStream>& stream) {
  if (!stream) return;
  stream->Retire();
  Decoding& d = Streams();
  const std::lock_guard lock(d.mutex);
  d.streams.erase(std::remove(d.streams.begin(), d.streams.end(), stream), d.streams.end());
}

void StartSoundDecoding() {
  Decoding& d = Streams();
  if (d.thread.joinable()) return;
  {
    const std::lock_guard lock(d.mutex);
    d.stop = false;
  }
  gThreaded.store(true);
  d.thread = std::thread(DecodeLoop);
}

void StopSoundDecoding() {
  Decoding& d = Streams();
  if (!d.thread.joinable()) return;
  {
    const std::lock_guard lock(d.mutex);
    d.stop = true;
  }
  d.wake.notify_one();
  d.thread.join();
  gThreaded.store(false);
}

bool IsSoundDecodingThreaded() { return gThreaded.load(std::memory_order_relaxed); }

void NoteStarvedSoundBlock() { gStarved.fetch_add(1, std::memory_order_relaxed); }

std::int64_t CountStarvedSoundBlocks() { return gStarved.load(std::memory_order_relaxed); }

void SetSoundDecoderWrapper(SoundDecoderWrapper wrapper) { gWrapper.store(wrapper); }
