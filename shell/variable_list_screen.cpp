// The variable list of test play (F9).
#include <algorithm>
#include <string>

#include "common/game_setup.h"
#include "common/input_state.h"
#include "interpreter/variable_store.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/text/text_drawing.h"
#include "shell/info_screen_frame.h"
#include "shell/info_screens.h"
#include "shell/variable_list_layout.h"

int gVariableListOffset = 0;

namespace {

constexpr int kHoldPolls = 30;
constexpr int kBarAlpha = 190;

// Waits for decide or a click, or either held past kHoldPolls polls. False
// when the window was closed.
bool WaitForPageTurn(InfoScreenFrame& frame) {
  int held = 0;
  for (;;) {
    if (!frame.Poll()) return false;
    const InputState& in = gInput;
    if (in.decidePressed != 0 || in.mouseLeftPressed != 0) return true;
    if (in.decide != 0 || in.mouseLeft != 0) {
      if (++held > kHoldPolls) return true;
    } else {
      held = 0;
    }
    InfoScreenFrame::Wait();
  }
}

// Shows the laid-out pages one by one; false when the window was closed.
bool ShowVariablePages(InfoScreenFrame& frame, const VariableListLayout& layout) {
  bool first = true;
  for (const VariableListPage& page : layout.pages) {
    // The first page darkens the screen as it stands; the others start again
    // from the captured screen.
    if (!first) frame.DrawCaptured();
    first = false;
    InfoScreenFrame::DrawShade();
    for (const VariableListText& text : page.texts) {
      (void)DrawFormattedText(text.x - gVariableListOffset, text.y,
                              text.heading ? InfoHeadingColour() : InfoTextColour(), "%s",
                              {text.text});
    }
    (void)SetBlendModeForDrawing(1, kBarAlpha);
    DrawInfoScrollBar(page.firstEntry, page.endEntry, layout.totalEntries);
    (void)SetBlendModeForDrawing(0, 255);
    InfoScreenFrame::ShowPage();
    if (!WaitForPageTurn(frame)) return false;
  }
  return true;
}

}  // namespace

void ShowVariableList(bool reset) {
  if (gTestPlay == 0) return;
  if (reset) gVariableListOffset = 0;
  const int pageWidth =
      std::max(kVariableListColumnWidth, ((gScreenWidth / gWindowScale) * gWindowScale + 20) /
                                             kVariableListColumnWidth * kVariableListColumnWidth);
  bool again = false;
  {
    InfoScreenFrame frame;
    const VariableListLayout layout = LayOutVariableList(gVariableStore, pageWidth);
    if (!ShowVariablePages(frame, layout)) return;
    if (gVariableListOffset <= layout.lastEntryX - gScreenHeight) {
      gVariableListOffset = std::min(layout.lastEntryX + 6 * gTileSize * gWindowScale,
                                     pageWidth + gVariableListOffset);
      again = true;
    }
  }
  // Shown again shifted, over the screen as it then stands.
  if (again) ShowVariableList(false);
}

void DrawInfoScrollBar(int first, int end, int total) {
  total = std::max(1, total);
  const int length = gScreenWidth - 10;
  (void)DrawRectangleShape(5, gScreenHeight - 10, gScreenWidth - 5, gScreenHeight,
                           MakeColorValue(225, 225, 255), 0);
  (void)DrawRectangleShape(5 + first * length / total, gScreenHeight - 10, 5 + end * length / total,
                           gScreenHeight, MakeColorValue(125, 125, 255), 1);
}
