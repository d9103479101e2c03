// A voice fed with pushed PCM: the main thread pushes float stereo frames at
// the mix rate, the mixer plays them at a step (frames of the queue per
// output frame) and a gain. What is not played yet can be dropped from the
// front or preceded by silence, which is how a stream follows another clock.
#pragma once

#include <cstdint>
#include <vector>

class PushedVoice {
 public:
  // Joins the mixer's list; it renders only while playing.
  PushedVoice();
  // Leaves the mix.
  ~PushedVoice();
  PushedVoice(const PushedVoice&) = delete;
  PushedVoice& operator=(const PushedVoice&) = delete;

  // Main thread; each takes the mixer's lock.
  void Push(const float* stereo, std::int64_t frames);
  // Silence before what is queued.
  void PadFront(std::int64_t frames);
  // Drops up to `frames` from the front; the number dropped.
  std::int64_t DropFront(std::int64_t frames);
  void Clear();
  // Frames queued and not yet played (with the fraction of the one playing).
  double Queued() const;
  void SetPlaying(bool playing);
  void SetGain(float gain);
  // 1.0 plays the queue at the mix rate; 2.0 twice as fast.
  void SetStep(double step);

  // The mixer, under its lock: adds `frames` output frames into `mix`. An
  // empty queue adds nothing and waits for more.
  void Render(float* mix, int frames);

 private:
  std::int64_t Available() const;
  void Compact();

  std::vector<float> queue_;
  std::int64_t read_ = 0;  // the frame playing now
  double fraction_ = 0.0;
  bool playing_ = false;
  float gain_ = 1.0f;
  double step_ = 1.0;
};
