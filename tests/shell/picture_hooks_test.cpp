// The pictures read the map scroll, the map id and the running event through
// the hooks the shell installs, and "\pic[" reads the picture list.
#include <gtest/gtest.h>

#include "interpreter/event_interpreter.h"
#include "interpreter/value_sources.h"
#include "pictures/picture_queries.h"
#include "presentation/text_compiler.h"
#include "shell/picture_hooks.h"
#include "tests/pictures/picture_fixture.h"
#include "world/map_state.h"

namespace zark::test {
namespace {

class PictureHooksTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    savedMap_ = gMapState;
    InstallPictureHooks();
  }
  void TearDown() override {
    gMapState = savedMap_;
    gRunningMapEventId = gRunningCommonEventId = gRunningLine = -1;
    ClearTextCompilerServices();
    gValueSourceAccess = LeastValueSourceAccess();
    PictureTest::TearDown();
  }
  MapState savedMap_;
};

TEST_F(PictureHooksTest, AScrollFollowingPictureKeepsItsMapPlaceWhileTheMapScrolls) {
  Image("a.png", 8, 8, 0xFF0000);
  gMapState.scrollX = 400;  // 100 pixels
  gMapState.scrollY = 80;   // 20 pixels
  gMapState.mapId = 6;
  gRunningMapEventId = 2;
  gRunningLine = 9;
  Show(1, "a.png", 10, 4, 1, 1, 0, 0x100);
  EXPECT_EQ(Find(1)->x, 110.0);
  EXPECT_EQ(Find(1)->shownMapId, 6);
  EXPECT_EQ(Find(1)->shownMapEventId, 2);
  EXPECT_EQ(Find(1)->shownLine, 9);
  EXPECT_EQ(ReadPictureState(1, 0), 10);
  EXPECT_EQ(ReadPictureState(1, 1), 4);
  // The map scrolls 30 pixels further right: the picture stays on its map
  // place and so shows 30 pixels further left.
  gMapState.scrollX = 520;
  EXPECT_EQ(ReadPictureState(1, 0), -20);
  DrawPicture(*Find(1), false);
  EXPECT_EQ(Find(1)->drawnLeft, -20.0);
}

TEST_F(PictureHooksTest, TheTextCompilerReadsPictureTextsByNumber) {
  Image("a.png", 8, 8, 0xFF0000);
  Show(3, "a.png", 0, 0);
  const std::string text =
      CompileMessageText(-1, -1, -1, 0, 0, nullptr, nullptr, 0, "[\\pic[3]][\\pic[4]]");
  EXPECT_EQ(text, "[a.png][<<NotFound>>]");
}

TEST_F(PictureHooksTest, TheSetVariableCommandReadsPictureStates) {
  Image("a.png", 8, 8, 0xFF0000);
  Show(3, "a.png", 5, 0);
  EXPECT_EQ(gValueSourceAccess.pictureState(3, 0), 5);
  EXPECT_EQ(gValueSourceAccess.pictureState(3, 2), 8);
  EXPECT_EQ(gValueSourceAccess.pictureState(4, 9), 0);
  EXPECT_EQ(gValueSourceAccess.pictureState(4, 0), -1);
}

}  // namespace
}  // namespace zark::test
