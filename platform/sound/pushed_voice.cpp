/*
 * Queues interleaved stereo floats with a read index into them. Push appends, PadFront inserts
 * silence at the index, and DropFront moves the index forward. The mixer's Render reads from the
 * index at a fractional step, interpolating between neighbouring frames. Every main-thread call
 * takes the mixer's lock, so the queue never changes while Render runs.
 */
#include "platform/sound/pushed_voice.h"

#include <algorithm>
#include <cmath>

#include "platform/sound/sound_mixer.h"

namespace {

// Played frames are removed once this many have gathered at the front.
constexpr std::int64_t kCompactFrames = 16384;

}  // namespace

// The lock keeps the mixer from walking its voice list while this voice joins it.
PushedVoice::PushedVoice() {
  const auto lock = LockSoundMixer();
  AddPushedVoice(this);
}

PushedVoice::~PushedVoice() {
  const auto lock = LockSoundMixer();
  RemovePushedVoice(this);
}

std::int64_t PushedVoice::Available() const {
  // The queue holds two floats per frame; the frames from read_ onward are unplayed.
  return static_cast<std::int64_t>(queue_.size() / 2) - read_;
}

void PushedVoice::Compact() {
  // Erasing moves every remaining float, so it is done in bulk only after 16384 played frames have
  // gathered. Render never calls it, so its queue pointer stays valid.
  if (read_ < kCompactFrames) return;
  queue_.erase(queue_.begin(), queue_.begin() + 2 * read_);
  read_ = 0;
}

void PushedVoice::Push(const float* stereo, std::int64_t frames) {
  if (frames <= 0) return;
  const auto lock = LockSoundMixer();
  Compact();
  queue_.insert(queue_.end(), stereo, stereo + 2 * frames);
}

void PushedVoice::PadFront(std::int64_t frames) {
  if (frames <= 0) return;
  const auto lock = LockSoundMixer();
  // Inserting at read_ makes the silence play next; fraction_ is kept.
  queue_.insert(queue_.begin() + 2 * read_, static_cast<std::size_t>(2 * frames), 0.0f);
}

std::int64_t PushedVoice::DropFront(std::int64_t frames) {
  const auto lock = LockSoundMixer();
  const std::int64_t n = std::clamp<std::int64_t>(frames, 0, Available());
  read_ += n;
  Compact();
  return n;
}

void PushedVoice::Clear() {
  const auto lock = LockSoundMixer();
  queue_.clear();
  read_ = 0;
  fraction_ = 0.0;
}

double PushedVoice::Queued() const {
  const auto lock = LockSoundMixer();
  // With 3 frames available and fraction_ 0.25, this gives 2.75.
  return std::max(0.0, static_cast<double>(Available()) - fraction_);
}

void PushedVoice::SetPlaying(bool playing) {
  const auto lock = LockSoundMixer();
  playing_ = playing;
}

void PushedVoice::SetGain(float gain) {
  const auto lock = LockSoundMixer();
  gain_ = gain;
}

void PushedVoice::SetStep(double step) {
  const auto lock = LockSoundMixer();
  step_ = std::clamp(step, 0.0, 1000.0);
}

void PushedVoice::Render(float* mix, int frames) {
  if (!playing_ || step_ <= 0.0) return;
  const float* q = queue_.data();
  for (int i = 0; i < frames; ++i) {
    const std::int64_t left = Available();
    if (left <= 0) break;
    const float* a = q + 2 * read_;
    // The frame after the last one queued is not there yet: hold the last.
    const float* b = left > 1 ? a + 2 : a;
    // Linear interpolation: fraction_ 0.5 gives the midpoint of frames a and b.
    const auto t = static_cast<float>(fraction_);
    mix[2 * i] += gain_ * (a[0] + (b[0] - a[0]) * t);
    mix[2 * i + 1] += gain_ * (a[1] + (b[1] - a[1]) * t);
    fraction_ += step_;
    const double whole = std::floor(fraction_);
    fraction_ -= whole;
    // A large step cannot move past the end: with step 3 and two frames left, read_ stops at the
    // end and the next pass finds none.
    read_ = std::min(read_ + static_cast<std::int64_t>(whole), read_ + left);
  }
}
