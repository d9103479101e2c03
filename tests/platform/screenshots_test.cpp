// Screenshots written as PNG and JPEG read back as what was on screen.
#include "platform/images/screenshots.h"

#include <filesystem>
#include <functional>
#include <iterator>
#include <utility>

#include "platform/drawing/draw_graph.h"
#include "tests/platform/draw_test_support.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

using Screenshots = DrawTest;

// Loads the written file as a graph, copies its pixels out and releases the graph, so repeated
// loads hold no handle.
Pixels LoadBack(const std::string& path) {
  const int g = LoadGraphFromFile(path);
  Pixels p = ReadPixels(g);
  ReleaseLibraryHandle(g, 0);
  return p;
}

TEST_F(Screenshots, BackScreenPngReadsBackEqual) {
  TempDir dir;
  PixelSpan screen;
  ASSERT_TRUE(GetGraphPixels(kBackScreen, &screen));
  // An 8x8 pattern with a distinct colour per pixel means any moved or dropped pixel shows in the
  // round trip.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x)
      screen.Row(y)[x] = 0xFF000000u | (x * 31 << 16) | (y * 29 << 8) | (x ^ y);
  }
  const std::string path = dir.Text() + "frame-3.png";
  ASSERT_EQ(SaveBackScreenAsPng(path), 0);
  // PNG is lossless, so the file must read back equal to the back screen.
  EXPECT_EQ(LoadBack(path), ReadPixels(kBackScreen));
  // A folder that does not exist makes the save fail with -1.
  EXPECT_EQ(SaveBackScreenAsPng(dir.Text() + "no/such/folder/x.png"), -1);
}

TEST_F(Screenshots, GraphAreaPngIsTheAreaWithoutAlpha) {
  TempDir dir;
  // This 3x2 graph has varying alpha bytes, which the saved PNG must drop.
  const int g = MakeGraph(
      3, 2, {0x10000001u, 0x20000002u, 0x30000003u, 0x40000004u, 0x50000005u, 0x60000006u});
  const std::string path = dir.Text() + "area.png";
  // The area spans x 1 up to 3 (exclusive) on both rows. That yields source pixels 2, 3, 5 and 6
  // with alpha forced to 0xFF.
  ASSERT_EQ(SaveGraphAreaAsPng(g, 1, 0, 3, 2, path, 6), 0);
  EXPECT_EQ(LoadBack(path), (Pixels{0xFF000002u, 0xFF000003u, 0xFF000005u, 0xFF000006u}));
  EXPECT_EQ(SaveGraphAreaAsPng(g, 0, 0, 4, 2, path, 6), -1);  // beyond the graph
  EXPECT_EQ(SaveGraphAreaAsPng(g, 2, 0, 2, 2, path, 6), -1);  // empty
  // -1 is no graph handle, so the save is refused.
  EXPECT_EQ(SaveGraphAreaAsPng(-1, 0, 0, 1, 1, path, 6), -1);
  EXPECT_EQ(SaveGraphAreaAsPng(g, 0, 0, 1, 1, dir.Text() + "missing/area.png", 6), -1);
}

TEST_F(Screenshots, JpegOfTheDrawTarget) {
  TempDir dir;
  SetUpBackScreen(16, 16);
  FillBackScreen(0xFF3080C0u);
  const std::string path = dir.Text() + "shot.jpg";
  ASSERT_EQ(SaveScreenAreaAsJpeg(0, 0, 16, 16, path, 95, 1), 0);
  const Pixels p = LoadBack(path);
  ASSERT_EQ(p.size(), 256u);
  // JPEG is lossy, so each channel is compared within 3 of the filled colour.
  EXPECT_NEAR(static_cast<int>((p[0] >> 16) & 0xFF), 0x30, 3);
  EXPECT_NEAR(static_cast<int>((p[0] >> 8) & 0xFF), 0x80, 3);
  EXPECT_NEAR(static_cast<int>(p[0] & 0xFF), 0xC0, 3);
  // A width of 17 runs past the 16-pixel screen and is refused.
  EXPECT_EQ(SaveScreenAreaAsJpeg(0, 0, 17, 16, path, 85, 1), -1);
  EXPECT_EQ(SaveScreenAreaAsJpeg(0, 0, 16, 16, dir.Text() + "none/shot.jpg", 85, 1), -1);
}

// A shot that cannot be written whole (a full disk) or over a read-only file
// leaves the old file as it was and nothing beside it.
TEST_F(Screenshots, AShotNotWrittenWholeLeavesTheOldFile) {
  namespace fs = std::filesystem;
  SetUpBackScreen(256, 256);
  PixelSpan screen;
  ASSERT_TRUE(GetGraphPixels(kBackScreen, &screen));
  // This linear congruential sequence fills 256x256 with noise that compresses poorly, so each
  // file far exceeds the 4096-byte limit below.
  std::uint32_t noise = 12345;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x)
      screen.Row(y)[x] = 0xFF000000u | (noise = noise * 1103515245u + 12345u) >> 8;
  }
  const auto png = [](const std::string& path) { return SaveBackScreenAsPng(path); };
  const auto jpeg = [](const std::string& path) {
    return SaveScreenAreaAsJpeg(0, 0, 256, 256, path, 95, 1);
  };
  for (const bool readOnly : {false, true}) {
    for (const auto& [name, write] :
         {std::pair<std::string, std::function<int(const std::string&)>>{"shot.png", png},
          {"shot.jpg", jpeg}}) {
      SCOPED_TRACE(name + (readOnly ? " read-only" : " cut short"));
      TempDir dir;
      dir.Write(name, "OLD");
      // In the read-only case the old file cannot be overwritten.
      if (readOnly) fs::permissions(dir.Path() / name, fs::perms::owner_read);
      {
        // The limit holds only inside this block. RLIM_INFINITY leaves the read-only case
        // unlimited, so there only the permission makes the write fail.
        ScopedFileSizeLimit limit(readOnly ? RLIM_INFINITY : 4096);
        EXPECT_EQ(write(dir.Text() + name), -1);
      }
      // The old contents survive and the folder holds exactly one entry, so no partial or side
      // file was left behind.
      EXPECT_EQ(dir.Read(name), "OLD");
      EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator{}), 1);
    }
  }
}

}  // namespace
}  // namespace zark::test
