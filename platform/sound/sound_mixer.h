// Our own mixer: every playing voice and the added sources (the MIDI synth)
// summed into float stereo at 48 kHz and clipped once at full scale. The SDL
// audio device pulls it in its callback; tests render into their own buffer.
#pragma once

#include <mutex>

struct Voice;
class PushedVoice;

// The one lock of the mixer, held briefly: the audio thread holds it while it
// renders, the main thread while it changes voices or sources. Streams are
// decoded without it, ahead of the mix (sound_stream.h).
std::unique_lock<std::mutex> LockSoundMixer();

// Under the lock: a voice joins the mix while it plays; a voice that stops
// leaves it by itself at the end of its render.
void AddMixVoice(Voice* voice);
void RemoveMixVoice(Voice* voice);
// Under the lock, as a playing voice is halted: the frames it would play
// next, faded to silence, play out from the next mix on instead of a cut.
void FadeOutMixVoice(Voice& voice);
// Under the lock: the fade-outs still to play are dropped.
void DropMixFadeOuts();

// Under the lock: voices fed with pushed PCM, kept in the mix from their
// making to their end (they render only while playing).
void AddPushedVoice(PushedVoice* voice);
void RemovePushedVoice(PushedVoice* voice);

// A source that adds its own stereo frames to the mix, rendered under the lock.
using MixSource = void (*)(void* context, float* stereo, int frames);
void SetMixSource(MixSource source, void* context);

// Renders `frames` stereo frames (interleaved L R) into `out`, replacing what
// it held. Takes the lock itself.
void RenderSoundMix(float* out, int frames);

// The SDL audio device: opened by platform start, closed by its end. Without
// a device SDL's silent driver pulls the mix, so sounds still keep time;
// false only when not even that opens. With ZARK_AUDIO_CAPTURE=FILE set,
// everything the device plays is also written to FILE as a float WAV.
bool OpenSoundOutput();
void CloseSoundOutput();
bool IsSoundOutputOpen();

// A test hook: with ZARK_AUDIO_CAPTURE_FRAMES=1 beside ZARK_AUDIO_CAPTURE the
// device plays silence and the mix moves on only when the game's frames say
// so, each call adding `sixtieths` sixtieths of a second to the capture. What
// a headless run hears then follows its frames, however busy the machine.
// Without the hook the call does nothing.
void AdvanceCapturedSound(int sixtieths);
