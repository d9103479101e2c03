// The sound of a movie: its audio stream decoded with libavcodec, converted
// with libswresample to the mixer's float stereo and pushed into a voice of
// its own. The movie's picture is the clock; the sound follows it, dropping
// or padding once the two drift more than 80 ms apart.
#pragma once

#include <cstdint>
#include <memory>

extern "C" {
struct AVFormatContext;
struct AVPacket;
}

class MovieSound {
 public:
  // The best audio stream of the file, or nothing when there is none or it
  // does not decode. `originMicroseconds` is the movie's time 0 in the
  // file's own time.
  static std::unique_ptr<MovieSound> Open(AVFormatContext* format, std::int64_t originMicroseconds);
  ~MovieSound();
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

  int Stream() const;
  // Decodes a packet of the stream and pushes what it gives.
  void Decode(const AVPacket* packet);
  // The file has no more packets: pushes what the decoder still holds.
  void Drain();
  // After a seek: nothing queued, the sound before `microseconds` dropped.
  void Restart(std::int64_t microseconds);
  // The movie time up to which sound has been decoded; the lowest value
  // until the first sound arrives, the highest once the stream is drained.
  std::int64_t DecodedUntil() const;
  // Plays at the movie's position, state and speed, mending the drift.
  void Follow(std::int64_t microseconds, bool playing, double speed);
  // Stops and forgets what is queued (the movie has ended).
  void Stop();
  // 0..10000: attenuation in hundredths of a decibel, 0 silent.
  void SetVolume(int volume);

 private:
  struct State;
  explicit MovieSound(std::unique_ptr<State> state);
  void Take(const struct AVFrame* frame);
  std::unique_ptr<State> state_;
};

// The gain of a movie volume: 10^((v - 10000) / 2000), 0 at 0 or below.
float GainOfMovieVolume(int volume);
