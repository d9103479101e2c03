/*
 * Keeps the table of sound handles and carries out the calls of sounds.h on it. A load either
 * decodes the file whole or keeps its bytes, depending on the data kind. It wraps the result in a
 * SoundHandle whose voice shares the source, and adds that handle to a slot table under the
 * mixer's lock. Every later call finds its handle under that same lock and changes the voice
 * there. For streamed voices, the new stream is made and the old one retired outside the lock;
 * only the swap itself happens under it.
 */
#include "platform/sound/sounds.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/sound/sound_decoder.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_voice.h"
#include "platform/system/handles.h"
#include "platform/system/slot_table.h"

namespace {

// A decoded sound beyond this many frames (an hour at 48 kHz) is refused:
// damaged headers must not make a load allocate without end.
constexpr std::int64_t kMaxDecodedFrames = std::int64_t{48000} * 3600;

// A handle's state: the voice the mixer plays, plus the platform volume and frequency as last set,
// kept so that the getters and DuplicateSound can return them. Frequency -1 stands for the file's
// own rate.
struct SoundHandle {
  Voice voice;
  int volume = 255;
  int frequency = -1;
};

using SoundTable = SlotTable<std::unique_ptr<SoundHandle>, 14, 10>;

SoundTable& Sounds() {
  // Made on first use and never destroyed, so no static destructor runs over it at exit; the live
  // list below is kept the same way.
  static SoundTable* table = new SoundTable;
  return *table;
}

// The live handles, for DeleteAllSounds.
std::vector<int>& LiveHandles() {
  // Holds handles in the order they were added; CloseSound erases them and DeleteAllSounds walks a
  // copy.
  static auto* handles = new std::vector<int>;
  return *handles;
}

// LoadSoundOrThrow only tests for 2 (keep bytes and stream); every other value decodes the file
// whole.
int gDataKind = 0;
int gKeepDataKind = 0;

// Null when the handle is of another kind or its slot is empty; IndexOfHandle gives back the key
// that AddSound packed into the handle.
SoundHandle* Find(int handle) {
  if (KindOfHandle(handle) != HandleKind::kSound) return nullptr;
  std::unique_ptr<SoundHandle>* found =
      Sounds().Find(static_cast<std::uint64_t>(IndexOfHandle(handle)));
  return found != nullptr ? found->get() : nullptr;
}

// The handle is moved into `gone` under the lock and destroyed only when the function returns,
// after the lock is released. As a result, the voice's destructor, which takes its stream off the
// decoding thread's list, runs without the lock. The voice leaves the mix before the slot is
// removed, so the audio thread stops reading it before it is freed.
int CloseSound(int handle) {
  std::unique_ptr<SoundHandle> gone;
  {
    auto lock = LockSoundMixer();
    SoundHandle* sound = Find(handle);
    if (sound == nullptr) return -1;
    RemoveMixVoice(&sound->voice);
    gone = std::move(*Sounds().Remove(static_cast<std::uint64_t>(IndexOfHandle(handle))));
    auto& live = LiveHandles();
    live.erase(std::remove(live.begin(), live.end(), handle), live.end());
  }
  return 0;
}

int AddSound(std::unique_ptr<SoundHandle> sound) {
  // The closer is registered once, on the first add, so that generic handle closing reaches sound
  // handles through CloseSound.
  static const bool registered = [] {
    RegisterHandleCloser(HandleKind::kSound, CloseSound);
    return true;
  }();
  (void)registered;
  auto lock = LockSoundMixer();
  const std::uint64_t key = Sounds().Add(std::move(sound));
  // Key 0 means the table did not take the sound, and the load reports -1.
  if (key == 0) return -1;
  const int handle = MakeHandle(HandleKind::kSound, static_cast<int>(key));
  LiveHandles().push_back(handle);
  return handle;
}

// The step is the playback rate divided by the mix rate, in 32.32 fixed point, clamped to
// 1/1024..64. Example: a 44100 Hz file gives 0.91875 × 2^32 ≈ 3946001203, and a set frequency of
// 96000 gives exactly 2^33.
void ApplyStep(SoundHandle& sound) {
  const int rate = sound.frequency > 0 ? sound.frequency : sound.voice.source->rate;
  const double step = std::clamp(static_cast<double>(rate) / kMixRate, 1.0 / 1024.0, 64.0);
  sound.voice.step = static_cast<std::uint64_t>(step * 4294967296.0);
}

// Negative milliseconds count as 0, and the multiply is done in 64 bits. Example: 1500 ms of a
// 44100 Hz file is 1500 × 44100 / 1000 = 66150 frames.
std::int64_t FramesOfMs(const SoundHandle& sound, int milliseconds) {
  return static_cast<std::int64_t>(std::max(milliseconds, 0)) * sound.voice.source->rate / 1000;
}

// Runs `change` on the sound under the mixer's lock; -1 for a bad handle.
template <typename Change>
int Locked(int handle, Change change) {
  auto lock = LockSoundMixer();
  SoundHandle* sound = Find(handle);
  if (sound == nullptr) return -1;
  change(*sound);
  return 0;
}

// A streamed voice that plays on while its loop or position changes: a new
// stream from where it is. The old one keeps playing until the new one is
// swapped in, and both the making and the retiring happen without the lock.
void Restream(int handle, bool always = false) {
  // Nothing is done for a bad handle, a stopped voice or a voice that is not streamed. Unless
  // `always` is set, nothing is done either when the playing stream already follows the loop. The
  // fresh stream is registered with the decoding thread only after it has been swapped in, and the
  // old one is retired after that.
  std::shared_ptr<SoundStream> fresh;
  {
    auto lock = LockSoundMixer();
    SoundHandle* sound = Find(handle);
    if (sound == nullptr || !sound->voice.playing || sound->voice.source->kind != 2) return;
    if (!always && sound->voice.StreamFollowsLoop()) return;
  }
  // Only the main thread changes or releases handles: the voice stays valid.
  fresh = Find(handle)->voice.MakeStream();
  std::shared_ptr<SoundStream> old;
  {
    auto lock = LockSoundMixer();
    old = Find(handle)->voice.BeginStream(fresh);
  }
  RegisterSoundStream(fresh);
  RetireSoundStream(old);
}

// Reads the decoder in kStreamWindowFrames chunks until it gives no frames or the cap is reached.
// Each frame is stored as a stereo pair: mono is doubled and channels beyond two are dropped.
std::shared_ptr<SoundSource> DecodeWhole(SoundDecoder& decoder) {
  auto source = std::make_shared<SoundSource>();
  source->kind = 0;
  source->rate = decoder.Rate();
  const int channels = decoder.Channels();
  std::vector<float> chunk(static_cast<std::size_t>(kStreamWindowFrames) * channels);
  // The header's total is used only as a reserve hint, and it is capped, so a damaged header
  // cannot make the reserve exceed the cap.
  const std::int64_t expected = std::min(decoder.TotalFrames(), kMaxDecodedFrames);
  source->pcm.reserve(static_cast<std::size_t>(expected) * 2);
  std::int64_t frames = 0;
  while (frames < kMaxDecodedFrames) {
    const std::int64_t n = decoder.Read(chunk.data(), kStreamWindowFrames);
    if (n <= 0) break;
    for (std::int64_t i = 0; i < n; ++i) {
      const float* frame = chunk.data() + i * channels;
      source->pcm.push_back(frame[0]);
      source->pcm.push_back(channels == 1 ? frame[0] : frame[1]);
    }
    frames += n;
  }
  source->frames = frames;
  return source;
}

// The loading itself; memory running out comes out as std::bad_alloc.
int LoadSoundOrThrow(std::shared_ptr<const std::vector<std::uint8_t>> copy) {
  // Absent or empty bytes, and bytes that no decoder opens, give -1 before any handle is made.
  if (copy == nullptr || copy->empty()) return -1;
  std::unique_ptr<SoundDecoder> decoder = OpenSoundDecoder(copy);
  if (!decoder) return -1;

  auto sound = std::make_unique<SoundHandle>();
  std::shared_ptr<SoundSource> source;
  // Kind 2 keeps the bytes and the decoder's frame count without decoding. Any other kind decodes
  // now, and a file that yields no frames is refused.
  if (gDataKind == 2) {
    source = std::make_shared<SoundSource>();
    source->kind = 2;
    source->rate = decoder->Rate();
    source->frames = decoder->TotalFrames();
    source->bytes = copy;
  } else {
    source = DecodeWhole(*decoder);
    if (source->frames <= 0) return -1;
  }
  // A negative tag leaves the voice's default loop, start 0 and end -1, which plays as the file's
  // end.
  source->tagLoopStart = decoder->TagLoopStart();
  source->tagLoopEnd = decoder->TagLoopEnd();
  sound->voice.source = source;
  if (source->tagLoopStart >= 0) sound->voice.loopStart = source->tagLoopStart;
  if (source->tagLoopEnd >= 0) sound->voice.loopEnd = source->tagLoopEnd;
  // The probe's decoder serves the first stream.
  if (gDataKind == 2) sound->voice.decoder = std::move(decoder);
  // The step is set before the handle is added, so a fresh sound plays at the file's rate.
  ApplyStep(*sound);
  return AddSound(std::move(sound));
}

}  // namespace

void SetSoundDataKind(int kind) { gDataKind = kind; }
int GetSoundDataKind() { return gDataKind; }
void SetKeepSoundDataKind(int flag) { gKeepDataKind = flag; }

int LoadSoundFromImageInMemory(const void* data, std::int64_t size, int /*bufferCount*/,
                               int /*unused*/) {
  // A sound within the limits can still be more than the memory left: it is
  // refused like a damaged one, which its caller reports, rather than ending
  // the game.
  try {
    if (data == nullptr || size <= 0) return -1;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The bytes are copied into a shared vector; a kind-2 source keeps that vector as its data.
    return LoadSoundOrThrow(std::make_shared<const std::vector<std::uint8_t>>(bytes, bytes + size));
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

// The caller's shared vector is passed on as it is.
int LoadSoundFromFileBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
  try {
    return LoadSoundOrThrow(std::move(bytes));
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

// Copies the settings and shares the source, but not the position, play state, decoder or stream,
// so the copy begins stopped at frame 0. Its gain is set at once from the copied volume, with no
// ramp.
int DuplicateSound(int handle, int /*bufferCount*/) {
  auto copy = std::make_unique<SoundHandle>();
  {
    auto lock = LockSoundMixer();
    SoundHandle* sound = Find(handle);
    if (sound == nullptr) return -1;
    copy->volume = sound->volume;
    copy->frequency = sound->frequency;
    copy->voice.source = sound->voice.source;
    copy->voice.loopStart = sound->voice.loopStart;
    copy->voice.loopEnd = sound->voice.loopEnd;
    copy->voice.step = sound->voice.step;
    copy->voice.gain = copy->voice.targetGain = GainOfVolume(sound->volume);
  }
  // Added after the lock is released, because AddSound takes the lock itself.
  return AddSound(std::move(copy));
}

int GetSoundFrequency(int handle) {
  int rate = -1;
  (void)Locked(handle, [&](SoundHandle& s) { rate = s.voice.source->rate; });
  return rate;
}

int SetSoundFrequency(int frequency, int handle) {
  return Locked(handle, [&](SoundHandle& s) {
    // A frequency of 0 or less makes ApplyStep go back to the file's rate; the new step applies
    // from the next rendered frame.
    s.frequency = frequency;
    ApplyStep(s);
  });
}

int SetSoundVolume(int volume, int handle) {
  return Locked(handle, [&](SoundHandle& s) {
    s.volume = volume;
    // A playing voice ramps to the new gain; a stopped one takes it at once.
    s.voice.SetTargetGain(GainOfVolume(volume));
  });
}

int GetSoundVolume(int handle) {
  int volume = -1;
  (void)Locked(handle, [&](SoundHandle& s) { volume = s.volume; });
  return volume;
}

int SetSoundLoopPositionMs(int milliseconds, int handle) {
  // Only negatives are clamped here. A start at or past the loop end plays as 0
  // (EffectiveLoopStart). Restream replaces a playing stream only when the stream no longer
  // follows the loop.
  const int result =
      Locked(handle, [&](SoundHandle& s) { s.voice.loopStart = FramesOfMs(s, milliseconds); });
  Restream(handle);
  return result;
}

int SetSoundLoopPositionSamples(std::int64_t samples, int handle) {
  const int result = Locked(
      handle, [&](SoundHandle& s) { s.voice.loopStart = std::max<std::int64_t>(0, samples); });
  Restream(handle);
  return result;
}

int SetSoundLoopEndSamples(std::int64_t samples, int handle) {
  // Stored as given: 0, a negative value or a value beyond the file plays as the file's end.
  const int result = Locked(handle, [&](SoundHandle& s) { s.voice.loopEnd = samples; });
  Restream(handle);
  return result;
}

bool GetSoundLoopSamples(int handle, std::int64_t& start, std::int64_t& end) {
  return Locked(handle, [&](SoundHandle& s) {
           start = s.voice.EffectiveLoopStart();
           end = s.voice.EffectiveLoopEnd();
         }) == 0;
}

bool HasSoundLoopTags(int handle) {
  bool tagged = false;
  (void)Locked(handle, [&](SoundHandle& s) {
    // True when either tag was found, even without the other.
    tagged = s.voice.source->tagLoopStart >= 0 || s.voice.source->tagLoopEnd >= 0;
  });
  return tagged;
}

int SetSoundPositionMs(int milliseconds, int handle) {
  const int result = Locked(handle, [&](SoundHandle& s) {
    // Capped at the file's length, with the fraction cleared so the voice sits exactly on that
    // frame.
    s.voice.position = std::min(FramesOfMs(s, milliseconds), s.voice.source->frames);
    s.voice.fraction = 0;
  });
  // A playing stream goes on from the new position.
  Restream(handle, true);
  return result;
}

std::int64_t GetSoundPositionSamples(int handle) {
  std::int64_t position = -1;
  (void)Locked(handle, [&](SoundHandle& s) { position = s.voice.position; });
  return position;
}

std::int64_t GetSoundTotalSamples(int handle) {
  std::int64_t frames = -1;
  (void)Locked(handle, [&](SoundHandle& s) { frames = s.voice.source->frames; });
  return frames;
}

int StartSoundPlayback(int handle, int playType, int fromTop) {
  Voice* voice = nullptr;
  {
    auto lock = LockSoundMixer();
    SoundHandle* sound = Find(handle);
    if (sound == nullptr) return -1;
    // The voice is stopped and taken out of the mix before its stream is made, so the audio thread
    // does not read it meanwhile.
    voice = &sound->voice;
    voice->playing = false;
    RemoveMixVoice(voice);
    if (fromTop != 0) {
      voice->position = 0;
      voice->fraction = 0;
    }
    // Play types below 2 play once; 2 and above loop.
    voice->looping = playType >= 2;
  }
  // The voice is out of the mix: its stream is made without the lock. Only
  // the main thread releases handles, so it stays valid here.
  std::shared_ptr<SoundStream> fresh = voice->MakeStream();
  std::shared_ptr<SoundStream> old;
  {
    auto lock = LockSoundMixer();
    old = voice->BeginStream(fresh);
    // Any ramp that was running is dropped, and the voice starts at its target gain.
    voice->gain = voice->targetGain;
    voice->rampLeft = 0;
    voice->playing = true;
    AddMixVoice(voice);
  }
  RegisterSoundStream(fresh);
  RetireSoundStream(old);
  return 0;
}

int HaltSound(int handle) {
  std::shared_ptr<SoundStream> old;
  const int result = Locked(handle, [&](SoundHandle& s) {
    // The mixer is handed the voice while it is still marked playing and its stream is still in
    // place. The stream is moved out under the lock and retired after the lock is released.
    FadeOutMixVoice(s.voice);
    s.voice.playing = false;
    RemoveMixVoice(&s.voice);
    old = std::move(s.voice.stream);
  });
  RetireSoundStream(old);
  return result;
}

int IsSoundPlaying(int handle) {
  int playing = -1;
  (void)Locked(handle, [&](SoundHandle& s) { playing = s.voice.playing ? 1 : 0; });
  return playing;
}

int DeleteAllSounds(int /*unusedFlag*/) {
  std::vector<int> handles;
  {
    auto lock = LockSoundMixer();
    // The list is copied because CloseSound erases from it. Pending fade-outs are dropped so
    // nothing of the deleted sounds is heard afterwards. Each handle is then closed separately,
    // and each close takes the lock again.
    handles = LiveHandles();
    DropMixFadeOuts();
  }
  for (const int handle : handles) (void)CloseSound(handle);
  return 0;
}

int CountSoundHandles() {
  auto lock = LockSoundMixer();
  return static_cast<int>(Sounds().Count());
}
