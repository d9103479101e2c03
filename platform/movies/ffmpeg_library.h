// The FFmpeg entry points the movies use, bound when the first movie opens.
// FFmpeg's libraries pull in about eighty more; loading them at start-up cost
// a third of the time to the first frame, and most games play no movie.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#define ZARK_FFMPEG_ENTRY_POINTS(X) \
  X(av_channel_layout_compare)      \
  X(av_channel_layout_copy)         \
  X(av_channel_layout_default)      \
  X(av_channel_layout_uninit)       \
  X(av_find_best_stream)            \
  X(av_frame_alloc)                 \
  X(av_frame_free)                  \
  X(av_frame_move_ref)              \
  X(av_frame_unref)                 \
  X(av_free)                        \
  X(av_freep)                       \
  X(av_log_set_level)               \
  X(av_malloc)                      \
  X(av_packet_alloc)                \
  X(av_packet_free)                 \
  X(av_packet_move_ref)             \
  X(av_packet_unref)                \
  X(av_read_frame)                  \
  X(av_rescale)                     \
  X(av_rescale_q)                   \
  X(av_seek_frame)                  \
  X(avcodec_alloc_context3)         \
  X(avcodec_flush_buffers)          \
  X(avcodec_free_context)           \
  X(avcodec_open2)                  \
  X(avcodec_parameters_to_context)  \
  X(avcodec_receive_frame)          \
  X(avcodec_send_packet)            \
  X(avformat_alloc_context)         \
  X(avformat_close_input)           \
  X(avformat_find_stream_info)      \
  X(avformat_open_input)            \
  X(avio_alloc_context)             \
  X(avio_context_free)              \
  X(swr_alloc_set_opts2)            \
  X(swr_convert)                    \
  X(swr_free)                       \
  X(swr_get_out_samples)            \
  X(swr_init)                       \
  X(swr_set_matrix)                 \
  X(sws_freeContext)                \
  X(sws_getCachedContext)           \
  X(sws_getCoefficients)            \
  X(sws_scale)                      \
  X(sws_setColorspaceDetails)

struct FfmpegLibrary {
#define ZARK_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
  ZARK_FFMPEG_ENTRY_POINTS(ZARK_FFMPEG_MEMBER)
#undef ZARK_FFMPEG_MEMBER
};

// Loads the libraries and binds every entry point, once; false (for good)
// when a library or an entry point is missing: then no movie opens.
bool LoadFfmpeg();

// The bound entry points; use only after LoadFfmpeg gave true.
const FfmpegLibrary& Ffmpeg();
