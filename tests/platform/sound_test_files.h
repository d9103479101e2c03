// Sound files for the platform's sound tests, encoded at test time by
// libsndfile, and Ogg Vorbis with chosen comments by libvorbisenc; and their
// load from memory.
#pragma once

#include <string>
#include <vector>

namespace zark::test {

// The two ADPCM kinds are WAV files of coded blocks.
enum class SoundCodec { kWav, kVorbis, kOpus, kMp3, kMsAdpcm, kImaAdpcm };

// A sine of `frames` mono frames at `rate` in the codec's container; empty
// when libsndfile cannot write it.
std::string EncodeSineWithSndfile(SoundCodec codec, int rate, int frames);

// Ogg Vorbis of a quiet sine with the given user comments ("KEY=value").
std::string EncodeVorbisWithComments(int rate, int frames,
                                     const std::vector<std::string>& comments);

// Loads a sound from a file's bytes with data kind `kind` (0 decoded at load,
// 2 streamed), then sets the kind back to 0. -1 when no decoder accepts it.
int LoadSoundBytes(const std::string& bytes, int kind);

}  // namespace zark::test
