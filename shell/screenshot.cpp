/*
 * Saves the back screen as a PNG named after the local time, then draws a notice over the game and
 * waits in its own polling loop. SaveBackScreen copies the draw target into a temporary graph and
 * saves that; DrawNotice draws a translucent band with two centred lines and presents it. The wait
 * ends on a closed window, on F11 or F12 (handed to the function-key handler), or on a confirming
 * key or click.
 */
#include "shell/screenshot.h"

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/images/graphs.h"
#include "platform/images/screenshots.h"
#include "platform/text/fonts.h"
#include "platform/text/format.h"
#include "platform/text/text_drawing.h"
#include "platform/window/messages.h"
#include "platform/window/present.h"
#include "platform/window/window.h"
#include "shell/function_keys.h"
#include "shell/run_control.h"

namespace {

constexpr int kPngCompression = 6;
constexpr int kNoticeFontSize = 12;
constexpr int kPollMilliseconds = 16;

// True when the file was written.
bool SaveBackScreen(const std::string& name) {
  // A drawable graph the size of the back screen; if it cannot be created, the save is reported as
  // failed.
  const int graph = CreateDrawableGraph(gScreenWidth, gScreenHeight, 0);
  if (graph < 0) return false;
  bool saved = false;
  if (CopyDrawTargetToGraph(0, 0, gScreenWidth, gScreenHeight, graph) == 0) {
    saved =
        SaveGraphAreaAsPng(graph, 0, 0, gScreenWidth, gScreenHeight, name, kPngCompression) == 0;
  }
  (void)ReleaseLibraryHandle(graph);
  return saved;
}

void DrawNotice(const std::string& name, bool saved) {
  const int font = CreateFontToHandle("", kNoticeFontSize, -1, -1, -1, -1, 0);
  // A failed save must not claim success; the rest of the notice is the same.
  const std::string line1 = saved ? TranslateTextUtf8(u"スクリーンショットを撮影しました")
                                  : TranslateTextUtf8(u"スクリーンショットの保存に失敗しました.");
  // The logical screen size: positions are computed in it and then multiplied back by the scale.
  const int h = gScreenHeight / gWindowScale;
  const int w = gScreenWidth / gWindowScale;
  const int s = gWindowScale;
  (void)SetBlendModeForDrawing(1, 180);
  (void)DrawRectangleShape(0, static_cast<int>(h * 0.4 * s), w * s, static_cast<int>(h * 0.6 * s),
                           MakeColorValue(0, 0, 90), 1);
  (void)SetBlendModeForDrawing(0, 255);
  int offset = 0;
  // With 16-pixel tiles the text rises by 10 pixels at scale 1 and 20 at scale 2; other sizes and
  // scales keep offset 0.
  if (gTileSize == 16 && s == 1) offset = -10;
  if (gTileSize == 16 && s == 2) offset = -20;
  const std::uint32_t white = MakeColorValue(255, 255, 255);
  // Widths are measured with the same font, so each line can be centred by subtracting half its
  // width from the screen's middle.
  const int width1 = GetTextWidthWithFont(line1, static_cast<int>(line1.size()), font);
  const int width2 = GetTextWidthWithFont(name, static_cast<int>(name.size()), font);
  (void)DrawTextWithFont(w / 2 * s - width1 / 2, offset + static_cast<int>(h / 2.1) * s, line1,
                         white, font);
  (void)DrawTextWithFont(w / 2 * s - width2 / 2, offset + static_cast<int>(h / 1.9) * s, name,
                         white, font);
  (void)DeleteFontHandle(font);
  (void)PresentScreen();
}

}  // namespace

std::string ScreenshotFileName(const LocalTime& time) {
  return FormatText("ScreenShot_%d_%02d%02d_%02d_%02d_%02d.png",
                    {time.year, time.month, time.day, time.hour, time.minute, time.second});
}

void TakeScreenshot() {
  SetWindowTitle(TranslateTextUtf8(u"スクリーンショット撮影中です、しばらくお待ち下さい"));
  const std::string name = ScreenshotFileName(GetLocalTime());
  const bool saved = SaveBackScreen(name);
  DrawNotice(name, saved);
  for (;;) {
    if (WaitingWindowClosed()) {
      // A closed window sets the step count to its limit and ends the game with scene -1.
      gCommandStepCount = kCommandStepLimit;
      gSceneNumber = -1;
      return;
    }
    PollInputInWait(gInput);
    if (gInput.f12Held != 0 || gInput.f11Held != 0) {
      (void)HandleFunctionKeys();
      return;
    }
    if (gInput.decidePressed != 0 || gInput.escPressed != 0 || gInput.mouseLeftPressed != 0 ||
        gInput.mouseRightPressed != 0) {
      // The notice was drawn over the caption's area of concern, so the mode is set for the
      // caption to be rebuilt, -11 in any test play (not only mode 1) and -10 otherwise.
      gTitleInfoMode = gTestPlay != 0 ? -11 : -10;
      return;
    }
    // A notice nobody answers counts towards a headless run's frame limit;
    // without pacing (a test hook) the polls follow each other at once.
    NoteWaitingFrame();
    if (!PacingOff()) WaitMilliseconds(kPollMilliseconds);
  }
}
