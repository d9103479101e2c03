// Sound files for the platform's sound tests, encoded at test time by
// libsndfile, and Ogg Vorbis with chosen comments by libvorbisenc.
#pragma once

#include <string>
#include <vector>

namespace zark::test {

enum class SoundCodec { kWav, kVorbis, kOpus, kMp3 };

// A sine of `frames` mono frames at `rate` in the codec's container; empty
// when libsndfile cannot write it.
std::string EncodeSineWithSndfile(SoundCodec codec, int rate, int frames);

// Ogg Vorbis of a quiet sine with the given user comments ("KEY=value").
std::string EncodeVorbisWithComments(int rate, int frames,
                                     const std::vector<std::string>& comments);

}  // namespace zark::test
