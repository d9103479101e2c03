/*
 * Sums all voices into one stereo buffer under one mutex. RenderSoundMix clears the output, lays
 * down what remains of earlier fade-outs, lets each playing voice, each pushed voice and the
 * source add into it block by block, drops voices that stopped, and clips once. The main thread
 * changes the same lists under that lock.
 */
#include "platform/sound/sound_mixer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/sound/pushed_voice.h"
#include "platform/sound/sound_voice.h"

namespace {

// Render blocks; the voice list is reserved so that a voice joining does not
// allocate while the audio thread could be waiting.
constexpr int kBlockFrames = 1024;

struct MixerState {
  std::mutex mutex;
  std::vector<Voice*> voices;
  std::vector<PushedVoice*> pushed;
  MixSource source = nullptr;
  void* sourceContext = nullptr;
  // The fade-outs of halted voices still to play: frames [tailAt, tailEnd).
  std::array<float, 2 * kGainRampFrames> tail = {};
  // tailEnd is only ever 0 or kGainRampFrames: each new fade-out restarts the tail at its full
  // length.
  int tailAt = 0;
  int tailEnd = 0;
};

MixerState& Mixer() {
  static MixerState* state = [] {
    auto* s = new MixerState;
    s->voices.reserve(256);
    return s;
  }();
  return *state;
}

}  // namespace

std::unique_lock<std::mutex> LockSoundMixer() { return std::unique_lock(Mixer().mutex); }

void AddMixVoice(Voice* voice) {
  auto& voices = Mixer().voices;
  // A voice already listed is not added again, so it renders once per block.
  if (std::find(voices.begin(), voices.end(), voice) == voices.end()) voices.push_back(voice);
}

void RemoveMixVoice(Voice* voice) {
  auto& voices = Mixer().voices;
  voices.erase(std::remove(voices.begin(), voices.end(), voice), voices.end());
}

void FadeOutMixVoice(Voice& voice) {
  if (!voice.playing) return;
  MixerState& mixer = Mixer();
  // What is left of earlier fade-outs moves to the front; the new one plays
  // from the same next frame.
  const int left = mixer.tailEnd - mixer.tailAt;
  // Example: with 40 of the tail's frames played, the other kGainRampFrames minus 40 move to the
  // front and the rest is zeroed, so the new fade-out adds onto the old remainder and then onto
  // silence.
  std::copy(mixer.tail.begin() + 2 * mixer.tailAt, mixer.tail.begin() + 2 * mixer.tailEnd,
            mixer.tail.begin());
  std::fill(mixer.tail.begin() + 2 * left, mixer.tail.end(), 0.0f);
  voice.RenderFadeOut(mixer.tail.data());
  mixer.tailAt = 0;
  mixer.tailEnd = kGainRampFrames;
}

void DropMixFadeOuts() { Mixer().tailAt = Mixer().tailEnd = 0; }

void AddPushedVoice(PushedVoice* voice) { Mixer().pushed.push_back(voice); }

void RemovePushedVoice(PushedVoice* voice) {
  auto& pushed = Mixer().pushed;
  pushed.erase(std::remove(pushed.begin(), pushed.end(), voice), pushed.end());
}

void SetMixSource(MixSource source, void* context) {
  Mixer().source = source;
  Mixer().sourceContext = context;
}

void RenderSoundMix(float* out, int frames) {
  MixerState& mixer = Mixer();
  const std::lock_guard lock(mixer.mutex);
  std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(std::max(frames, 0)), 0.0f);
  const int tail = std::min(std::max(frames, 0), mixer.tailEnd - mixer.tailAt);
  std::copy(mixer.tail.begin() + 2 * mixer.tailAt, mixer.tail.begin() + 2 * (mixer.tailAt + tail),
            out);
  mixer.tailAt += tail;
  for (int done = 0; done < frames; done += kBlockFrames) {
    const int n = std::min(kBlockFrames, frames - done);
    float* block = out + 2 * static_cast<std::ptrdiff_t>(done);
    for (Voice* voice : mixer.voices) {
      if (voice->playing) voice->Render(block, n);
    }
    for (PushedVoice* voice : mixer.pushed) voice->Render(block, n);
    if (mixer.source != nullptr) mixer.source(mixer.sourceContext, block, n);
  }
  // A voice that stopped during this render leaves the list here, which is how voices remove
  // themselves.
  mixer.voices.erase(std::remove_if(mixer.voices.begin(), mixer.voices.end(),
                                    [](const Voice* v) { return !v->playing; }),
                     mixer.voices.end());
  // Clipping comes after the tail, all voices and the source are summed, so only their total is
  // limited.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
