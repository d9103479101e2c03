#include "shell/debug_data_screen.h"

#include <cstdint>
#include <string>

#include "catalogue/message_catalogue.h"
#include "interpreter/event_interpreter.h"
#include "pictures/picture_list.h"
#include "platform/draw_state.h"
#include "platform/graphs.h"
#include "platform/shapes.h"
#include "platform/text_drawing.h"
#include "shell/common/game_setup.h"
#include "shell/common/string_utils.h"
#include "shell/error_box.h"
#include "world/map_state.h"

namespace {

constexpr int kRowHeight = 12;
constexpr int kChainX = 120;

std::uint32_t White() { return MakeColorValue(255, 255, 255); }
std::uint32_t Heading() { return MakeColorValue(255, 120, 120); }

void Shade(int top, int alpha) {
  (void)SetBlendModeForDrawing(1, alpha);
  (void)DrawRectangleShape(0, top, gScreenWidth, gScreenHeight, MakeColorValue(0, 0, 0), 1);
  (void)SetBlendModeForDrawing(0, 255);
}

// "<Ev.. ｺﾓﾝ.. n行>" of one interpreter of the running chain.
std::string ChainEntry(const EventInterpreter& interpreter, bool hasChild) {
  const bool mapEvent = interpreter.mapEventId != -1;
  const bool common = interpreter.commonEventId != -1;
  return FormatText(
      TranslateTextUtf8(u"<%s%s%s%s %d行>"),
      {mapEvent ? "Ev" : "", mapEvent ? IntToText(interpreter.mapEventId) : "",
       common ? TranslateTextUtf8(u" ｺﾓﾝ") : "", common ? IntToText(interpreter.commonEventId) : "",
       interpreter.pc - (hasChild ? 1 : 0)});
}

}  // namespace

void DrawDebugDataScreen() {
  SelectDebugFont();
  (void)SetDrawBrightnessRgb(255, 255, 255);
  Shade(0, 180);

  // The picture image cache, the sound manager's sounds, the parallel common
  // events and the graphic cache's names hold nothing yet; their counts and
  // lists show empty.
  (void)DrawFormattedText(0, 0, White(),
                          TranslateTextUtf8(u"[デバッグデータ]　　[ピクチャ %d(画像数%d)] ｽﾌﾟﾗｲﾄ数 "
                                            u"%d / [音声数 %d]/ 現在マップ %d"),
                          {gPictureList.count, 0, CountGraphHandles(), 0, gMapState.mapId});

  int y = 22;
  (void)DrawFormattedText(0, y, Heading(), TranslateTextUtf8(u"[実行中並列コモン]"));

  y += 15;
  (void)DrawFormattedText(0, y, Heading(), TranslateTextUtf8(u"[実行中イベント]"));
  // The main interpreter runs no child yet: its chain is itself while it runs.
  if (gMainInterpreter.pc >= 0) {
    (void)DrawFormattedText(kChainX, y, White(), "%s", {ChainEntry(gMainInterpreter, false)});
  }

  y += 22;
  (void)DrawFormattedText(0, y, Heading(), TranslateTextUtf8(u"[読込ピクチャ]"));
  y += kRowHeight;
  (void)DrawFormattedText(0, y, Heading(), TranslateTextUtf8(u"[読込サウンド]"));
  (void)DrawFormattedText(320, 62, Heading(), TranslateTextUtf8(u"[読込スプライト]"));

  Shade(300, 120);
}
