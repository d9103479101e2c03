/*
 * Carries out a voice's gain, loop and rendering. Render walks the source in 32.32 fixed point and
 * interpolates linearly between a frame and the next. Locate finds each frame's buffer. For kind 0
 * that is the whole decoded file. For kind 2 it is the voice's window, the head run from the loop
 * start, or a fresh Refill from the voice's own decoder. PrepareStream and PrepareHead make the
 * decoder and buffers on the main thread.
 */
#include "platform/sound_voice.h"

#include <algorithm>
#include <cmath>

float GainOfVolume(int volume) {
  if (volume <= 0) return 0.0f;
  // Example: 255 gives 1, 128 gives (128/255)² ≈ 0.252, and 510 or more gives 4.
  const float v = static_cast<float>(std::min(volume, 510)) / 255.0f;
  return v * v;
}

std::int64_t Voice::EffectiveLoopEnd() const {
  const std::int64_t frames = source->frames;
  // 0, a negative value or a value past the file all mean the file's end.
  if (loopEnd <= 0 || loopEnd > frames) return frames;
  return loopEnd;
}

std::int64_t Voice::EffectiveLoopStart() const {
  // A start at or past the effective end falls back to 0.
  if (loopStart < 0 || loopStart >= EffectiveLoopEnd()) return 0;
  return loopStart;
}

void Voice::SetTargetGain(float value) {
  targetGain = value;
  if (!playing) {
    gain = value;
    rampLeft = 0;
    return;
  }
  rampLeft = kGainRampFrames;
  // Example: from gain 1 to 0.25 the step is -0.75/256 ≈ -0.00293 per output frame; the last step
  // sets targetGain exactly.
  rampStep = (targetGain - gain) / static_cast<float>(kGainRampFrames);
}

// A decoder is opened from the shared bytes only when the voice has none, and the buffers are
// sized once. Every call empties the window, so the next Locate refills.
bool Voice::PrepareStream() {
  if (source->kind != 2) return true;
  if (!decoder) {
    decoder = OpenSoundDecoder(source->bytes);
    if (!decoder) return false;
    decoderNext = 0;
  }
  if (scratch.empty()) {
    scratch.assign(static_cast<std::size_t>(kStreamWindowFrames) * decoder->Channels(), 0.0f);
    window.assign(static_cast<std::size_t>(kStreamWindowFrames) * 2, 0.0f);
    head.assign(static_cast<std::size_t>(kStreamWindowFrames) * 2, 0.0f);
  }
  windowCount = 0;
  return true;
}

namespace {

// Interleaved decoder frames to stereo: mono plays centred, channels beyond
// the first two are dropped.
void ToStereo(const float* in, int channels, std::int64_t frames, float* out) {
  for (std::int64_t i = 0; i < frames; ++i) {
    const float* frame = in + i * channels;
    out[2 * i] = frame[0];
    out[2 * i + 1] = channels == 1 ? frame[0] : frame[1];
  }
}

}  // namespace

// Decodes one window at the effective loop start into `head`, so the jump back at the loop end
// finds its frames without a seek. A failed seek leaves head empty.
void Voice::PrepareHead() {
  headCount = 0;
  if (source->kind != 2 || !decoder) return;
  headStart = EffectiveLoopStart();
  if (!decoder->Seek(headStart)) return;
  const std::int64_t n = decoder->Read(scratch.data(), kStreamWindowFrames);
  ToStereo(scratch.data(), decoder->Channels(), n, head.data());
  headCount = n;
  decoderNext = headStart + n;
}

// Example: for a window 0..4096 and f = 4096, the new window starts at 4095 and holds that kept
// frame plus up to 4095 new ones. A non-sequential f seeks only when the decoder is not already
// there.
bool Voice::Refill(std::int64_t f) {
  if (f < 0 || f >= source->frames) return false;
  const int channels = decoder->Channels();
  // A sequential refill keeps the last frame, so that a frame and the one
  // after it are always found together.
  std::int64_t start = f;
  std::int64_t kept = 0;
  if (windowCount > 0 && f == windowStart + windowCount && decoderNext == f) {
    window[0] = window[2 * (windowCount - 1)];
    window[1] = window[2 * (windowCount - 1) + 1];
    start = f - 1;
    kept = 1;
  } else if (decoderNext != f) {
    if (!decoder->Seek(f)) return false;
    decoderNext = f;
  }
  const std::int64_t n = decoder->Read(scratch.data(), kStreamWindowFrames - kept);
  // No frames means end of data or a decode failure, and Render then stops the voice.
  if (n <= 0) return false;
  ToStereo(scratch.data(), channels, n, window.data() + 2 * kept);
  windowStart = start;
  windowCount = kept + n;
  decoderNext += n;
  return true;
}

bool Voice::Locate(std::int64_t f, const float*& base, std::int64_t& first, std::int64_t& end) {
  if (source->kind != 2) {
    if (f < 0 || f >= source->frames) return false;
    base = source->pcm.data();
    first = 0;
    end = source->frames;
    return true;
  }
  // After a Refill the retry succeeds, because the new window starts at f or f - 1.
  if (f >= windowStart && f < windowStart + windowCount) {
    base = window.data();
    first = windowStart;
    end = windowStart + windowCount;
    return true;
  }
  if (looping && headCount > 0 && f >= headStart && f < headStart + headCount) {
    base = head.data();
    first = headStart;
    end = headStart + headCount;
    return true;
  }
  if (!Refill(f)) return false;
  return Locate(f, base, first, end);
}

void Voice::Render(float* mix, int frames) {
  constexpr float kFractionUnit = 1.0f / 4294967296.0f;
  // Boundary and restart are read once per call, so loop changes take effect from the next call.
  const std::int64_t boundary = looping ? EffectiveLoopEnd() : source->frames;
  const std::int64_t restart = EffectiveLoopStart();
  int n = 0;
  // Example: step 3946001203 from fraction 0 moves no whole frame. A second step carries one frame
  // and leaves fraction 3597035110.
  auto advance = [&] {
    const std::uint64_t next = std::uint64_t{fraction} + step;
    position += static_cast<std::int64_t>(next >> 32);
    fraction = static_cast<std::uint32_t>(next);
  };
  auto ramp = [&] {
    if (rampLeft > 0) {
      gain += rampStep;
      if (--rampLeft == 0) gain = targetGain;
    }
  };
  while (n < frames) {
    if (position >= boundary) {
      if (!looping) {
        playing = false;
        return;
      }
      // Keeps the overshoot's phase: with loop 1000..5000 and position 5003 this gives 1000 + 3 %
      // 4000 = 1003.
      position = restart + (position - boundary) % (boundary - restart);
    }
    const float* base = nullptr;
    std::int64_t first = 0;
    std::int64_t end = 0;
    // A frame that cannot be found, after a failed seek or read, stops the voice.
    if (!Locate(position, base, first, end)) {
      playing = false;
      return;
    }
    // The fast path needs both the frame and the one after it before the buffer's end and before
    // the boundary.
    const std::int64_t limit = std::min(end, boundary);
    if (position + 1 < limit) {
      // Both neighbours in one buffer: the common case, without a ramp when
      // none runs.
      if (rampLeft == 0) {
        const float g = gain;
        while (n < frames && position + 1 < limit) {
          const float* a = base + 2 * (position - first);
          const float f = static_cast<float>(fraction) * kFractionUnit;
          mix[2 * n] += g * (a[0] + (a[2] - a[0]) * f);
          mix[2 * n + 1] += g * (a[1] + (a[3] - a[1]) * f);
          ++n;
          advance();
        }
      } else {
        while (n < frames && position + 1 < limit) {
          const float* a = base + 2 * (position - first);
          const float f = static_cast<float>(fraction) * kFractionUnit;
          mix[2 * n] += gain * (a[0] + (a[2] - a[0]) * f);
          mix[2 * n + 1] += gain * (a[1] + (a[3] - a[1]) * f);
          ++n;
          advance();
          ramp();
        }
      }
      continue;
    }
    // The last frame before a buffer's end, the loop end or the file's end.
    const float* a = base + 2 * (position - first);
    const float left = a[0];
    const float right = a[1];
    float nextLeft = 0.0f;
    float nextRight = 0.0f;
    std::int64_t next = position + 1;
    // Past the boundary, the next frame is the loop start when looping, so the seam is
    // interpolated. A sound played once fades toward 0 on its last frame.
    if (next >= boundary) next = looping ? restart : -1;
    // Locate may refill here, so base and first then describe the next frame's buffer; the next
    // pass locates position again.
    if (next >= 0 && Locate(next, base, first, end)) {
      const float* b = base + 2 * (next - first);
      nextLeft = b[0];
      nextRight = b[1];
    }
    const float f = static_cast<float>(fraction) * kFractionUnit;
    mix[2 * n] += gain * (left + (nextLeft - left) * f);
    mix[2 * n + 1] += gain * (right + (nextRight - right) * f);
    ++n;
    advance();
    ramp();
  }
}
