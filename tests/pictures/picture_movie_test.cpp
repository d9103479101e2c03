// Movie pictures: shown from a plain folder and from an archive, restarted by
// every show; and the movie volume curve.
#include <gtest/gtest.h>

#include "data/archive_layer.h"
#include "platform/movies/movies.h"
#include "platform/system/clock.h"
#include "tests/pictures/picture_fixture.h"
#include "tests/platform/movie_writer.h"
#include "tests/support/archive_writer.h"

namespace {

using zark::test::PictureTest;
using zark::test::PixelColour;
using zark::test::TestMovie;

const TestMovie kMovie{64, 48, 25, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}};

// Compares the three low bytes, which are shifted 0, 8 and 16, each within 24. For example
// 0xE81010 is near 0xFF0000. Any higher byte is ignored.
bool Near(std::uint32_t got, std::uint32_t want) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((got >> shift) & 0xFF) -
                 static_cast<int>((want >> shift) & 0xFF)) > 24) {
      return false;
    }
  }
  return true;
}

class PictureMovieTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    // With a manual clock, UpdateMovies sees time pass only through Advance. TearDown puts the
    // clock back to nullptr after the fixture's own teardown.
    SetPlatformClock(&clock_);
  }
  void TearDown() override {
    PictureTest::TearDown();
    SetPlatformClock(nullptr);
  }
  ManualClock clock_;
};

TEST_F(PictureMovieTest, AMoviePicturePlaysAndEveryShowRestartsIt) {
  ASSERT_TRUE(zark::test::WriteTestMovie(data_.Path() / "clip_loop.avi", kMovie));
  Show(1, "clip_loop.avi", 0, 0, 2, 1);
  const Picture* p = Find(1);
  ASSERT_EQ(p->erased, 0);
  EXPECT_EQ(p->isMovie, 1);
  EXPECT_EQ(p->movieLoops, 1);
  EXPECT_EQ(p->moviePlaying, 1);
  EXPECT_EQ(p->cells.size(), 2u);
  EXPECT_EQ(GetMoviePlayState(p->image), 1);
  // After this advance the second cell shows blue, the third colour of kMovie.
  clock_.Advance(90000);
  UpdateMovies();
  EXPECT_TRUE(Near(PixelColour(p->cells[1], 10, 24), 0x0000FF));
  // Showing the same file again puts the movie back at time 0 and the first colour.
  Show(1, "clip_loop.avi", 0, 0, 2, 1);
  EXPECT_EQ(GetMovieTime(Find(1)->image), 0);
  EXPECT_TRUE(Near(PixelColour(Find(1)->image, 32, 24), 0xFF0000));
  // Pictures on the same file share one movie.
  Show(2, "clip_loop.avi", 0, 0, 2, 1);
  EXPECT_EQ(CountMovies(), 1);
  gPictureList.Reset(true);
  EXPECT_EQ(CountMovies(), 0);
}

TEST_F(PictureMovieTest, AnArchiveServesMovies) {
  // The movie is encoded in memory and packed into Data.zark. The current directory is then moved
  // to the data folder before the archive settings are made.
  const std::string bytes = zark::test::EncodeTestMovie(".mp4", kMovie);
  ASSERT_FALSE(bytes.empty());
  zark::test::ArchiveWriter writer;
  writer.AddFile("Movie/clip.mp4", bytes);
  data_.Write("Data.zark", writer.Build());
  zark::test::ScopedCurrentDir here(data_.Path());
  (void)SetUseArchive(1);
  (void)SetArchiveExtension("zark");
  (void)SetArchiveKeyText(std::nullopt);
  gGameDataPath = "Data/";
  Show(1, "Movie/clip.mp4", 0, 0);
  const Picture* p = Find(1);
  EXPECT_EQ(p->erased, 0);
  EXPECT_EQ(p->isMovie, 1);
  EXPECT_EQ(p->movieLoops, 0);
  clock_.Advance(45000);
  UpdateMovies();
  EXPECT_TRUE(Near(PixelColour(p->image, 32, 24), 0x00FF00));
  gPictureList.Reset(true);
  // The archive settings are global, so they are ended and undone here.
  EndArchiveLayer();
  (void)SetUseArchive(0);
  (void)SetArchiveExtension("");
}

TEST(PictureMovieVolumeTest, TheCurveStaysWithinItsRange) {
  struct Case {
    int percent;
    int master;
    int volume;
  };
  for (const Case c :
       {Case{100, 100, 10000}, Case{0, 100, 0}, Case{50, 100, 8750}, Case{100, 50, 8750},
        Case{200, 100, 10000}, Case{100000, 100000, 10000}, Case{-100000, 100000, 0}}) {
    // 100 of 100 gives the top value of 10000, and 0 gives 0. 50 with master 100 and 100 with
    // master 50 both give 8750. Out-of-range inputs are held to 0 and 10000.
    EXPECT_EQ(MovieVolumeCurve(c.percent, c.master), c.volume) << c.percent << " " << c.master;
  }
}

}  // namespace
