#include "platform/sound/sound_decoder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// Whether the first Ogg page names the codec: its identification header
// lies within the first page, well inside the first 128 bytes.
bool FirstPageHolds(const std::vector<std::uint8_t>& bytes, std::string_view marker) {
  const std::size_t limit = std::min<std::size_t>(bytes.size(), 128);
  const auto begin = bytes.begin();
  return std::search(begin, begin + static_cast<std::ptrdiff_t>(limit), marker.begin(),
                     marker.end()) != begin + static_cast<std::ptrdiff_t>(limit);
}

bool LooksLikeMpeg(const std::vector<std::uint8_t>& bytes) {
  if (StartsWith(bytes, "ID3")) return true;
  return bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
}

}  // namespace

std::unique_ptr<SoundDecoder> OpenSoundDecoder(const SoundBytes& bytes) {
  if (!bytes || bytes->empty()) return nullptr;
  std::unique_ptr<SoundDecoder> decoder;
  // A stream that its own decoder refused is damaged: libsndfile is asked
  // only about what the others do not claim (and it leaks on broken Vorbis).
  bool claimed = true;
  if (StartsWith(*bytes, "OggS") && FirstPageHolds(*bytes, "OpusHead")) {
    decoder = OpenOpusDecoder(bytes);
  } else if (StartsWith(*bytes, "OggS") && FirstPageHolds(*bytes, "\x01vorbis")) {
    decoder = OpenVorbisDecoder(bytes);
  } else if (LooksLikeMpeg(*bytes)) {
    decoder = OpenMpegDecoder(bytes);
    claimed = false;
  } else {
    claimed = false;
  }
  if (!decoder && !claimed) decoder = OpenSndfileDecoder(bytes);
  if (!decoder || decoder->TotalFrames() <= 0) return nullptr;
  return decoder;
}
