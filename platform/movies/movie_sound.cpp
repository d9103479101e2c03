/*
 * Decodes a movie's audio stream, resamples it to float stereo at kMixRate and pushes it into a
 * PushedVoice, keeping it in step with a picture position the caller supplies. Open finds the
 * stream and opens its decoder; Decode and Drain feed the codec, and Take anchors, converts and
 * pushes each frame it yields. Times in State are counted in mix frames from the movie's origin.
 * Restart clears the anchor after a seek so the next frame sets it again, and Follow compares what
 * is being heard with the picture and drops or pads sound.
 */
#include "platform/movies/movie_sound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/movies/ffmpeg_library.h"
#include "platform/sound/pushed_voice.h"
#include "platform/sound/sound_voice.h"

namespace {

// Past this drift (in mix frames, 80 ms) the sound is dropped or padded.
constexpr double kDriftFrames = kMixRate * 0.080;
// The most silence the queue takes in front of the sound at once: two seconds.
constexpr double kMostPaddedFrames = kMixRate * 2.0;

// Rounds to the nearest frame: 1000000 microseconds gives exactly kMixRate frames.
std::int64_t MicrosecondsToFrames(std::int64_t microseconds) {
  return Ffmpeg().av_rescale(microseconds, kMixRate, 1000000);
}

}  // namespace

// Clamped at 10000: 10000 gives 1.0, 8000 gives 10^-1 = 0.1, 6000 gives 0.01.
float GainOfMovieVolume(int volume) {
  if (volume <= 0) return 0.0f;
  return static_cast<float>(std::pow(10.0, (std::min(volume, 10000) - 10000) / 2000.0));
}

struct MovieSound::State {
  AVCodecContext* codec = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  AVRational timeBase{1, 1};
  // The movie's time 0 in mix frames, subtracted from every stream stamp.
  std::int64_t originFrames = 0;
  // What the resampler was made for.
  int inRate = 0;
  // -1 matches no sample format, so the first frame always builds a resampler.
  int inFormat = -1;
  AVChannelLayout inLayout{};
  std::vector<float> converted;
  PushedVoice voice;
  // The movie time of the next frame pushed, in mix frames, once known.
  bool timed = false;
  std::int64_t next = 0;
  // Sound before this movie time (mix frames) is dropped as it arrives.
  std::int64_t skipUntil = 0;
  // Set once the flush has run; DecodedUntil then reports the highest value.
  bool drained = false;

  // Each free takes the pointer's address and clears it, so a State left half built by a failed
  // Open is released the same way.
  ~State() {
    Ffmpeg().swr_free(&resampler);
    Ffmpeg().av_channel_layout_uninit(&inLayout);
    Ffmpeg().av_frame_free(&frame);
    Ffmpeg().avcodec_free_context(&codec);
  }
};

std::unique_ptr<MovieSound> MovieSound::Open(AVFormatContext* format,
                                             std::int64_t originMicroseconds) {
  const AVCodec* decoder = nullptr;
  const int stream = Ffmpeg().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (stream < 0 || decoder == nullptr) return nullptr;
  auto state = std::make_unique<State>();
  state->stream = stream;
  state->codec = Ffmpeg().avcodec_alloc_context3(decoder);
  if (state->codec == nullptr ||
      Ffmpeg().avcodec_parameters_to_context(state->codec, format->streams[stream]->codecpar) < 0) {
    return nullptr;
  }
  state->codec->thread_count = 1;
  if (Ffmpeg().avcodec_open2(state->codec, decoder, nullptr) < 0) return nullptr;
  state->frame = Ffmpeg().av_frame_alloc();
  if (state->frame == nullptr) return nullptr;
  state->timeBase = format->streams[stream]->time_base;
  // A broken time base falls back to microseconds so rescaling never divides by zero.
  if (state->timeBase.num <= 0 || state->timeBase.den <= 0)
    state->timeBase = AVRational{1, 1000000};
  state->originFrames = MicrosecondsToFrames(originMicroseconds);
  return std::unique_ptr<MovieSound>(new MovieSound(std::move(state)));
}

MovieSound::MovieSound(std::unique_ptr<State> state) : state_(std::move(state)) {}

MovieSound::~MovieSound() = default;

int MovieSound::Stream() const { return state_->stream; }

void MovieSound::Take(const AVFrame* frame) {
  State& s = *state_;
  // Frames without samples or rate push nothing and do not set the anchor.
  if (frame->nb_samples <= 0 || frame->sample_rate <= 0) return;
  if (!s.timed) {
    std::int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) ts = frame->pts;
    // Example: stamp 2000 in a 1/1000 time base is 2 s, so 2*kMixRate frames minus originFrames; a
    // frame without a stamp starts at skipUntil.
    s.next = ts == AV_NOPTS_VALUE
                 ? s.skipUntil
                 : Ffmpeg().av_rescale_q(ts, s.timeBase, AVRational{1, kMixRate}) - s.originFrames;
    s.timed = true;
  }
  // A change of rate, format or channels mid-stream makes a new resampler.
  if (s.resampler == nullptr || frame->sample_rate != s.inRate || frame->format != s.inFormat ||
      Ffmpeg().av_channel_layout_compare(&frame->ch_layout, &s.inLayout) != 0) {
    Ffmpeg().swr_free(&s.resampler);
    Ffmpeg().av_channel_layout_uninit(&s.inLayout);
    // The layout is saved before the resampler is built; when building fails, the resampler is
    // left null, so every later frame retries.
    if (Ffmpeg().av_channel_layout_copy(&s.inLayout, &frame->ch_layout) < 0) return;
    AVChannelLayout in{};
    // An unordered layout is replaced by the default layout for its channel count.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      Ffmpeg().av_channel_layout_default(&in, frame->ch_layout.nb_channels);
    } else if (Ffmpeg().av_channel_layout_copy(&in, &frame->ch_layout) < 0) {
      return;
    }
    AVChannelLayout out{};
    Ffmpeg().av_channel_layout_default(&out, 2);
    const int made = Ffmpeg().swr_alloc_set_opts2(&s.resampler, &out, AV_SAMPLE_FMT_FLT, kMixRate,
                                                  &in, static_cast<AVSampleFormat>(frame->format),
                                                  frame->sample_rate, 0, nullptr);
    Ffmpeg().av_channel_layout_uninit(&in);
    Ffmpeg().av_channel_layout_uninit(&out);
    // Mono plays centred at full level on both sides, as the mixer's sounds do.
    if (made >= 0 && frame->ch_layout.nb_channels == 1) {
      // A two-by-one matrix with stride 1 sends the single channel to left and right at gain 1.
      const double both[2] = {1.0, 1.0};
      (void)Ffmpeg().swr_set_matrix(s.resampler, both, 1);
    }
    if (made < 0 || Ffmpeg().swr_init(s.resampler) < 0) {
      Ffmpeg().swr_free(&s.resampler);
      return;
    }
    s.inRate = frame->sample_rate;
    s.inFormat = frame->format;
  }
  // swr_get_out_samples gives an upper bound including samples the resampler holds; converted gets
  // two floats per frame.
  const int room = Ffmpeg().swr_get_out_samples(s.resampler, frame->nb_samples);
  if (room <= 0) return;
  s.converted.resize(static_cast<std::size_t>(room) * 2);
  auto* out = reinterpret_cast<std::uint8_t*>(s.converted.data());
  const int n = Ffmpeg().swr_convert(s.resampler, &out, room,
                                     const_cast<const std::uint8_t**>(frame->extended_data),
                                     frame->nb_samples);
  if (n <= 0) return;
  // Sound before skipUntil is cut off the front: with skipUntil 1000, next 800 and n 512, 200
  // frames are dropped and 312 pushed.
  const std::int64_t skip = std::clamp<std::int64_t>(s.skipUntil - s.next, 0, n);
  s.voice.Push(s.converted.data() + 2 * skip, n - skip);
  // next advances by all n, dropped frames too, so the timeline stays continuous.
  s.next += n;
}

void MovieSound::Decode(const AVPacket* packet) {
  State& s = *state_;
  // A damaged packet is skipped; the drift check mends the gap.
  if (Ffmpeg().avcodec_send_packet(s.codec, packet) < 0 && packet != nullptr) return;
  // Receives until the decoder wants more input, is flushed, or fails.
  while (Ffmpeg().avcodec_receive_frame(s.codec, s.frame) == 0) {
    Take(s.frame);
    Ffmpeg().av_frame_unref(s.frame);
  }
}

void MovieSound::Drain() {
  // Flushes once only; later calls after the end of file do nothing.
  if (state_->drained) return;
  Decode(nullptr);
  state_->drained = true;
}

void MovieSound::Restart(std::int64_t microseconds) {
  State& s = *state_;
  Ffmpeg().avcodec_flush_buffers(s.codec);
  // Freeing the resampler discards samples it buffered and forces a rebuild on the next frame.
  Ffmpeg().swr_free(&s.resampler);
  s.voice.Clear();
  s.timed = false;
  s.drained = false;
  // The first frame after the seek re-anchors next, because timed is false.
  s.skipUntil = MicrosecondsToFrames(microseconds);
}

std::int64_t MovieSound::DecodedUntil() const {
  const State& s = *state_;
  // Highest once drained and lowest until anchored, so a caller reading ahead stops after the end
  // and keeps reading before the first sound.
  if (s.drained) return std::numeric_limits<std::int64_t>::max();
  if (!s.timed) return std::numeric_limits<std::int64_t>::min();
  return Ffmpeg().av_rescale(s.next, 1000000, kMixRate);
}

void MovieSound::Follow(std::int64_t microseconds, bool playing, double speed) {
  State& s = *state_;
  s.voice.SetStep(speed);
  const bool audible = playing && speed > 0.0;
  s.voice.SetPlaying(audible);
  if (!audible || !s.timed) return;
  const auto want = static_cast<double>(MicrosecondsToFrames(microseconds));
  // The movie time of the sound now at the front of the queue: what was pushed minus what still
  // waits.
  const double heard = static_cast<double>(s.next) - s.voice.Queued();
  const double drift = heard - want;
  if (drift < -kDriftFrames) {
    // Behind the picture: what is late is dropped, queued or still to come.
    const auto late = static_cast<std::int64_t>(std::ceil(-drift));
    // DropFront returns how much it dropped; any shortfall has not been decoded yet, so sound
    // before the picture's position is skipped as it arrives.
    if (s.voice.DropFront(late) < late) {
      s.skipUntil = std::max(s.skipUntil, static_cast<std::int64_t>(want));
    }
  } else if (drift > kDriftFrames && s.voice.Queued() < kMostPaddedFrames) {
    // Ahead of the picture: silence in front. A damaged time stamp can put
    // the sound hours ahead; the queue never holds more than a few seconds.
    s.voice.PadFront(
        std::min(static_cast<std::int64_t>(drift), static_cast<std::int64_t>(kMostPaddedFrames)));
  }
}

void MovieSound::Stop() {
  state_->voice.SetPlaying(false);
  state_->voice.Clear();
}

// Volume maps to gain through GainOfMovieVolume, clamped to 0..10000.
void MovieSound::SetVolume(int volume) { state_->voice.SetGain(GainOfMovieVolume(volume)); }
