// Small movies for tests, fuzz seeds and benchmarks, encoded at run time with
// the system's FFmpeg encoders: MPEG-1 in ".mpg", MPEG-4 part 2 in ".avi",
// H.264 (MPEG-4 part 2 when that encoder is missing) in ".mp4", Theora in
// ".ogv". Frame i is filled with colour i (0xRRGGBB). A movie may carry mono
// sound at 44.1 kHz (MPEG audio layer 2, AAC in ".mp4", Vorbis in ".ogv").
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zark::test {

struct TestMovie {
  int width = 32;
  int height = 24;
  int framesPerSecond = 25;
  std::vector<std::uint32_t> colours;
};

// A movie's sound: `milliseconds` of it, whose sample at t seconds is wave(t).
struct TestMovieSound {
  std::function<float(double)> wave;
  int milliseconds = 0;
};

inline constexpr int kTestMovieSoundRate = 44100;

namespace movie_writer_detail {

inline const AVCodec* EncoderFor(const std::string& extension) {
  if (extension == ".mpg") return avcodec_find_encoder_by_name("mpeg1video");
  if (extension == ".avi") return avcodec_find_encoder_by_name("mpeg4");
  if (extension == ".ogv") return avcodec_find_encoder_by_name("libtheora");
  if (extension == ".mp4") {
    if (const AVCodec* h264 = avcodec_find_encoder_by_name("libx264")) return h264;
    return avcodec_find_encoder_by_name("mpeg4");
  }
  return nullptr;
}

// BT.601 limited range, as the decoder's default reads it back.
inline void FillFrame(AVFrame* frame, std::uint32_t rgb) {
  const double r = (rgb >> 16) & 0xFF;
  const double g = (rgb >> 8) & 0xFF;
  const double b = rgb & 0xFF;
  const auto y = static_cast<std::uint8_t>(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
  const auto u = static_cast<std::uint8_t>(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
  const auto v = static_cast<std::uint8_t>(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
  for (int row = 0; row < frame->height; ++row) {
    std::fill_n(frame->data[0] + row * frame->linesize[0], frame->width, y);
  }
  // Noise above and below a middle band of one colour: every frame then
  // codes to a few kilobytes, as real frames do, and a program stream gives
  // each its own pack with its own time stamp.
  std::uint32_t seed = rgb * 2654435761u + 1;
  for (int row = 0; row < frame->height; ++row) {
    if (row >= frame->height / 3 && row < frame->height * 2 / 3) continue;
    for (int x = 0; x < frame->width; ++x) {
      seed = seed * 1103515245u + 12345u;
      frame->data[0][row * frame->linesize[0] + x] = static_cast<std::uint8_t>(seed >> 24);
    }
  }
  for (int row = 0; row < (frame->height + 1) / 2; ++row) {
    std::fill_n(frame->data[1] + row * frame->linesize[1], (frame->width + 1) / 2, u);
    std::fill_n(frame->data[2] + row * frame->linesize[2], (frame->width + 1) / 2, v);
  }
}

inline bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream,
                  AVPacket* packet) {
  while (true) {
    const int r = avcodec_receive_packet(codec, packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(format, packet) < 0) return false;
  }
}

inline const AVCodec* SoundEncoderFor(const std::string& extension) {
  if (extension == ".mp4") return avcodec_find_encoder_by_name("aac");
  if (extension == ".ogv") return avcodec_find_encoder_by_name("libvorbis");
  return avcodec_find_encoder_by_name("mp2");
}

// The movie's sound track: encodes up to a time as the picture goes on.
struct SoundTrack {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  std::int64_t written = 0;
  std::int64_t total = 0;

  ~SoundTrack() {
    av_frame_free(&frame);
    avcodec_free_context(&codec);
  }

  bool Open(AVFormatContext* format, const std::string& extension) {
    const AVCodec* encoder = SoundEncoderFor(extension);
    if (encoder == nullptr) return false;
    stream = avformat_new_stream(format, nullptr);
    codec = avcodec_alloc_context3(encoder);
    frame = av_frame_alloc();
    if (stream == nullptr || codec == nullptr || frame == nullptr) return false;
    codec->sample_rate = kTestMovieSoundRate;
    codec->sample_fmt =
        encoder->sample_fmts != nullptr ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&codec->ch_layout, 1);
    codec->bit_rate = 128000;
    codec->time_base = AVRational{1, kTestMovieSoundRate};
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
      codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(codec, encoder, nullptr) < 0 ||
        avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
      return false;
    }
    stream->time_base = codec->time_base;
    frame->format = codec->sample_fmt;
    frame->sample_rate = codec->sample_rate;
    frame->nb_samples = codec->frame_size > 0 ? codec->frame_size : 1152;
    return av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) >= 0 &&
           av_frame_get_buffer(frame, 0) >= 0;
  }

  // Encodes whole frames of sound up to `until` samples (all of it at the end).
  bool WriteUntil(std::int64_t until, AVFormatContext* format, AVPacket* packet,
                  const std::function<float(double)>& sound) {
    while (written < std::min(until, total)) {
      if (av_frame_make_writable(frame) < 0) return false;
      for (int i = 0; i < frame->nb_samples; ++i) {
        const std::int64_t n = written + i;
        const float v = n < total ? sound(static_cast<double>(n) / kTestMovieSoundRate) : 0.0f;
        if (codec->sample_fmt == AV_SAMPLE_FMT_S16) {
          reinterpret_cast<std::int16_t*>(frame->data[0])[i] =
              static_cast<std::int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        } else {
          reinterpret_cast<float*>(frame->data[0])[i] = v;
        }
      }
      frame->pts = written;
      written += frame->nb_samples;
      if (avcodec_send_frame(codec, frame) < 0 || !Drain(codec, format, stream, packet)) {
        return false;
      }
    }
    return true;
  }

  bool Finish(AVFormatContext* format, AVPacket* packet,
              const std::function<float(double)>& sound) {
    return WriteUntil(total, format, packet, sound) && avcodec_send_frame(codec, nullptr) >= 0 &&
           Drain(codec, format, stream, packet);
  }
};

}  // namespace movie_writer_detail

// false when the container's encoder is not available or writing fails.
inline bool WriteTestMovie(const std::filesystem::path& path, const TestMovie& movie,
                           const TestMovieSound* sound = nullptr) {
  const std::string name = path.string();
  const AVCodec* encoder = movie_writer_detail::EncoderFor(path.extension().string());
  if (encoder == nullptr) return false;
  av_log_set_level(AV_LOG_QUIET);
  std::filesystem::create_directories(path.parent_path());
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, nullptr, name.c_str()) < 0) return false;
  AVStream* stream = avformat_new_stream(format, nullptr);
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool ok = stream != nullptr && codec != nullptr && frame != nullptr && packet != nullptr;
  if (ok) {
    codec->width = movie.width;
    codec->height = movie.height;
    codec->time_base = AVRational{1, movie.framesPerSecond};
    codec->framerate = AVRational{movie.framesPerSecond, 1};
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->gop_size = 4;
    codec->max_b_frames = 0;
    codec->bit_rate = 4000000;
    codec->thread_count = 1;
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
      codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    ok = avcodec_open2(codec, encoder, nullptr) >= 0 &&
         avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
  }
  movie_writer_detail::SoundTrack track;
  const bool withSound = sound != nullptr && sound->wave;
  if (ok && withSound) {
    ok = track.Open(format, path.extension().string());
    track.total = static_cast<std::int64_t>(sound->milliseconds) * kTestMovieSoundRate / 1000;
  }
  if (ok) {
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;
    ok = avio_open(&format->pb, name.c_str(), AVIO_FLAG_WRITE) >= 0;
  }
  if (ok) {
    // Small program-stream packs, so that every frame starts one with its
    // time stamp (else the tiny frames share a pack and the length read
    // from the time stamps is one frame).
    AVDictionary* options = nullptr;
    if (path.extension() == ".mpg") av_dict_set(&options, "packetsize", "2048", 0);
    ok = avformat_write_header(format, &options) >= 0;
    av_dict_free(&options);
  }
  if (ok) {
    frame->format = codec->pix_fmt;
    frame->width = movie.width;
    frame->height = movie.height;
    ok = av_frame_get_buffer(frame, 0) >= 0;
  }
  for (std::size_t i = 0; ok && i < movie.colours.size(); ++i) {
    ok = av_frame_make_writable(frame) >= 0;
    if (!ok) break;
    if (withSound) {
      const auto until =
          static_cast<std::int64_t>(i + 1) * kTestMovieSoundRate / movie.framesPerSecond;
      ok = track.WriteUntil(until, format, packet, sound->wave);
      if (!ok) break;
    }
    movie_writer_detail::FillFrame(frame, movie.colours[i]);
    frame->pts = static_cast<std::int64_t>(i);
    ok = avcodec_send_frame(codec, frame) >= 0 &&
         movie_writer_detail::Drain(codec, format, stream, packet);
  }
  if (ok && withSound) ok = track.Finish(format, packet, sound->wave);
  if (ok) {
    ok = avcodec_send_frame(codec, nullptr) >= 0 &&
         movie_writer_detail::Drain(codec, format, stream, packet) && av_write_trailer(format) >= 0;
  }
  if (format != nullptr && format->pb != nullptr) avio_closep(&format->pb);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  avformat_free_context(format);
  return ok;
}

// The same movie's bytes (empty when it cannot be made); `extension` as
// ".mpg" chooses the format.
inline std::string EncodeTestMovie(const std::string& extension, const TestMovie& movie,
                                   const TestMovieSound* sound = nullptr) {
  TempDir dir;
  const std::filesystem::path path = dir.Path() / ("movie" + extension);
  if (!WriteTestMovie(path, movie, sound)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace zark::test
