// Movies as graphs of their current frame: made at test time in the four
// formats, played under a ManualClock and read back pixel by pixel.
#include "platform/movies/movies.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/images/graphs.h"
#include "platform/system/clock.h"
#include "tests/platform/movie_writer.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace {

using zark::test::PixelColour;
using zark::test::TempDir;
using zark::test::TestMovie;

// Colours as 0xRRGGBB, the form in which the writer fills frame i with colour i and PixelColour
// reads a pixel back.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// 8 frames of 40 ms.
const TestMovie kMovie{64, 48, 25, {kRed, kGreen, kBlue, kWhite, kBlack, kRed, kGreen, kBlue}};

// Compares only the low three bytes, each within 24 levels. For example, 0xF01008 is near kRed,
// since it is off by 15, 16 and 8.
bool Near(std::uint32_t got, std::uint32_t want) {
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>((got >> shift) & 0xFF);
    const int b = static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(a - b) > 24) return false;
  }
  return true;
}

class MovieTest : public zark::test::PlatformTest,
                  public ::testing::WithParamInterface<const char*> {
 protected:
  // With the manual clock installed, movie time moves only when Step advances it.
  void SetUp() override {
    PlatformTest::SetUp();
    SetPlatformClock(&clock_);
  }
  // Drops this run's movie before the fixture shuts the platform down, so each format starts with
  // no graphs left over.
  void TearDown() override {
    (void)DeleteAllGraphs();
    PlatformTest::TearDown();
  }
  // The movie of the parameter's format, or -1 with the test skipped.
  int Open() {
    const std::filesystem::path path = dir_.Path() / (std::string("clip") + GetParam());
    if (!zark::test::WriteTestMovie(path, kMovie)) return -1;
    return LoadGraphFromFile(path.string());
  }
  // Pixel (32, 24) lies in the 64 x 48 frame's middle rows 16 to 31, which FillFrame leaves one
  // colour; the rows above and below are noise.
  std::uint32_t Frame(int graph) { return PixelColour(graph, 32, 24); }
  void Step(int milliseconds) {
    // The clock counts microseconds, so 85 ms becomes 85000.
    clock_.Advance(milliseconds * 1000LL);
    UpdateMovies();
  }

  ManualClock clock_;
  TempDir dir_;
};

TEST_P(MovieTest, PlaysPausesSeeksAndEnds) {
  const int movie = Open();
  if (movie == -1 && std::string(GetParam()) == ".ogv") GTEST_SKIP() << "no Theora encoder";
  ASSERT_NE(movie, -1);
  int w = 0;
  int h = 0;
  ASSERT_EQ(QueryGraphSize(movie, &w, &h), 0);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  EXPECT_TRUE(Near(Frame(movie), kRed)) << std::hex << Frame(movie);
  // One frame at 25 per second is 40000 microseconds.
  EXPECT_EQ(GetMovieFrameTime(movie), 40000);
  EXPECT_EQ(GetMovieTotalFrames(movie), 8);
  EXPECT_EQ(GetMoviePlayState(movie), 0);

  ASSERT_EQ(StartMovie(movie), 0);
  EXPECT_EQ(GetMoviePlayState(movie), 1);
  // 85 ms falls in 80 to 120 ms, which is frame 2, blue.
  Step(85);  // frame 2
  EXPECT_TRUE(Near(Frame(movie), kBlue)) << std::hex << Frame(movie);
  EXPECT_EQ(GetMovieTime(movie), 85);

  ASSERT_EQ(PauseMovie(movie), 0);
  Step(100);
  EXPECT_EQ(GetMovieTime(movie), 85);
  EXPECT_TRUE(Near(Frame(movie), kBlue));

  // 170 / 40 = 4.25, so frame 4, black, shows even while paused.
  ASSERT_EQ(SetMoviePosition(movie, 170), 0);  // frame 4
  EXPECT_TRUE(Near(Frame(movie), kBlack)) << std::hex << Frame(movie);
  ASSERT_EQ(SetMoviePosition(movie, 45), 0);  // back to frame 1
  EXPECT_TRUE(Near(Frame(movie), kGreen)) << std::hex << Frame(movie);

  ASSERT_EQ(SetMoviePlaySpeed(movie, 2.0), 0);
  ASSERT_EQ(StartMovie(movie), 0);
  // At speed 2, 40 ms of clock moves the movie 80 ms, from 45 to 125, which is frame 3, white.
  Step(40);  // 45 + 80
  EXPECT_EQ(GetMovieTime(movie), 125);
  EXPECT_TRUE(Near(Frame(movie), kWhite)) << std::hex << Frame(movie);

  // 125 + 400 runs past the 8 x 40 = 320 ms length. The time stops at 320, the last frame stays
  // shown, and the state drops to 0.
  Step(200);
  EXPECT_EQ(GetMoviePlayState(movie), 0);
  EXPECT_EQ(GetMovieTime(movie), 320);
  EXPECT_TRUE(Near(Frame(movie), kBlue)) << std::hex << Frame(movie);
  // Played again from the start.
  ASSERT_EQ(SetMoviePosition(movie, 0), 0);
  ASSERT_EQ(StartMovie(movie), 0);
  EXPECT_TRUE(Near(Frame(movie), kRed));
  Step(20);
  EXPECT_EQ(GetMoviePlayState(movie), 1);

  const int movies = CountMovies();
  // Once released, the handle is no movie, so StartMovie fails with -1.
  EXPECT_EQ(ReleaseLibraryHandle(movie), 0);
  EXPECT_EQ(CountMovies(), movies - 1);
  EXPECT_EQ(StartMovie(movie), -1);
}

// `info.param + 1` skips the dot, naming the cases mpg, avi, mp4 and ogv.
INSTANTIATE_TEST_SUITE_P(Formats, MovieTest, ::testing::Values(".mpg", ".avi", ".mp4", ".ogv"),
                         [](const auto& info) { return std::string(info.param + 1); });

class MovieFailureTest : public zark::test::PlatformTest {};

TEST_F(MovieFailureTest, ImagesAndDamagedFilesAreNoMovies) {
  // A plain drawable graph gives -1 from every movie call.
  const int image = CreateDrawableGraph(4, 4, 0);
  EXPECT_EQ(StartMovie(image), -1);
  EXPECT_EQ(GetMoviePlayState(image), -1);
  EXPECT_EQ(SetMoviePosition(image, 0), -1);
  TempDir dir;
  dir.Write("junk.mp4", "not a movie at all");
  EXPECT_EQ(LoadGraphFromFile(dir.Text() + "junk.mp4"), -1);
  EXPECT_EQ(LoadGraphFromFile(dir.Text() + "missing.avi"), -1);
  // A cut-off file keeps what it could decode or fails; it never crashes.
  const std::string whole = zark::test::EncodeTestMovie(".avi", kMovie);
  ASSERT_FALSE(whole.empty());
  dir.Write("cut.avi", whole.substr(0, whole.size() / 2));
  const int cut = LoadGraphFromFile(dir.Text() + "cut.avi");
  ManualClock clock;
  SetPlatformClock(&clock);
  if (cut != -1) {
    EXPECT_EQ(StartMovie(cut), 0);
    // One second is far past the 320 ms clip, so a movie loaded from the half file must have
    // ended.
    clock.Advance(1000000);
    UpdateMovies();
    EXPECT_EQ(GetMoviePlayState(cut), 0);
  }
  // The drawable image, plus the cut movie when it loaded.
  EXPECT_EQ(CountGraphHandles(), cut != -1 ? 2 : 1);
  (void)DeleteAllGraphs();
  // Deleting all graphs also ends every movie they held.
  EXPECT_EQ(CountMovies(), 0);
}

}  // namespace
