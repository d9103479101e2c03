/*
 * Builds sound-file bytes in memory for the sound tests and loads them. libsndfile writes a mono
 * 440 Hz sine through a temporary file in the chosen container and codec, while libvorbis and
 * libogg encode a quieter sine with chosen comments page by page straight into a string.
 * LoadSoundBytes then loads such bytes under a data kind set only for that one load. The two
 * encoders share only the Sine helper, and the loader leans on the process-wide data kind, which
 * it sets back to 0 afterwards.
 */
#include "tests/platform/sound_test_files.h"

#include <sndfile.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/sound/sounds.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

// Half-amplitude 440 Hz sine at frame `frame`; at rate 48000 one period is about 109 frames, and
// frame 0 gives 0.
float Sine(int frame, int rate) {
  return 0.5f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * frame / rate));
}

// An Ogg page is its header bytes followed by its body bytes, so appending both in that order
// gives the bytes a file would hold.
void AppendPage(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

}  // namespace

// sf_open takes a path, so the sine is written to a file in a temporary directory and read back as
// bytes.
std::string EncodeSineWithSndfile(SoundCodec codec, int rate, int frames) {
  TempDir dir;
  const std::filesystem::path path = dir.Path() / "sound";
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  // Each codec maps to a libsndfile container and encoding; every one uses a single channel at
  // `rate`.
  switch (codec) {
    case SoundCodec::kWav:
      info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
      break;
    case SoundCodec::kVorbis:
      info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
      break;
    case SoundCodec::kOpus:
      info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
      break;
    case SoundCodec::kMp3:
      info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
      break;
    case SoundCodec::kMsAdpcm:
      info.format = SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM;
      break;
    case SoundCodec::kImaAdpcm:
      info.format = SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM;
      break;
  }
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // An empty string marks a format this libsndfile cannot write, so callers can tell it apart from
  // real bytes.
  if (file == nullptr) return {};
  std::vector<float> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = Sine(i, rate);
  sf_writef_float(file, samples.data(), frames);
  sf_close(file);
  std::ifstream in(path, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  // libsndfile states the padded length of its IMA blocks; the sound
  // recorders that games' files come from state the sound's own.
  const std::size_t fact = bytes.find("fact");
  // The fact chunk's count sits 8 bytes past its tag, after the tag and the chunk size; it is
  // written little-endian, so frames 1000 gives bytes E8 03 00 00, and the 12-byte bound keeps all
  // four inside the file.
  if (codec == SoundCodec::kImaAdpcm && fact != std::string::npos && fact + 12 <= bytes.size()) {
    for (int i = 0; i < 4; ++i) bytes[fact + 8 + i] = static_cast<char>(frames >> (8 * i));
  }
  return bytes;
}

std::string EncodeVorbisWithComments(int rate, int frames,
                                     const std::vector<std::string>& comments) {
  vorbis_info info;
  vorbis_info_init(&info);
  // Mono VBR at quality 0.1; a rate the encoder cannot set up gives an empty string.
  if (vorbis_encode_init_vbr(&info, 1, rate, 0.1f) != 0) return {};
  vorbis_comment tags;
  vorbis_comment_init(&tags);
  for (const std::string& c : comments) vorbis_comment_add(&tags, c.c_str());
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header;
  ogg_packet headerComments;
  ogg_packet headerCode;
  // The three header packets must precede any audio, and flushing right after them puts them on
  // pages of their own.
  vorbis_analysis_headerout(&dsp, &tags, &header, &headerComments, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComments);
  ogg_stream_packetin(&stream, &headerCode);
  std::string out;
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  int written = 0;
  bool ended = false;
  // Feeds at most 1024 frames a pass, then passes 0 frames to mark the end of input, and stops
  // once the end-of-stream page comes out; for example, frames 2500 feeds 1024, 1024, 452, then 0.
  while (!ended) {
    const int n = std::min(1024, frames - written);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, n);
      for (int i = 0; i < n; ++i) buffer[0][i] = Sine(written + i, rate) * 0.2f;
      vorbis_analysis_wrote(&dsp, n);
      written += n;
    } else {
      vorbis_analysis_wrote(&dsp, 0);
    }
    // Each block the analyser releases is encoded and its packets are queued, and pageout emits
    // only full pages until the end of stream forces out the last one.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          AppendPage(out, page);
          if (ogg_page_eos(&page) != 0) ended = true;
        }
      }
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&tags);
  vorbis_info_clear(&info);
  return out;
}

// The data kind is global state read by the load, so it is set only around the call and reset to 0
// even when the load returns -1.
int LoadSoundBytes(const std::string& bytes, int kind) {
  SetSoundDataKind(kind);
  const int handle =
      LoadSoundFromImageInMemory(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  SetSoundDataKind(0);
  return handle;
}

}  // namespace zark::test
