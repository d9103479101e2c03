// Movies decoded with libavformat and libavcodec over the file layer, each
// frame converted with libswscale into the pixels of the movie's graph.
#include "platform/movies/movies.h"
#include "platform/drawing/back_screen.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_layer.h"
#include "platform/files/seek_position.h"
#include "platform/images/graph_store.h"
#include "platform/images/graphs.h"
#include "platform/movies/ffmpeg_library.h"
#include "platform/movies/movie_registry.h"
#include "platform/movies/movie_sound.h"
#include "platform/system/clock.h"

namespace {

constexpr int kMaxSide = 32768;
constexpr long long kMaxPixels = 1LL << 26;
constexpr int kIoBufferSize = 32768;
constexpr std::int64_t kDefaultFrameMicroseconds = 33333;
// Sound is decoded this far (movie time) ahead of the picture, so that the
// mixer never runs dry between two frames; picture packets read on the way
// wait in a queue of at most kMaxQueuedPackets.
constexpr std::int64_t kSoundLeadMicroseconds = 250000;
constexpr std::size_t kMaxQueuedPackets = 512;

// Where the bytes come from: a file of the file layer or a block of memory.
struct ByteSource {
  int file = 0;
  std::int64_t size = 0;
  const std::uint8_t* memory = nullptr;
  std::int64_t position = 0;
};

int ReadBytes(void* opaque, std::uint8_t* buffer, int size) {
  auto* source = static_cast<ByteSource*>(opaque);
  std::int64_t got = 0;
  if (source->memory != nullptr) {
    got = std::clamp<std::int64_t>(source->size - source->position, 0, size);
    std::memcpy(buffer, source->memory + source->position, static_cast<std::size_t>(got));
    source->position += got;
  } else {
    got = ReadFromFile(buffer, size, source->file);
    if (got < 0) return AVERROR(EIO);
  }
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t SeekBytes(void* opaque, std::int64_t offset, int whence) {
  auto* source = static_cast<ByteSource*>(opaque);
  if ((whence & AVSEEK_SIZE) != 0) return source->size;
  whence &= ~AVSEEK_FORCE;
  if (source->memory != nullptr) {
    const std::int64_t to = MemorySeekTarget(source->position, source->size, offset, whence);
    if (to < 0) return -1;
    source->position = to;
    return to;
  }
  const int origin = whence == SEEK_CUR ? 1 : (whence == SEEK_END ? 2 : 0);
  if (SeekFile(source->file, offset, origin) != 0) return -1;
  return TellFile(source->file);
}

struct Movie {
  ByteSource source;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* pending = nullptr;  // decoded, not yet due
  AVFrame* due = nullptr;      // the frame about to be shown
  int stream = -1;
  AVRational timeBase{1, 1};
  std::int64_t startTime = 0;
  std::int64_t frameMicroseconds = kDefaultFrameMicroseconds;
  int totalFrames = 0;
  std::shared_ptr<PixelStore> store;
  std::vector<std::uint8_t> paddedRows;  // converted rows of a width not a multiple of 16
  int width = 0;
  int height = 0;

  bool hasPending = false;
  std::int64_t pendingTime = 0;
  bool draining = false;
  bool ended = false;
  std::int64_t shownTime = 0;
  std::int64_t lastFrameTime = -1;
  // The time of the frame decoded last.
  std::int64_t previousTime = -kDefaultFrameMicroseconds;
  // Frames decoded at most per call (a bound for hostile input).
  int frameBudget = -1;

  bool playing = false;
  double speed = 1.0;
  std::int64_t basePosition = 0;  // microseconds of the movie
  std::int64_t baseClock = 0;     // clock reading at basePosition
  int volume = 10000;

  std::unique_ptr<MovieSound> sound;
  std::deque<AVPacket*> videoPackets;
  bool demuxEnded = false;

  void ClearQueuedPackets() {
    for (AVPacket*& p : videoPackets) Ffmpeg().av_packet_free(&p);
    videoPackets.clear();
  }

  ~Movie() {
    ClearQueuedPackets();
    sound.reset();
    Ffmpeg().sws_freeContext(scaler);
    Ffmpeg().av_frame_free(&pending);
    Ffmpeg().av_frame_free(&due);
    Ffmpeg().av_packet_free(&packet);
    Ffmpeg().avcodec_free_context(&codec);
    Ffmpeg().avformat_close_input(&format);
    if (io != nullptr) {
      Ffmpeg().av_freep(&io->buffer);
      Ffmpeg().avio_context_free(&io);
    }
    if (source.file != 0) (void)CloseFile(source.file);
  }
};

std::map<int, std::unique_ptr<Movie>> gMovies;

Movie* FindMovie(int graph) {
  const auto it = gMovies.find(graph);
  return it == gMovies.end() ? nullptr : it->second.get();
}

std::int64_t Now() { return CurrentPlatformClock().NowMicroseconds(); }

std::int64_t Position(const Movie& m) {
  if (!m.playing) return m.basePosition;
  return m.basePosition +
         static_cast<std::int64_t>(static_cast<double>(Now() - m.baseClock) * m.speed);
}

void FillSound(Movie& m, std::int64_t until);

// The sound's voice plays as the picture does, from the picture's position.
void FollowWithSound(Movie& m) {
  if (!m.sound) return;
  const std::int64_t position = Position(m);
  if (m.playing) {
    FillSound(m, position + static_cast<std::int64_t>(static_cast<double>(kSoundLeadMicroseconds) *
                                                      std::max(1.0, m.speed)));
  }
  m.sound->Follow(position, m.playing, m.speed);
}

// A frame without a time stamp follows the one before it (a guess from the
// decoder's other stamps can be a frame off).
std::int64_t FrameTime(Movie& m, const AVFrame* frame) {
  std::int64_t ts = frame->pts;
  if (ts == AV_NOPTS_VALUE) ts = frame->pkt_dts;
  m.previousTime = ts == AV_NOPTS_VALUE ? m.previousTime + m.frameMicroseconds
                                        : Ffmpeg().av_rescale_q(ts - m.startTime, m.timeBase,
                                                                AVRational{1, 1000000});
  return m.previousTime;
}

// Reads the file's next packet into m.packet, handing sound packets to the
// sound on the way; false at the end of the file.
bool ReadPacket(Movie& m) {
  while (!m.demuxEnded) {
    if (Ffmpeg().av_read_frame(m.format, m.packet) < 0) {
      m.demuxEnded = true;
      if (m.sound) m.sound->Drain();
      return false;
    }
    if (m.packet->stream_index == m.stream) return true;
    if (m.sound && m.packet->stream_index == m.sound->Stream()) m.sound->Decode(m.packet);
    Ffmpeg().av_packet_unref(m.packet);
  }
  return false;
}

// The next picture packet into m.packet: first those read ahead for the sound.
bool NextVideoPacket(Movie& m) {
  if (!m.videoPackets.empty()) {
    AVPacket* queued = m.videoPackets.front();
    m.videoPackets.pop_front();
    Ffmpeg().av_packet_move_ref(m.packet, queued);
    Ffmpeg().av_packet_free(&queued);
    return true;
  }
  return ReadPacket(m);
}

// Reads on until the sound is decoded up to `until` (movie time).
void FillSound(Movie& m, std::int64_t until) {
  if (!m.sound) return;
  while (m.sound->DecodedUntil() < until && m.videoPackets.size() < kMaxQueuedPackets &&
         ReadPacket(m)) {
    AVPacket* queued = Ffmpeg().av_packet_alloc();
    if (queued == nullptr) {
      Ffmpeg().av_packet_unref(m.packet);
      return;
    }
    Ffmpeg().av_packet_move_ref(queued, m.packet);
    m.videoPackets.push_back(queued);
  }
}

// The next decoded frame into `out`; false at the end or on a decoding error.
bool NextFrame(Movie& m, AVFrame* out) {
  if (m.frameBudget == 0) return false;
  while (true) {
    const int received = Ffmpeg().avcodec_receive_frame(m.codec, out);
    if (received == 0) {
      if (m.frameBudget > 0) --m.frameBudget;
      return true;
    }
    if (received != AVERROR(EAGAIN) || m.draining) {
      m.ended = true;
      return false;
    }
    if (!NextVideoPacket(m)) {
      (void)Ffmpeg().avcodec_send_packet(m.codec, nullptr);
      m.draining = true;
      continue;
    }
    // A damaged packet is skipped; the next key frame recovers.
    (void)Ffmpeg().avcodec_send_packet(m.codec, m.packet);
    Ffmpeg().av_packet_unref(m.packet);
  }
}

// Converts the frame into the graph's pixels; a frame of another size keeps
// the last good one.
void Show(Movie& m, const AVFrame* frame) {
  if (frame->width != m.width || frame->height != m.height) return;
  m.scaler = Ffmpeg().sws_getCachedContext(
      m.scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), m.width,
      m.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (m.scaler == nullptr) return;
  // The stream's own colour space and range.
  int space = frame->colorspace;
  if (space == AVCOL_SPC_UNSPECIFIED || space == AVCOL_SPC_RGB || space > AVCOL_SPC_BT2020_CL) {
    space = SWS_CS_DEFAULT;
  }
  const int fullRange = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
  (void)Ffmpeg().sws_setColorspaceDetails(m.scaler, Ffmpeg().sws_getCoefficients(space), fullRange,
                                          Ffmpeg().sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                                          1 << 16, 1 << 16);
  SettleDrawBatch();  // a held draw may read the old frame
  // The conversion writes its rows in blocks of 16 pixels: a row of another
  // width would be written past its end (past the pixels' end on the last
  // row) or short of it. Such rows go through a buffer whose rows are padded
  // to 64 bytes, with room after the last.
  const int rowBytes = m.width * 4;
  const bool padded = rowBytes % 64 != 0;
  const int stride = padded ? (rowBytes + 63) / 64 * 64 : rowBytes;
  if (padded) m.paddedRows.resize(static_cast<std::size_t>(stride) * (m.height + 1));
  std::uint8_t* planes[4] = {
      padded ? m.paddedRows.data() : reinterpret_cast<std::uint8_t*>(m.store->pixels.data()),
      nullptr, nullptr, nullptr};
  const int strides[4] = {stride, 0, 0, 0};
  (void)Ffmpeg().sws_scale(m.scaler, frame->data, frame->linesize, 0, frame->height, planes,
                           strides);
  if (padded) {
    for (int y = 0; y < m.height; ++y) {
      std::memcpy(m.store->pixels.data() + static_cast<std::size_t>(y) * m.width,
                  m.paddedRows.data() + static_cast<std::size_t>(y) * stride,
                  static_cast<std::size_t>(rowBytes));
    }
  }
  m.store->NoteWritten();
}

// Decodes up to `target` microseconds and shows the last frame due by then.
// With `showEarly`, a movie with no frame due yet shows its first one.
void Advance(Movie& m, std::int64_t target, bool showEarly) {
  bool haveDue = false;
  std::int64_t dueTime = 0;
  while (true) {
    if (!m.hasPending) {
      if (!NextFrame(m, m.pending)) break;
      m.pendingTime = FrameTime(m, m.pending);
      m.lastFrameTime = std::max(m.lastFrameTime, m.pendingTime);
      m.hasPending = true;
    }
    if (m.pendingTime > target) break;
    // Late frames are dropped here unconverted; only the last one is shown.
    Ffmpeg().av_frame_unref(m.due);
    Ffmpeg().av_frame_move_ref(m.due, m.pending);
    dueTime = m.pendingTime;
    haveDue = true;
    m.hasPending = false;
  }
  if (haveDue) {
    Show(m, m.due);
    m.shownTime = dueTime;
  } else if (showEarly && m.hasPending) {
    Show(m, m.pending);
    m.shownTime = m.pendingTime;
  }
}

// The end of the last frame, once every frame has been decoded; else -1.
std::int64_t EndTime(const Movie& m) {
  if (!m.ended || m.hasPending) return -1;
  return std::max(m.lastFrameTime, m.shownTime) + m.frameMicroseconds;
}

// Seeks to the key frame before `target` and decodes on to it. Where the
// container lands after the target (program streams may), it starts earlier,
// at last from the first byte.
void Seek(Movie& m, std::int64_t target) {
  for (const std::int64_t back : {0LL, 1000000LL, 4000000LL, -1LL}) {
    if (back < 0) {
      (void)Ffmpeg().av_seek_frame(m.format, m.stream, 0, AVSEEK_FLAG_BYTE);
    } else {
      const std::int64_t at = std::max<std::int64_t>(target - back, 0);
      const std::int64_t ts =
          Ffmpeg().av_rescale_q(at, AVRational{1, 1000000}, m.timeBase) + m.startTime;
      if (Ffmpeg().av_seek_frame(m.format, m.stream, ts, AVSEEK_FLAG_BACKWARD) < 0) continue;
    }
    Ffmpeg().avcodec_flush_buffers(m.codec);
    m.ClearQueuedPackets();
    m.demuxEnded = false;
    if (m.sound) m.sound->Restart(target);
    m.hasPending = false;
    m.draining = false;
    m.ended = false;
    m.previousTime = target - m.frameMicroseconds;
    if (!NextFrame(m, m.pending)) continue;
    m.pendingTime = FrameTime(m, m.pending);
    m.lastFrameTime = std::max(m.lastFrameTime, m.pendingTime);
    m.hasPending = true;
    if (m.pendingTime <= target) break;
  }
  Advance(m, target, true);
}

int OpenMovie(std::unique_ptr<Movie> m, const std::string& name) {
  // Damaged streams are handled here; the libraries' own messages are noise.
  Ffmpeg().av_log_set_level(AV_LOG_QUIET);
  auto* buffer = static_cast<std::uint8_t*>(Ffmpeg().av_malloc(kIoBufferSize));
  if (buffer == nullptr) return -1;
  m->io = Ffmpeg().avio_alloc_context(buffer, kIoBufferSize, 0, &m->source, &ReadBytes, nullptr,
                                      &SeekBytes);
  if (m->io == nullptr) {
    Ffmpeg().av_free(buffer);
    return -1;
  }
  m->format = Ffmpeg().avformat_alloc_context();
  if (m->format == nullptr) return -1;
  m->format->pb = m->io;
  if (Ffmpeg().avformat_open_input(&m->format, name.c_str(), nullptr, nullptr) < 0) {
    m->format = nullptr;  // freed by the failed open
    return -1;
  }
  if (Ffmpeg().avformat_find_stream_info(m->format, nullptr) < 0) return -1;
  const AVCodec* decoder = nullptr;
  m->stream = Ffmpeg().av_find_best_stream(m->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (m->stream < 0 || decoder == nullptr) return -1;
  AVStream* stream = m->format->streams[m->stream];
  m->codec = Ffmpeg().avcodec_alloc_context3(decoder);
  if (m->codec == nullptr ||
      Ffmpeg().avcodec_parameters_to_context(m->codec, stream->codecpar) < 0) {
    return -1;
  }
  m->codec->thread_count = 1;
  if (Ffmpeg().avcodec_open2(m->codec, decoder, nullptr) < 0) return -1;
  m->width = m->codec->width;
  m->height = m->codec->height;
  if (m->width <= 0 || m->height <= 0 || m->width > kMaxSide || m->height > kMaxSide ||
      static_cast<long long>(m->width) * m->height > kMaxPixels) {
    return -1;
  }
  m->timeBase = stream->time_base;
  if (m->timeBase.num <= 0 || m->timeBase.den <= 0) m->timeBase = AVRational{1, 1000000};
  m->startTime = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  AVRational rate = stream->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) {
    m->frameMicroseconds =
        std::max<std::int64_t>(1, Ffmpeg().av_rescale(1000000, rate.den, rate.num));
  }
  if (stream->nb_frames > 0) {
    m->totalFrames = static_cast<int>(std::min<std::int64_t>(stream->nb_frames, INT32_MAX));
  } else {
    std::int64_t duration = AV_NOPTS_VALUE;
    if (stream->duration != AV_NOPTS_VALUE) {
      duration = Ffmpeg().av_rescale_q(stream->duration, m->timeBase, AVRational{1, 1000000});
    } else if (m->format->duration != AV_NOPTS_VALUE) {
      duration = m->format->duration;
    }
    if (duration > 0) {
      m->totalFrames =
          static_cast<int>(std::min<std::int64_t>(duration / m->frameMicroseconds, INT32_MAX));
    }
  }
  m->previousTime = -m->frameMicroseconds;
  m->packet = Ffmpeg().av_packet_alloc();
  m->pending = Ffmpeg().av_frame_alloc();
  m->due = Ffmpeg().av_frame_alloc();
  if (m->packet == nullptr || m->pending == nullptr || m->due == nullptr) return -1;
  m->store = MakePixelStore(m->width, m->height, 0xFF000000u, false);
  if (m->store == nullptr) return -1;
  m->sound = MovieSound::Open(
      m->format, Ffmpeg().av_rescale_q(m->startTime, m->timeBase, AVRational{1, 1000000}));
  // The first frame shows at once; a movie without one is no movie.
  Advance(*m, 0, true);
  if (m->lastFrameTime < 0) return -1;
  const int graph = AddGraph(m->store);
  if (graph == -1) return -1;
  m->baseClock = Now();
  gMovies[graph] = std::move(m);
  return graph;
}

}  // namespace

bool IsMovieFile(std::string_view path) {
  if (path.size() < 4) return false;
  std::string end(path.substr(path.size() - 4));
  for (char& c : end) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return end == ".AVI" || end == ".MP4" || end == ".MPG" || end == ".OGV";
}

int OpenMovieGraph(const std::string& path) {
  // A movie's clean-up calls into FFmpeg: none is made without it.
  if (!LoadFfmpeg()) return -1;
  auto m = std::make_unique<Movie>();
  m->source.file = OpenFileForRead(path);
  if (m->source.file == 0) return -1;
  m->source.size = std::max<std::int64_t>(GetFileSizeByPath(path), 0);
  return OpenMovie(std::move(m), path);
}

int OpenMovieGraphFromMemory(const std::uint8_t* bytes, std::size_t size, int frameBudget) {
  if (!LoadFfmpeg()) return -1;
  auto m = std::make_unique<Movie>();
  m->source.memory = bytes;
  m->source.size = static_cast<std::int64_t>(size);
  m->frameBudget = frameBudget;
  return OpenMovie(std::move(m), "");
}

void ForgetMovie(int graph) { gMovies.erase(graph); }

void ForgetAllMovies() { gMovies.clear(); }

int StartMovie(int graph) {
  Movie* m = FindMovie(graph);
  if (m == nullptr) return -1;
  if (!m->playing) {
    m->playing = true;
    m->baseClock = Now();
  }
  FollowWithSound(*m);
  return 0;
}

int PauseMovie(int graph) {
  Movie* m = FindMovie(graph);
  if (m == nullptr) return -1;
  m->basePosition = Position(*m);
  m->playing = false;
  FollowWithSound(*m);
  return 0;
}

int SetMoviePosition(int graph, int milliseconds) {
  Movie* m = FindMovie(graph);
  if (m == nullptr) return -1;
  const std::int64_t target = std::max<std::int64_t>(milliseconds, 0) * 1000;
  Seek(*m, target);
  m->basePosition = target;
  m->baseClock = Now();
  FollowWithSound(*m);
  return 0;
}

int GetMovieTime(int graph) {
  Movie* m = FindMovie(graph);
  if (m == nullptr) return -1;
  return static_cast<int>(std::clamp<std::int64_t>(Position(*m) / 1000, 0, INT32_MAX));
}

int SetMoviePlaySpeed(int graph, double rate) {
  Movie* m = FindMovie(graph);
  if (m == nullptr || !(rate >= 0.0) || rate > 1000.0) return -1;
  m->basePosition = Position(*m);
  m->baseClock = Now();
  m->speed = rate;
  FollowWithSound(*m);
  return 0;
}

int SetMovieSoundVolume(int graph, int volume) {
  Movie* m = FindMovie(graph);
  if (m == nullptr) return -1;
  m->volume = std::clamp(volume, 0, 10000);
  if (m->sound) m->sound->SetVolume(m->volume);
  return 0;
}

int GetMoviePlayState(int graph) {
  Movie* m = FindMovie(graph);
  if (m == nullptr) return -1;
  return m->playing ? 1 : 0;
}

int GetMovieTotalFrames(int graph) {
  Movie* m = FindMovie(graph);
  return m == nullptr ? -1 : m->totalFrames;
}

int GetMovieFrameTime(int graph) {
  Movie* m = FindMovie(graph);
  return m == nullptr ? -1
                      : static_cast<int>(std::min<std::int64_t>(m->frameMicroseconds, INT32_MAX));
}

void UpdateMovies() {
  for (auto& [graph, movie] : gMovies) {
    Movie& m = *movie;
    if (!m.playing) continue;
    const std::int64_t position = Position(m);
    Advance(m, position, false);
    const std::int64_t end = EndTime(m);
    if (end >= 0 && position >= end) {
      m.playing = false;
      m.basePosition = end;
      if (m.sound) m.sound->Stop();
    } else {
      FollowWithSound(m);
    }
  }
}

int CountMovies() { return static_cast<int>(gMovies.size()); }
