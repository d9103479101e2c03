// One frame of the picture list: 1,000 pictures, each with a move, a shake
// and a looping pattern animation running and every tenth with a delayed
// move queued, against a plain loop over the same records in the same run.
#include <benchmark/benchmark.h>

#include "common/game_setup.h"
#include "pictures/picture_effects.h"
#include "pictures/picture_list.h"

namespace {

constexpr int kPictures = 1000;
constexpr int kLongRun = 1000000000;

void FillList() {
  gFramePeriod = 1;
  gPictureList.Reset(false);
  for (int i = 0; i < kPictures; ++i) {
    Picture p;
    p.number = i;
    p.hidden = 0;
    p.cells.assign(8, 0);
    gPictureList.pictures.push_back(std::move(p));
  }
  gPictureList.RebuildKeys();
  MovePictures(0, kPictures, 300, 200, -1000000, 255, 15, kLongRun, 150, 150, 900, 0x1000000, 0, 0);
  PictureEffectCommand(0, kPictures, 3, 4, 4, 100000, 2);
  PictureEffectCommand(0, kPictures, 9, 1, 8, 0, 3);
  for (int i = 0; i < kPictures; i += 10) {
    MovePictures(i, i, 10, 10, -1000000, 255, 15, 5, 100, 100, 0, 0x1000000, kLongRun, 0);
  }
}

void BM_UpdatePictures(benchmark::State& state) {
  FillList();
  for (auto _ : state) {
    UpdatePictures();
    benchmark::ClobberMemory();
  }
  gPictureList.Reset(false);
}

// The yardstick: one pass over the same records touching a counter each.
void BM_PlainLoopOverPictures(benchmark::State& state) {
  FillList();
  for (auto _ : state) {
    for (Picture& p : gPictureList.pictures) {
      if (p.tweenLeft > 0) --p.tweenLeft;
    }
    benchmark::ClobberMemory();
  }
  gPictureList.Reset(false);
}

}  // namespace

BENCHMARK(BM_UpdatePictures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopOverPictures)->Unit(benchmark::kMicrosecond);
