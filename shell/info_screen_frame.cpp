#include "shell/info_screen_frame.h"

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/images/graphs.h"
#include "platform/text/fonts.h"
#include "platform/window/messages.h"
#include "platform/window/present.h"
#include "presentation/game_system_state.h"
#include "shell/error_box.h"
#include "shell/run_control.h"

namespace {
constexpr int kShadeAlpha = 190;
constexpr int kPollMilliseconds = 16;
}  // namespace

InfoScreenFrame::InfoScreenFrame() {
  (void)SetDrawBrightnessRgb(255, 255, 255);
  graph_ = CreateDrawableGraph(gScreenWidth, gScreenHeight, 0);
  if (graph_ >= 0) (void)CopyDrawTargetToGraph(0, 0, gScreenWidth, gScreenHeight, graph_);
  SelectDebugFont();
}

// The graph is released also after a close: nothing else would release it
// before shutdown.
InfoScreenFrame::~InfoScreenFrame() {
  if (graph_ >= 0) (void)ReleaseLibraryHandle(graph_);
  if (!closed_) (void)SetDefaultFontSize(gGameSystem.BaseFontSize);
}

void InfoScreenFrame::DrawCaptured() const {
  (void)SetBlendModeForDrawing(0, 255);
  if (graph_ >= 0) (void)DrawGraphAt(0, 0, graph_, 0);
}

void InfoScreenFrame::DrawShade() {
  (void)SetBlendModeForDrawing(1, kShadeAlpha);
  (void)DrawRectangleShape(0, 0, gScreenWidth, gScreenHeight, MakeColorValue(0, 0, 0), 1);
  (void)SetBlendModeForDrawing(0, 255);
}

void InfoScreenFrame::ShowPage() { (void)PresentScreen(); }

bool InfoScreenFrame::Poll() {
  ForwardStopRequests();
  InjectScriptedWaitInput();
  if (ProcessWindowMessages() != 0) {
    closed_ = true;
    gSceneNumber = -1;
    return false;
  }
  PollInputInWait(gInput);
  return true;
}

void InfoScreenFrame::Wait() {
  // A screen nobody closes counts towards a headless run's frame limit;
  // without pacing (a test hook) the polls follow each other at once.
  NoteWaitingFrame();
  if (!PacingOff()) WaitMilliseconds(kPollMilliseconds);
}

std::uint32_t InfoTextColour() { return MakeColorValue(255, 255, 255); }
std::uint32_t InfoHeadingColour() { return MakeColorValue(255, 255, 111); }
