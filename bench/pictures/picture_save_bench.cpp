// The pictures' save part of 1,000 pictures, a third of them string
// pictures: writing (the measure pass and the write pass) and reading in the
// cached form, each against a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pictures/picture_save.h"
#include "save_buffer/save_buffer.h"

namespace {

constexpr int kPictures = 1000;

PictureList ManyPictures() {
  PictureList list;
  for (int i = 0; i < kPictures; ++i) {
    Picture p;
    // Numbers step by 3 from -500 to 2497, so negative numbers are saved as well.
    p.number = i * 3 - 500;
    // i % 3 == 0 makes 334 of the 1000 pictures string pictures; the rest get one of 50 image
    // names.
    if (i % 3 == 0) {
      p.isText = 1;
      p.textDrawer.sourceText = "Picture text number " + std::to_string(i) + " \x01\x04\x05\x07!";
    } else {
      p.sourceName = "Picture/image" + std::to_string(i % 50) + ".png";
    }
    p.x = i;
    p.y = -i;
    p.opacity = 255;
    p.tweenLeft = i % 30;
    // Every tenth picture carries one filter of five values.
    if (i % 10 == 0) p.filters = {{1, 2, 3, 4, 5}};
    list.pictures.push_back(std::move(p));
  }
  list.RebuildKeys();
  return list;
}

// The measure pass only counts bytes, so its end position is the size handed to the write pass;
// exactly that many bytes are returned.
std::vector<std::uint8_t> Written(const PictureList& list) {
  SaveBuffer buffer;
  buffer.BeginMeasure();
  SavePictureList(list, buffer);
  const std::int32_t size = buffer.Position();
  buffer.BeginWrite(size);
  SavePictureList(list, buffer);
  const auto data = buffer.Data();
  return {data.begin(), data.begin() + size};
}

void BM_PictureSaveWriteBothPasses(benchmark::State& state) {
  const PictureList list = ManyPictures();
  SaveBuffer buffer;
  for (auto _ : state) {
    buffer.BeginMeasure();
    SavePictureList(list, buffer);
    // The write pass takes the size the measure pass just counted, so both passes walk the same
    // list.
    buffer.BeginWrite(buffer.Position());
    SavePictureList(list, buffer);
    benchmark::DoNotOptimize(buffer.Data().data());
  }
  // The byte count comes from a separate write outside the timed loop, so it adds no time to the
  // measure.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Written(list).size()));
}
BENCHMARK(BM_PictureSaveWriteBothPasses);

void BM_PictureSaveReadCached(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = Written(ManyPictures());
  SaveBuffer buffer;
  for (auto _ : state) {
    buffer.BeginRead(bytes, true, 140);
    // A fresh list each pass means every read fills an empty list.
    PictureList list;
    if (!LoadPictureList(list, buffer, PictureReadForm::kCached))
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(list.pictures.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PictureSaveReadCached);

// The yardstick: the same bytes copied once.
void BM_PictureSaveMemcpy(benchmark::State& state) {
  // The yardstick copies exactly the bytes the read benchmark parses.
  const std::vector<std::uint8_t> bytes = Written(ManyPictures());
  std::vector<std::uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PictureSaveMemcpy);

}  // namespace
