// Arbitrary bytes opened as a movie from memory and decoded for a bounded
// number of frames: played, sought and released.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/images/graphs.h"
#include "platform/movies/movie_registry.h"
#include "platform/movies/movies.h"
#include "platform/system/clock.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/platform/movie_writer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const zark::test::TestMovie movie{16, 16, 25, {0xFF0000, 0x00FF00, 0x0000FF}};
  const zark::test::TestMovieSound tone{
      [](double t) { return 0.5f * static_cast<float>(std::sin(6283.0 * t)); }, 150};
  zark::fuzz::WriteSeedsIfAsked(
      {zark::test::EncodeTestMovie(".avi", movie), zark::test::EncodeTestMovie(".mpg", movie),
       zark::test::EncodeTestMovie(".mp4", movie), zark::test::EncodeTestMovie(".ogv", movie),
       zark::test::EncodeTestMovie(".mpg", movie, &tone)});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Time moves only by Advance, so each input sees the same timings. The clock is installed again
  // on every input.
  static ManualClock clock;
  SetPlatformClock(&clock);
  // -1 means the bytes did not open as a movie, and nothing else is called.
  const int movie = OpenMovieGraphFromMemory(data, size, 16);
  if (movie != -1) {
    (void)StartMovie(movie);
    // Plays for 100000, seeks to 40, advances 1000000 more, and asks the total frames before the
    // handle is released.
    clock.Advance(100000);
    UpdateMovies();
    (void)SetMoviePosition(movie, 40);
    clock.Advance(1000000);
    UpdateMovies();
    (void)GetMovieTotalFrames(movie);
    (void)ReleaseLibraryHandle(movie);
  }
  return 0;
}
