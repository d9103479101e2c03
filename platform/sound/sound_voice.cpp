/*
 * Per-frame resampling and gain of a voice. Render steps a 32.32 fixed-point position through the
 * in-memory PCM, blending each output frame between two neighbouring source frames and wrapping at
 * the loop; sources of kind 2 go to RenderStream, which reads a SoundStream ring by play index
 * (cursor) while keeping position in step. SetTargetGain starts a linear ramp that both paths
 * apply per frame, and RenderFadeOut reuses Render to draw a ramp to silence, then puts the
 * voice's fields back.
 */
#include "platform/sound/sound_voice.h"

#include <algorithm>
#include <cmath>

#include "platform/system/platform.h"

float GainOfVolume(int volume) {
  if (volume <= 0) return 0.0f;
  // Older games give volumes of 0 to 100 with the older curve chosen where
  // newer ones give 0 to 250: the curve takes them to the same scale.
  const float scaled = GetPlatformSelections().oldVolumeCurve != 0
                           ? static_cast<float>(volume) * 2.5f
                           : static_cast<float>(volume);
  // The cap at 510 lets gain reach 4; 255 gives 1, and an old-curve 100 becomes 250, about 0.96.
  const float v = std::min(scaled, 510.0f) / 255.0f;
  return v * v;
}

std::int64_t Voice::EffectiveLoopEnd() const {
  const std::int64_t frames = source->frames;
  // With 1000 frames, a loop end of 0 or of 1200 both mean the whole sound.
  if (loopEnd <= 0 || loopEnd > frames) return frames;
  return loopEnd;
}

std::int64_t Voice::EffectiveLoopStart() const {
  // Falling back to 0 keeps the start below the end, so the loop span that the wraps divide by is
  // positive whenever the sound has frames.
  if (loopStart < 0 || loopStart >= EffectiveLoopEnd()) return 0;
  return loopStart;
}

void Voice::SetTargetGain(float value) {
  targetGain = value;
  // A stopped voice takes the gain at once; a playing one moves there in equal steps over
  // kGainRampFrames output frames.
  if (!playing) {
    gain = value;
    rampLeft = 0;
    return;
  }
  rampLeft = kGainRampFrames;
  rampStep = (targetGain - gain) / static_cast<float>(kGainRampFrames);
}

Voice::~Voice() { RetireSoundStream(stream); }

std::shared_ptr<SoundStream> Voice::MakeStream() {
  // The stream takes over the voice's decoder, which may be null; the stream then opens one
  // itself.
  if (source->kind != 2) return nullptr;
  return std::make_shared<SoundStream>(source->bytes, std::move(decoder), source->rate, step);
}

bool Voice::StreamFollowsLoop() const {
  // False means the ring is being filled along a loop the voice no longer follows.
  return !stream || stream->Follows(Boundary(), EffectiveLoopStart(), looping);
}

std::shared_ptr<SoundStream> Voice::BeginStream(std::shared_ptr<SoundStream> fresh) {
  const std::int64_t boundary = Boundary();
  const std::int64_t restart = EffectiveLoopStart();
  // A position past the loop end plays from within the loop; the position
  // itself is brought there by the mix, as it moves on.
  std::int64_t start = position;
  // Example: restart 100, boundary 500, position 650 gives 100 + 150 % 400 = 250.
  if (looping && start >= boundary) start = restart + (start - boundary) % (boundary - restart);
  if (fresh) fresh->Begin(start, boundary, restart, looping);
  // cursor counts play indices of the new stream from its start; the replaced stream is returned
  // to the caller.
  cursor = 0;
  std::swap(stream, fresh);
  return fresh;
}

bool Voice::Locate(std::int64_t f, const float*& base, std::int64_t& first,
                   std::int64_t& end) const {
  // The in-memory PCM is one buffer starting at frame 0; a frame outside the sound makes Render
  // stop the voice.
  if (f < 0 || f >= source->frames) return false;
  base = source->pcm.data();
  first = 0;
  end = source->frames;
  return true;
}

// The ring holds the frames in the order they play, so the frame after the
// one playing is always the next in it, across a jump back as well.
void Voice::RenderStream(float* mix, int frames) {
  constexpr float kFractionUnit = 1.0f / 4294967296.0f;
  SoundStream* s = stream.get();
  if (s == nullptr) {
    playing = false;
    return;
  }
  const std::int64_t boundary = Boundary();
  const std::int64_t restart = EffectiveLoopStart();
  int n = 0;
  auto advance = [&] {
    // Example: step 0x180000000 (1.5) on fraction 0x80000000 (0.5) carries 2 whole frames and
    // leaves fraction 0; cursor and position move together.
    const std::uint64_t next = std::uint64_t{fraction} + step;
    const auto whole = static_cast<std::int64_t>(next >> 32);
    fraction = static_cast<std::uint32_t>(next);
    cursor += whole;
    position += whole;
    if (looping && position >= boundary) {
      position = restart + (position - boundary) % (boundary - restart);
    }
  };
  auto ramp = [&] {
    if (rampLeft > 0) {
      gain += rampStep;
      if (--rampLeft == 0) gain = targetGain;
    }
  };
  while (n < frames) {
    const std::int64_t written = s->Written();
    const std::int64_t endAt = s->EndAt();
    if (cursor >= endAt) {
      playing = false;
      break;
    }
    const std::int64_t ready = std::min(written, endAt);
    // The frame that plays and the one after it (none after the last).
    if (cursor >= written || (cursor + 1 >= written && cursor + 1 != endAt)) {
      if (!IsSoundDecodingThreaded()) {
        // No decoding thread: the mix decodes what it needs now.
        s->Release(cursor);
        s->Fill();
        if (s->Written() > written || s->EndAt() != endAt) continue;
        playing = false;
        break;
      }
      // A stream not started yet waits; one that ran dry is counted.
      if (written > 0) NoteStarvedSoundBlock();
      // The rest of the block stays silent.
      break;
    }
    if (cursor + 1 < ready) {
      if (rampLeft == 0) {
        const float g = gain;
        while (n < frames && cursor + 1 < ready) {
          const float* a = s->Frame(cursor);
          const float* b = s->Frame(cursor + 1);
          const float f = static_cast<float>(fraction) * kFractionUnit;
          mix[2 * n] += g * (a[0] + (b[0] - a[0]) * f);
          mix[2 * n + 1] += g * (a[1] + (b[1] - a[1]) * f);
          ++n;
          advance();
        }
      } else {
        while (n < frames && cursor + 1 < ready) {
          const float* a = s->Frame(cursor);
          const float* b = s->Frame(cursor + 1);
          const float f = static_cast<float>(fraction) * kFractionUnit;
          mix[2 * n] += gain * (a[0] + (b[0] - a[0]) * f);
          mix[2 * n + 1] += gain * (a[1] + (b[1] - a[1]) * f);
          ++n;
          advance();
          ramp();
        }
      }
      continue;
    }
    // The last frame of the stream: it fades towards silence.
    const float* a = s->Frame(cursor);
    const float f = static_cast<float>(fraction) * kFractionUnit;
    mix[2 * n] += gain * (a[0] + (0.0f - a[0]) * f);
    mix[2 * n + 1] += gain * (a[1] + (0.0f - a[1]) * f);
    ++n;
    advance();
    ramp();
  }
  s->Release(cursor);
}

void Voice::Render(float* mix, int frames) {
  if (source->kind == 2) return RenderStream(mix, frames);
  constexpr float kFractionUnit = 1.0f / 4294967296.0f;
  const std::int64_t boundary = looping ? EffectiveLoopEnd() : source->frames;
  const std::int64_t restart = EffectiveLoopStart();
  int n = 0;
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
      // Example: restart 200, boundary 1000, position 1030 wraps to 230.
      position = restart + (position - boundary) % (boundary - restart);
    }
    const float* base = nullptr;
    std::int64_t first = 0;
    std::int64_t end = 0;
    if (!Locate(position, base, first, end)) {
      playing = false;
      return;
    }
    const std::int64_t limit = std::min(end, boundary);
    // a[2] and a[3] are the next frame, so this path needs position + 1 inside both the buffer and
    // the loop.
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
    // At the loop's end the last frame blends into the restart frame (999 towards 200 for boundary
    // 1000, restart 200); without a loop it blends into silence.
    if (next >= boundary) next = looping ? restart : -1;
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

void Voice::RenderFadeOut(float* mix) {
  if (!playing || gain == 0.0f) return;
  const std::int64_t keptPosition = position;
  const std::uint32_t keptFraction = fraction;
  const std::int64_t keptCursor = cursor;
  const float keptGain = gain;
  const float keptTarget = targetGain;
  const float keptStep = rampStep;
  const int keptLeft = rampLeft;
  // The ramp runs from the current gain to 0 over exactly the frames Render draws next, replacing
  // any ramp in progress.
  targetGain = 0.0f;
  rampLeft = kGainRampFrames;
  rampStep = -gain / static_cast<float>(kGainRampFrames);
  Render(mix, kGainRampFrames);
  // Every voice field Render can change is put back, playing too, which Render clears when the
  // sound ends within the fade.
  position = keptPosition;
  fraction = keptFraction;
  cursor = keptCursor;
  gain = keptGain;
  targetGain = keptTarget;
  rampStep = keptStep;
  rampLeft = keptLeft;
  playing = true;
}
