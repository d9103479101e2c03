// The distant view and the fog: settings, speeds, parallax, the wrapped
// drawing of a screen-sized image, and the reports.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/drawing/shapes.h"
#include "tests/world/draw_fixture.h"
#include "world/map_drawing.h"

namespace zark::test {
namespace {

// Every pixel of the test image tells its position.
std::uint32_t Position(int x, int y) {
  // Packs the low eight bits of x into bits 16 to 23 and those of y into bits 8 to 15, with x >> 8
  // and y >> 8 in the low byte, so each pixel of a 640 by 480 image differs: (300, 20) gives
  // 0x2C1410.
  return static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x >> 8) << 4 | y >> 8));
}

class ScrollLayerTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    MakeMap(20, 15);
    ASSERT_TRUE(WritePng(DataFile("Picture/view.png"), 640, 480, Position));
  }
  // The panorama from a file setting, as the system strings give it.
  static void ByFile(PanoramaLayer& layer, const std::string& setting) {
    gGameSystem.PanoramaFile = setting;
    // Raising the changed flag makes the next Draw read the setting again and reload the image;
    // the first test expects Draw to lower it.
    gAppState.panoramaChanged = 1;
    layer.Draw();
  }
};

TEST_F(ScrollLayerTest, AFourLineSettingGivesNameSpeedsAndParallax) {
  PanoramaLayer layer;
  // The lines are name, x speed, y speed and parallax; the test expects only the name to stay in
  // PanoramaFile and 5000 to come back as 999.
  ByFile(layer, "Picture/view.png\r\n3\r\n-4\r\n5000");
  EXPECT_EQ(gGameSystem.PanoramaFile, "Picture/view.png");
  EXPECT_EQ(gGameSystem.PanoramaSpeedX, 3);
  EXPECT_EQ(gGameSystem.PanoramaSpeedY, -4);
  EXPECT_EQ(gGameSystem.PanoramaParallax, 999);
  EXPECT_EQ(gGameSystem.PanoramaNumber, -2);
  EXPECT_EQ(layer.Number, -2);
  EXPECT_EQ(gAppState.panoramaChanged, 0);
  EXPECT_EQ(layer.Width, 640);
  EXPECT_TRUE(gDrawReports.empty());
}

TEST_F(ScrollLayerTest, SpeedsScaleWithTheFramePeriodAndParallaxFollowsTheMap) {
  struct Case {
    // DrawX counts eighths of a pixel, so one image width is 8 * 640: speed 8 over period 2 gives
    // 16, parallax 2 against scrollX 40 lands 40 below the wrap, and speed -3 over period 2 wraps
    // to 8 * 640 - 6.
    int period, speed, parallax, scrollPixels, expectedX;  // DrawX after one frame
  };
  const Case cases[] = {{1, 8, 0, 0, 8},
                        {2, 8, 0, 0, 16},
                        {1, 0, 2, 10, 8 * 640 - 40},
                        {1, 0, 0, 10, 0},
                        {2, -3, 0, 0, 8 * 640 - 6}};
  for (const Case& c : cases) {
    gFramePeriod = c.period;
    PanoramaLayer layer;
    ByFile(layer, "Picture/view.png");
    gGameSystem.PanoramaSpeedX = c.speed;
    gGameSystem.PanoramaParallax = c.parallax;
    gMapState.scrollX = c.scrollPixels * 4;
    layer.UpdateScroll();
    EXPECT_EQ(layer.DrawX, c.expectedX) << c.period << " " << c.speed << " " << c.parallax;
  }
}

TEST_F(ScrollLayerTest, FarNegativeOffsetsStayInsideTheImage) {
  PanoramaLayer layer;
  ByFile(layer, "Picture/view.png");
  // Speeds and scroll far past one image, one near the int limit, must still leave both offsets
  // inside one image every frame.
  gGameSystem.PanoramaSpeedX = -3 * 8 * 640;
  gGameSystem.PanoramaSpeedY = 2'000'000'000;
  gGameSystem.PanoramaParallax = 1;
  gMapState.scrollX = 4 * 5000;
  for (int frame = 0; frame < 50; ++frame) {
    layer.UpdateScroll();
    EXPECT_GE(layer.DrawX, 0);
    EXPECT_LT(layer.DrawX, 8 * 640);
    EXPECT_GE(layer.DrawY, 0);
    EXPECT_LT(layer.DrawY, 8 * 480);
  }
}

TEST_F(ScrollLayerTest, AScreenSizedImageWrapsWithoutGapsAtEveryOffset) {
  PanoramaLayer layer;
  ByFile(layer, "Picture/view.png");
  for (int dx = 0; dx < 640; dx += 37) {
    // Taking dy as 7 times dx, mod 480, puts the seam at many column and row pairs.
    const int dy = (dx * 7) % 480;
    layer.DrawX = dx * 8;
    layer.DrawY = dy * 8;
    (void)EraseWholeDrawTarget();
    layer.Draw();
    for (int y = 0; y < 480; y += 29) {
      // At dx 37, screen column 36 shows image column 639 and column 37 shows column 0.
      for (int x : {0, dx == 0 ? 0 : dx - 1, dx, 639}) {
        ASSERT_EQ(Pixel(x, y), Position((x - dx + 640) % 640, (y - dy + 480) % 480))
            << dx << "," << dy << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(ScrollLayerTest, ZoomedDrawingStretchesThePartsAboutTheCentre) {
  PanoramaLayer layer;
  ByFile(layer, "Picture/view.png");
  gMapState.zoomPercent = 200;
  gMapState.zoomX = 0;
  gMapState.zoomY = 0;
  layer.DrawX = 100 * 8 + 5;  // more than half a pixel: rounded only below one pixel
  layer.DrawY = 6;            // half a pixel or more: one pixel
  (void)EraseWholeDrawTarget();
  layer.Draw();
  // The image's origin sits at (100, 1), twice as large.
  EXPECT_EQ(Pixel(200 + 2 * 10, 2 + 2 * 20), Position(10, 20));
  // Screen x 60 is unzoomed x 30, which lies 70 before the origin at 100, so it shows image column
  // 570.
  EXPECT_EQ(Pixel(2 * 30, 2 + 2 * 40), Position(640 - 100 + 30, 40));
}

TEST_F(ScrollLayerTest, FogBlendsByItsKindAndOpacity) {
  ASSERT_TRUE(WriteSolidPng(DataFile("Picture/fog.png"), 640, 480, 0x808080));
  struct Case {
    int kind, opacity;
    std::uint32_t expected;  // over 0x404040
  };
  // At full opacity the fog replaces 0x404040 and at 128 lands halfway; kind 1 matches adding the
  // channels and kind 2 subtracting them with a floor at zero.
  for (const Case& c :
       {Case{0, 255, 0x808080}, {0, 128, 0x606060}, {1, 255, 0xC0C0C0}, {2, 255, 0x000000}}) {
    FogLayer fog;
    gGameSystem.FogFile = "Picture/fog.png";
    gGameSystem.FogBlendKind = c.kind;
    gGameSystem.FogOpacity = c.opacity;
    gAppState.fogChanged = 1;
    (void)SetBlendModeForDrawing(0, 255);
    (void)DrawRectangleShape(0, 0, 640, 480, 0x404040, 1);
    fog.Draw();
    EXPECT_EQ(Pixel(100, 100), c.expected) << c.kind << " " << c.opacity;
  }
}

TEST_F(ScrollLayerTest, MissingAndSmallImagesAreReported) {
  ASSERT_TRUE(WriteSolidPng(DataFile("Picture/small.png"), 100, 100, 0x808080));
  PanoramaLayer layer;
  ByFile(layer, "Picture/small.png");
  ASSERT_EQ(gDrawReports.size(), 1u);
  EXPECT_NE(gDrawReports[0].find("100"), std::string::npos);
  // The 100 by 100 image gets a report naming its size yet is still loaded.
  EXPECT_EQ(layer.Image >= 0, true);  // used all the same
  gDrawReports.clear();
  ByFile(layer, "Picture/gone.png");
  EXPECT_EQ(layer.Image, -1);
  EXPECT_FALSE(gDrawReports.empty());
  // A fresh fog forgets the parallax it had.
  gGameSystem.FogParallax = 4;
  FogLayer fog;
  EXPECT_EQ(gGameSystem.FogParallax, 0);
}

}  // namespace
}  // namespace zark::test
