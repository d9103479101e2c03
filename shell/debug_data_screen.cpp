/*
 * Draws the test-play debug overlay in one pass over the finished frame. It picks the debug font,
 * shades the whole screen and writes the headline. Sections are then stacked downward from y 22 by
 * one running y cursor: the parallel common events, the running event chain, the loaded picture
 * files and the loaded sounds. The sprite names form a second column at x 320, and the picture
 * numbers fill a darker band from row 300. The texts come from the debug_data_texts functions.
 */
#include "shell/debug_data_screen.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "pictures/picture_file_cache.h"
#include "pictures/picture_list.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/text/text_drawing.h"
#include "shell/debug_data_texts.h"
#include "shell/error_box.h"
#include "world/map_state.h"

namespace {

constexpr int kRowHeight = 12;
constexpr int kChainX = 120;
constexpr int kColumnStep = 60;

std::uint32_t White() { return MakeColorValue(255, 255, 255); }
std::uint32_t Heading() { return MakeColorValue(255, 120, 120); }

// Darkens everything from `top` to the screen bottom with black in blend mode 1 at the given
// alpha. It then sets blending back to mode 0 at full alpha, so that the text drawn afterwards is
// opaque.
void Shade(int top, int alpha) {
  (void)SetBlendModeForDrawing(1, alpha);
  (void)DrawRectangleShape(0, top, gScreenWidth, gScreenHeight, MakeColorValue(0, 0, 0), 1);
  (void)SetBlendModeForDrawing(0, 255);
}

// Moves y down before each row, so the caller's y ends on the last row drawn; with no rows, y is
// left unchanged.
void DrawRows(int x, int& y, const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    y += kRowHeight;
    (void)DrawFormattedText(x, y, White(), "%s", {row});
  }
}

}  // namespace

void DrawDebugDataScreen() {
  SelectDebugFont();
  (void)SetDrawBrightnessRgb(255, 255, 255);
  Shade(0, 180);
  (void)DrawFormattedText(0, 0, White(), "%s", {DebugDataHeadline()});

  int y = 22;
  (void)DrawFormattedText(0, y, Heading(), TranslateTextUtf8(u"[実行中並列コモン]"));
  int x = kChainX;
  // Each runner with an interpreter shows "id(pc)," and moves x on by 60. Runners without one draw
  // nothing but still go through the wrap check.
  for (const CommonEventRunner& runner : gMapState.parallelCommonEvents) {
    if (runner.interpreter != nullptr) {
      (void)DrawFormattedText(x, y, White(), "%d(%d),",
                              {runner.commonEventId, runner.interpreter->pc});
      x += kColumnStep;
    }
    // Wraps to column 0 on the next row once x passes 50 short of the right edge. At width 640 the
    // first row holds eight entries (x reaches 600), and later rows starting at 0 hold ten.
    if (x > gScreenWidth - 50) {
      x = 0;
      y += kRowHeight;
    }
  }

  y += 15;
  (void)DrawFormattedText(0, y, Heading(), TranslateTextUtf8(u"[実行中イベント]"));
  const std::vector<std::string> chain = RunningChainRows();
  // The first chain row continues on the heading's line at x 120; later rows start one row down at
  // x 10.
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (i > 0) y += kRowHeight;
    (void)DrawFormattedText(i == 0 ? kChainX : 10, y, White(), "%s", {chain[i]});
  }

  y += 22;
  (void)DrawFormattedText(0, y, Heading(), TranslateTextUtf8(u"[読込ピクチャ]"));
  DrawRows(0, y, gPictureFileCache.names);
  // The sound heading sits one row below the last picture name, or below the picture heading when
  // there are none.
  y += kRowHeight;
  (void)DrawFormattedText(0, y, Heading(), TranslateTextUtf8(u"[読込サウンド]"));
  DrawRows(0, y, LoadedSoundNames());

  (void)DrawFormattedText(320, 62, Heading(), TranslateTextUtf8(u"[読込スプライト]"));
  // Starts one row high because DrawRows adds the row height before it draws, so the first sprite
  // lands at y 76.
  int spriteY = 76 - kRowHeight;
  std::vector<std::string> sprites;
  for (const auto& entry : gGraphicIndex) sprites.push_back(entry.first);
  DrawRows(320, spriteY, sprites);

  Shade(300, 120);
  x = 0;
  y = 322;
  for (std::size_t i = 0; i < gPictureList.pictures.size(); ++i) {
    (void)DrawFormattedText(x, y, White(), "%d,", {gPictureList.pictures[i].number});
    x += kColumnStep;
    // The check runs after drawing and fires at i 10, 20 and so on. The first row therefore holds
    // 11 numbers (i 0 to 10) and each later row holds 10.
    if (i != 0 && i % 10 == 0) {
      x = 0;
      y += kRowHeight;
    }
  }
}
