// The SDL audio device that pulls the mix, and the capture test hook.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_stream.h"
#include "platform/sound/sound_voice.h"

namespace {

SDL_AudioDeviceID gDevice = 0;
bool gAudioStarted = false;
// The silent driver started by hand when no device opened.
bool gSilentDriver = false;
std::FILE* gCapture = nullptr;
std::uint32_t gCapturedBytes = 0;
// The game's frames drive the capture; the device only keeps time.
bool gFrameLocked = false;

void WriteLittle(std::FILE* file, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

// A float stereo WAV header; the sizes are written again when capture ends.
void WriteCaptureHeader(std::FILE* file, std::uint32_t dataBytes) {
  std::fwrite("RIFF", 1, 4, file);
  WriteLittle(file, 36 + dataBytes, 4);
  std::fwrite("WAVEfmt ", 1, 8, file);
  WriteLittle(file, 16, 4);
  WriteLittle(file, 3, 2);  // IEEE float
  WriteLittle(file, 2, 2);
  WriteLittle(file, kMixRate, 4);
  WriteLittle(file, kMixRate * 8, 4);
  WriteLittle(file, 8, 2);
  WriteLittle(file, 32, 2);
  std::fwrite("data", 1, 4, file);
  WriteLittle(file, dataBytes, 4);
}

void WriteCapture(const float* mix, int frames) {
  const std::size_t bytes = static_cast<std::size_t>(frames) * 2 * sizeof(float);
  gCapturedBytes += static_cast<std::uint32_t>(std::fwrite(mix, 1, bytes, gCapture));
}

void PullMix(void* /*user*/, Uint8* stream, int length) {
  if (gFrameLocked) {
    std::fill(stream, stream + length, Uint8{0});
    return;
  }
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = length / static_cast<int>(2 * sizeof(float));
  RenderSoundMix(out, frames);
  // A test hook: the capture file is written on the audio thread.
  if (gCapture != nullptr) WriteCapture(out, frames);
}

// Opens the default device of the audio driver in use at the mix's format;
// 0 when it does not open.
SDL_AudioDeviceID OpenMixDevice() {
  SDL_AudioSpec wanted{};
  wanted.freq = kMixRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = PullMix;
  SDL_AudioSpec got{};
  return SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
}

}  // namespace

bool OpenSoundOutput() {
  if (gDevice != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    gAudioStarted = true;
    gDevice = OpenMixDevice();
    if (gDevice == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      gAudioStarted = false;
    }
  }
  // Without a device of its own the game runs silent, but the mix is still
  // pulled in real time by SDL's silent driver: sounds keep their time and a
  // sound played once ends, so that the game lets go of finished sounds.
  if (gDevice == 0 && SDL_AudioInit("dummy") == 0) {
    gSilentDriver = true;
    gDevice = OpenMixDevice();
    if (gDevice == 0) {
      SDL_AudioQuit();
      gSilentDriver = false;
    }
  }
  if (gDevice == 0) return false;
  if (const char* path = std::getenv("ZARK_AUDIO_CAPTURE"); path != nullptr && *path != '\0') {
    gCapture = std::fopen(path, "wb");
    gCapturedBytes = 0;
    if (gCapture != nullptr) WriteCaptureHeader(gCapture, 0);
    const char* frames = std::getenv("ZARK_AUDIO_CAPTURE_FRAMES");
    gFrameLocked = gCapture != nullptr && frames != nullptr && std::string_view(frames) == "1";
  }
  // In real time streams are decoded ahead on their own thread; a capture
  // driven by the frames decodes what each mix needs on the spot instead.
  if (!gFrameLocked) StartSoundDecoding();
  SDL_PauseAudioDevice(gDevice, 0);
  return true;
}

void CloseSoundOutput() {
  if (gDevice != 0) {
    SDL_CloseAudioDevice(gDevice);
    gDevice = 0;
  }
  StopSoundDecoding();
  gFrameLocked = false;
  if (gCapture != nullptr) {
    std::fseek(gCapture, 0, SEEK_SET);
    WriteCaptureHeader(gCapture, gCapturedBytes);
    std::fclose(gCapture);
    gCapture = nullptr;
  }
  if (gAudioStarted) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gAudioStarted = false;
  }
  if (gSilentDriver) {
    SDL_AudioQuit();
    gSilentDriver = false;
  }
}

bool IsSoundOutputOpen() { return gDevice != 0; }

void AdvanceCapturedSound(int sixtieths) {
  if (!gFrameLocked || sixtieths <= 0) return;
  static std::vector<float> mix;
  const int frames = kMixRate / 60 * sixtieths;
  mix.resize(static_cast<std::size_t>(frames) * 2);
  RenderSoundMix(mix.data(), frames);
  WriteCapture(mix.data(), frames);
}
