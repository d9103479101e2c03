// The MIDI player over FluidSynth, loaded at run time. The synth renders into
// our mixer as one of its sources; our own walk of the MIDI file sends it the
// events at their sample, so the player advances with the rendered samples.
#include "platform/sound/midi_player.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sound/midi_file.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_voice.h"
#include "platform/system/shared_library.h"

namespace {

constexpr const char* kLibraryName = "libfluidsynth.so.3";
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kDrumChannel = 9;
constexpr int kRenderBlock = 1024;
// FluidSynth's own gain of 0.2 left General MIDI tunes at full volume seven
// to twenty times quieter than a sampled tune at the same volume. At 1.25 a
// loud ensemble of eight parts plays about as loud as one (RMS near 0.12)
// and still peaks below full scale.
constexpr double kSynthGain = 1.25;

struct FluidApi {
  void* library = nullptr;
  decltype(&new_fluid_settings) newSettings = nullptr;
  decltype(&delete_fluid_settings) deleteSettings = nullptr;
  decltype(&fluid_settings_setnum) setNum = nullptr;
  decltype(&fluid_settings_setint) setInt = nullptr;
  decltype(&new_fluid_synth) newSynth = nullptr;
  decltype(&delete_fluid_synth) deleteSynth = nullptr;
  decltype(&fluid_synth_sfload) loadFont = nullptr;
  decltype(&fluid_synth_write_float) writeFloat = nullptr;
  decltype(&fluid_synth_noteon) noteOn = nullptr;
  decltype(&fluid_synth_noteoff) noteOff = nullptr;
  decltype(&fluid_synth_cc) controlChange = nullptr;
  decltype(&fluid_synth_program_change) programChange = nullptr;
  decltype(&fluid_synth_pitch_bend) pitchBend = nullptr;
  decltype(&fluid_synth_channel_pressure) channelPressure = nullptr;
  decltype(&fluid_synth_key_pressure) keyPressure = nullptr;
  decltype(&fluid_synth_system_reset) systemReset = nullptr;
  decltype(&fluid_synth_all_sounds_off) allSoundsOff = nullptr;
  decltype(&fluid_set_log_function) setLogFunction = nullptr;
};

struct Player {
  FluidApi api;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  std::map<int, std::shared_ptr<const MidiSong>> list;
  // The playing item, all under the mixer's lock.
  std::shared_ptr<const MidiSong> song;
  int item = 0;
  std::size_t next = 0;
  double tick = 0.0;
  double tempo = 1.0;
  // A volume change ramps over kGainRampFrames while the song plays, as a
  // voice's does, so that it does not step the wave.
  float gain = 1.0f;
  float targetGain = 1.0f;
  float rampStep = 0.0f;
  int rampLeft = 0;
  // Output frames left of the fade-out after a stop or a pause: the notes
  // sounding then die away instead of stepping the wave to zero.
  int tailLeft = 0;
  float tailGain = 0.0f;  // the gain the fade-out starts from
  int shift = 0;
  bool playing = false;
  bool paused = false;
  float left[kRenderBlock] = {};
  float right[kRenderBlock] = {};
};

Player* gPlayer = nullptr;
// The library stays loaded once opened: it cannot be unloaded and loaded
// again cleanly (its type registrations outlive it).
void* gLibrary = nullptr;

template <typename Function>
bool Bind(void* library, const char* name, Function& out) {
  return BindSharedSymbol({&library, 1}, name, out);
}

bool BindAll(FluidApi& api) {
  void* l = api.library;
  return Bind(l, "new_fluid_settings", api.newSettings) &&
         Bind(l, "delete_fluid_settings", api.deleteSettings) &&
         Bind(l, "fluid_settings_setnum", api.setNum) &&
         Bind(l, "fluid_settings_setint", api.setInt) && Bind(l, "new_fluid_synth", api.newSynth) &&
         Bind(l, "delete_fluid_synth", api.deleteSynth) &&
         Bind(l, "fluid_synth_sfload", api.loadFont) &&
         Bind(l, "fluid_synth_write_float", api.writeFloat) &&
         Bind(l, "fluid_synth_noteon", api.noteOn) && Bind(l, "fluid_synth_noteoff", api.noteOff) &&
         Bind(l, "fluid_synth_cc", api.controlChange) &&
         Bind(l, "fluid_synth_program_change", api.programChange) &&
         Bind(l, "fluid_synth_pitch_bend", api.pitchBend) &&
         Bind(l, "fluid_synth_channel_pressure", api.channelPressure) &&
         Bind(l, "fluid_synth_key_pressure", api.keyPressure) &&
         Bind(l, "fluid_synth_system_reset", api.systemReset) &&
         Bind(l, "fluid_synth_all_sounds_off", api.allSoundsOff) &&
         Bind(l, "fluid_set_log_function", api.setLogFunction);
}

void Silence(Player& p) {
  if (p.synth != nullptr) p.api.allSoundsOff(p.synth, -1);
}

int Shifted(const Player& p, int channel, int key) {
  if (channel == kDrumChannel) return key;
  return std::clamp(key + p.shift, 0, 127);
}

// Sends one channel event; `notes` false skips the sounding ones (used when
// a start position is reached by walking over the events before it).
void Send(Player& p, const MidiEvent& e, bool notes) {
  const int channel = e.status & 0x0F;
  switch (e.status & 0xF0) {
    case 0x80:
      if (notes) p.api.noteOff(p.synth, channel, Shifted(p, channel, e.data1));
      break;
    case 0x90:
      if (!notes) break;
      if (e.data2 == 0) {
        p.api.noteOff(p.synth, channel, Shifted(p, channel, e.data1));
      } else {
        p.api.noteOn(p.synth, channel, Shifted(p, channel, e.data1), e.data2);
      }
      break;
    case 0xA0:
      if (notes) p.api.keyPressure(p.synth, channel, Shifted(p, channel, e.data1), e.data2);
      break;
    case 0xB0:
      p.api.controlChange(p.synth, channel, e.data1, e.data2);
      break;
    case 0xC0:
      p.api.programChange(p.synth, channel, e.data1);
      break;
    case 0xD0:
      p.api.channelPressure(p.synth, channel, e.data1);
      break;
    case 0xE0:
      p.api.pitchBend(p.synth, channel, e.data1 | (e.data2 << 7));
      break;
    default:
      break;
  }
}

// The tick rate at the current tick, in ticks per output frame.
double TicksPerFrame(const Player& p) {
  const double ms = p.song->MillisecondsAtTick(p.tick);
  const double after = p.song->MillisecondsAtTick(p.tick + 1.0);
  const double msPerTick = std::max(after - ms, 1e-6);
  return p.tempo * 1000.0 / kMixRate / msPerTick;
}

// Renders `frames` of the synth into `mix`, frame k (from 0) at gain
// `gainAt(k)`, asked in order.
template <typename Gain>
void RenderScaled(Player& p, float* mix, int frames, Gain gainAt) {
  for (int done = 0; done < frames;) {
    const int n = std::min(kRenderBlock, frames - done);
    p.api.writeFloat(p.synth, n, p.left, 0, 1, p.right, 0, 1);
    for (int i = 0; i < n; ++i) {
      const float gain = gainAt(done + i);
      mix[2 * (done + i)] += gain * p.left[i];
      mix[2 * (done + i) + 1] += gain * p.right[i];
    }
    done += n;
  }
}

void RenderSynth(Player& p, float* mix, int frames) {
  RenderScaled(p, mix, frames, [&p](int) {
    const float gain = p.gain;
    if (p.rampLeft > 0) {
      p.gain += p.rampStep;
      if (--p.rampLeft == 0) p.gain = p.targetGain;
    }
    return gain;
  });
}

// The fade-out of a stopped or paused song: its sounding notes go on without
// new events, their gain falling to zero over kGainRampFrames; then silence.
void RenderTail(Player& p, float* mix, int frames) {
  const int n = std::min(frames, p.tailLeft);
  const float step = p.tailGain / static_cast<float>(kGainRampFrames);
  RenderScaled(p, mix, n, [&p, step](int k) { return step * static_cast<float>(p.tailLeft - k); });
  p.tailLeft -= n;
  if (p.tailLeft == 0) Silence(p);
}

// Puts the song at `tick`: the settings of the events before it take effect
// without their notes.
void SeekTo(Player& p, double tick) {
  p.tick = tick;
  p.next = 0;
  while (p.next < p.song->events.size() &&
         static_cast<double>(p.song->events[p.next].tick) < p.tick) {
    Send(p, p.song->events[p.next], false);
    ++p.next;
  }
}

// The mixer's source: the events due within the block are sent at their
// frame, the synth rendered between them. At its end the song starts over
// from its loop mark.
void RenderMidi(void* context, float* mix, int frames) {
  Player& p = *static_cast<Player*>(context);
  if (p.synth == nullptr || !p.song) return;
  if (!p.playing || p.paused) {
    if (p.tailLeft > 0) RenderTail(p, mix, frames);
    return;
  }
  int done = 0;
  while (done < frames) {
    const std::vector<MidiEvent>& events = p.song->events;
    while (p.next < events.size() && static_cast<double>(events[p.next].tick) <= p.tick) {
      Send(p, events[p.next], true);
      ++p.next;
    }
    if (p.next >= events.size() && p.tick >= static_cast<double>(p.song->lengthTicks)) {
      if (p.song->lengthTicks <= 0) {
        p.playing = false;
        return;
      }
      Silence(p);
      SeekTo(p, static_cast<double>(p.song->loopTick));
      continue;
    }
    const double rate = TicksPerFrame(p);
    const double target = p.next < events.size() ? static_cast<double>(events[p.next].tick)
                                                 : static_cast<double>(p.song->lengthTicks);
    const double until = std::ceil((target - p.tick) / rate);
    const int n = static_cast<int>(std::clamp(until, 1.0, static_cast<double>(frames - done)));
    RenderSynth(p, mix + 2 * done, n);
    p.tick += rate * n;
    done += n;
  }
}

// A song that sounds now fades out (RenderTail); anything else is silent.
void FadeOut(Player& p) {
  if (p.playing && !p.paused) {
    p.tailLeft = kGainRampFrames;
    p.tailGain = p.gain;
  } else if (p.tailLeft == 0) {
    Silence(p);
  }
}

void LogMissing(std::string_view what) { LogMissingLibraryPart("MIDI", what); }

}  // namespace

MidiPlayer& GetMidiPlayer() {
  static MidiPlayer player;
  return player;
}

int LoadMidiDll() {
  if (gPlayer != nullptr) return 0;
  const char* font = std::getenv("ZARK_MIDI_SOUNDFONT");
  const std::string fontPath = font != nullptr && *font != '\0' ? font : kSoundFont;
  auto player = std::make_unique<Player>();
  FluidApi& api = player->api;
  if (gLibrary == nullptr) gLibrary = OpenSharedLibrary(kLibraryName);
  api.library = gLibrary;
  if (api.library == nullptr) {
    LogMissing(std::string(kLibraryName) + " cannot be loaded");
    return 1;
  }
  if (!BindAll(api)) {
    LogMissing(std::string(kLibraryName) + " lacks an entry point");
    return 1;
  }
  // FluidSynth's own messages would go to the console.
  for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
    api.setLogFunction(level, nullptr, nullptr);
  }
  player->settings = api.newSettings();
  if (player->settings != nullptr) {
    api.setNum(player->settings, "synth.sample-rate", kMixRate);
    api.setInt(player->settings, "synth.threadsafe-api", 0);
    api.setNum(player->settings, "synth.gain", kSynthGain);
    // An instrument's samples are read when a song first chooses it, not
    // the whole font at start-up, where they took about a sixth of the time
    // to the first frame.
    api.setInt(player->settings, "synth.dynamic-sample-loading", 1);
    player->synth = api.newSynth(player->settings);
  }
  if (player->synth == nullptr ||
      api.loadFont(player->synth, fontPath.c_str(), 1) == FLUID_FAILED) {
    LogMissing("the sound font " + fontPath + " cannot be loaded");
    if (player->synth != nullptr) api.deleteSynth(player->synth);
    if (player->settings != nullptr) api.deleteSettings(player->settings);
    return 1;
  }
  gPlayer = player.release();
  auto lock = LockSoundMixer();
  SetMixSource(RenderMidi, gPlayer);
  return 0;
}

bool IsMidiPlayerLoaded() { return gPlayer != nullptr; }

void UnloadMidiPlayer() {
  if (gPlayer == nullptr) return;
  {
    auto lock = LockSoundMixer();
    SetMixSource(nullptr, nullptr);
  }
  std::unique_ptr<Player> player(gPlayer);
  gPlayer = nullptr;
  player->api.deleteSynth(player->synth);
  player->api.deleteSettings(player->settings);
}

int MidiOpenDevice(MidiPlayer&, int) { return gPlayer != nullptr ? 0 : kMidiMissing; }

int MidiPlay(MidiPlayer&, int item, int positionMs, int shift) {
  if (gPlayer == nullptr) return kMidiMissing;
  auto lock = LockSoundMixer();
  Player& p = *gPlayer;
  const auto found = p.list.find(item);
  if (found == p.list.end()) return 1;
  Silence(p);
  p.tailLeft = 0;
  p.api.systemReset(p.synth);
  p.song = found->second;
  p.item = item;
  p.shift = std::clamp(shift, -127, 127);
  SeekTo(p, std::max(0.0, p.song->TickAtMilliseconds(std::max(positionMs, 0))));
  p.playing = true;
  p.paused = false;
  // A fresh start takes its volume at once.
  p.gain = p.targetGain;
  p.rampLeft = 0;
  return 0;
}

void MidiStop(MidiPlayer&) {
  if (gPlayer == nullptr) return;
  auto lock = LockSoundMixer();
  FadeOut(*gPlayer);
  gPlayer->playing = false;
}

void MidiPause(MidiPlayer&) {
  if (gPlayer == nullptr) return;
  auto lock = LockSoundMixer();
  FadeOut(*gPlayer);
  gPlayer->paused = true;
}

void MidiRestart(MidiPlayer&) {
  if (gPlayer == nullptr) return;
  auto lock = LockSoundMixer();
  // The notes of a fade-out still running end before the song goes on.
  if (gPlayer->paused && gPlayer->tailLeft > 0) {
    gPlayer->tailLeft = 0;
    Silence(*gPlayer);
  }
  gPlayer->paused = false;
}

void MidiSetMasterTempo(MidiPlayer&, float tempo) {
  if (gPlayer == nullptr) return;
  auto lock = LockSoundMixer();
  gPlayer->tempo = std::clamp(static_cast<double>(tempo), 0.01, 100.0);
}

void MidiSetMasterVolume(MidiPlayer&, int volume) {
  if (gPlayer == nullptr) return;
  const float level = static_cast<float>(std::clamp(volume, -127, 127) + 127) / 127.0f;
  auto lock = LockSoundMixer();
  Player& p = *gPlayer;
  p.targetGain = level * level;
  if (!p.playing || p.paused) {
    p.gain = p.targetGain;
    p.rampLeft = 0;
    return;
  }
  p.rampLeft = kGainRampFrames;
  p.rampStep = (p.targetGain - p.gain) / static_cast<float>(kGainRampFrames);
}

void MidiGetPlayerStatus(MidiPlayer&, MidiPlayerStatus* status) {
  if (gPlayer == nullptr || status == nullptr) return;
  auto lock = LockSoundMixer();
  *status = {};
  status->fields[0] = gPlayer->playing && !gPlayer->paused ? 1 : 0;
  status->fields[1] = gPlayer->item;
  // Whole ticks; the tempo map's arithmetic may fall a hair short of one.
  status->fields[2] = static_cast<std::int32_t>(gPlayer->tick + 1e-6);
}

int MidiAddListFromMemory(MidiPlayer&, const void* data, std::int64_t size, int item) {
  if (gPlayer == nullptr) return kMidiMissing;
  if (data == nullptr || size <= 0) return 1;
  std::optional<MidiSong> song = ReadMidiFile(
      std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size)));
  if (!song) return 1;
  auto shared = std::make_shared<const MidiSong>(std::move(*song));
  auto lock = LockSoundMixer();
  gPlayer->list[item] = std::move(shared);
  return 0;
}

void MidiDeleteListItem(MidiPlayer&, int item) {
  if (gPlayer == nullptr) return;
  auto lock = LockSoundMixer();
  gPlayer->list.erase(item);
}

void MidiClearList(MidiPlayer&) {
  if (gPlayer == nullptr) return;
  auto lock = LockSoundMixer();
  gPlayer->list.clear();
}

int MidiGetSmfInformation(MidiPlayer&, MidiSmfInformation* information, int item) {
  if (gPlayer == nullptr) return kMidiMissing;
  if (information == nullptr) return 1;
  auto lock = LockSoundMixer();
  const auto found = gPlayer->list.find(item);
  if (found == gPlayer->list.end()) return 1;
  const MidiSong& song = *found->second;
  *information = {};
  information->fields[0] = static_cast<std::int32_t>(song.lengthTicks);
  if (gPlayer->song == found->second && gPlayer->playing) {
    information->fields[1] = static_cast<std::int32_t>(song.MillisecondsAtTick(gPlayer->tick));
  }
  information->fields[2] =
      static_cast<std::int32_t>(song.MillisecondsAtTick(static_cast<double>(song.lengthTicks)));
  return 0;
}
