// The variable list of test play (F9).
#include <algorithm>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/database.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_store.h"
#include "platform/draw_state.h"
#include "platform/shapes.h"
#include "platform/text_drawing.h"
#include "shell/common/game_setup.h"
#include "shell/common/input_state.h"
#include "shell/info_screen_frame.h"
#include "shell/info_screens.h"

int gVariableListOffset = 0;

namespace {

constexpr int kColumnWidth = 320;
constexpr int kRowHeight = 10;
constexpr int kHoldPolls = 30;
constexpr int kBarAlpha = 190;
constexpr std::size_t kStringBytes = 32;
// System-database types that name the variables.
constexpr int kIntegerNamesType = 14;  // + the group
constexpr int kStringNamesType = 4;
constexpr int kSystemStringNamesType = 5;
constexpr int kSystemValueNamesType = 6;

// The variable store's values as the list reads them. The store is not built
// yet: it has the normal and nine spare integer groups, every integer and
// string reads 0 and empty; the system values come from the interpreter.
constexpr int kIntegerGroups = 10;
int ReadIntegerVariable(int /*group*/, int /*index*/) { return 0; }
std::string ReadStringVariable(int /*index*/) { return {}; }

int NameCount(int type) { return std::max(0, gSystemDatabase.GetDatabaseDataCount(type)); }
std::string Name(int type, int index) {
  return gSystemDatabase.GetDatabaseDataName(type, index, 0);
}

std::string FirstBytes(std::string text) {
  if (text.size() > kStringBytes) text.resize(kStringBytes);
  return text;
}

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

// Draws the list page by page; false when the window was closed.
class VariablePages {
 public:
  VariablePages(InfoScreenFrame& frame, int pageWidth, int total)
      : frame_(frame), pageWidth_(pageWidth), total_(total) {}

  void Header(std::u16string_view key) {
    if (y_ >= gScreenHeight - 8) NextColumn();
    Draw(InfoHeadingColour(), TranslateTextUtf8(key));
  }

  bool Entry(const std::string& text) {
    if (y_ >= gScreenHeight - 28) NextColumn();
    if (x_ >= pageWidth_) {
      if (!EndPage()) return false;
      frame_.DrawCaptured();
      InfoScreenFrame::DrawShade();
      x_ = 0;
      y_ = 0;
      pageFirst_ = drawn_;
    }
    lastEntryX_ = x_;
    Draw(InfoTextColour(), text);
    ++drawn_;
    return true;
  }

  // The page bar, the page shown, the wait for the page turn.
  bool EndPage() {
    (void)SetBlendModeForDrawing(1, kBarAlpha);
    DrawInfoScrollBar(pageFirst_, drawn_, total_);
    (void)SetBlendModeForDrawing(0, 255);
    InfoScreenFrame::ShowPage();
    return WaitForPageTurn(frame_);
  }

  int LastEntryX() const { return lastEntryX_; }

 private:
  void NextColumn() {
    y_ = 0;
    x_ += kColumnWidth;
  }
  void Draw(std::uint32_t colour, const std::string& text) {
    (void)DrawFormattedText(x_ - gVariableListOffset, y_, colour, "%s", {text});
    y_ += kRowHeight;
  }

  InfoScreenFrame& frame_;
  int pageWidth_;
  int total_;
  int x_ = 0;
  int y_ = kRowHeight;
  int drawn_ = 0;
  int pageFirst_ = 0;
  int lastEntryX_ = 0;
};

// Shows the list once; false when the window was closed.
bool ShowVariablePages(InfoScreenFrame& frame, int pageWidth, int& lastEntryX) {
  int total = NameCount(kStringNamesType) + NameCount(kSystemValueNamesType) +
              NameCount(kSystemStringNamesType);
  for (int g = 0; g < kIntegerGroups; ++g) total += NameCount(kIntegerNamesType + g);

  InfoScreenFrame::DrawShade();
  (void)DrawFormattedText(
      0 - gVariableListOffset, 0, InfoTextColour(), TranslateTextUtf8(u"Ev%d CommonEv%d %d行"),
      {gMainInterpreter.mapEventId, gMainInterpreter.commonEventId, gMainInterpreter.pc});

  VariablePages pages(frame, pageWidth, total);
  pages.Header(u"■通常変数-----");
  for (int g = 0; g < kIntegerGroups; ++g) {
    const int type = kIntegerNamesType + g;
    for (int j = 0; j < NameCount(type); ++j) {
      if (!pages.Entry(FormatText(TranslateTextUtf8(u"■V%d-%.2i:%5d(%s)"),
                                  {g, j, ReadIntegerVariable(g, j), Name(type, j)}))) {
        return false;
      }
    }
  }
  pages.Header(u"■文字列変数---");
  for (int j = 0; j < NameCount(kStringNamesType); ++j) {
    if (!pages.Entry(
            FormatText(TranslateTextUtf8(u"●S%.2i:%s(%s)"),
                       {j, FirstBytes(ReadStringVariable(j)), Name(kStringNamesType, j)}))) {
      return false;
    }
  }
  pages.Header(u"■ｼｽﾃﾑ変数-----");
  for (int j = 0; j < NameCount(kSystemValueNamesType); ++j) {
    if (!pages.Entry(
            FormatText(TranslateTextUtf8(u"★Sys%.2i:%5d(%s)"),
                       {j, ReadSystemValue(gVariableStore, j), Name(kSystemValueNamesType, j)}))) {
      return false;
    }
  }
  pages.Header(u"■ｼｽﾃﾑ文字列(読み取り専用)---");
  for (int j = 0; j < NameCount(kSystemStringNamesType); ++j) {
    if (!pages.Entry(FormatText(TranslateTextUtf8(u"※SysS%.2i:%s(%s)"),
                                {j, FirstBytes(ReadSystemString(gVariableStore, j)),
                                 Name(kSystemStringNamesType, j)}))) {
      return false;
    }
  }
  lastEntryX = pages.LastEntryX();
  return pages.EndPage();
}

}  // namespace

void ShowVariableList(bool reset) {
  if (gTestPlay == 0) return;
  if (reset) gVariableListOffset = 0;
  const int pageWidth = std::max(kColumnWidth, ((gScreenWidth / gWindowScale) * gWindowScale + 20) /
                                                   kColumnWidth * kColumnWidth);
  int lastEntryX = 0;
  bool again = false;
  {
    InfoScreenFrame frame;
    if (!ShowVariablePages(frame, pageWidth, lastEntryX)) return;
    if (gVariableListOffset <= lastEntryX - gScreenHeight) {
      gVariableListOffset =
          std::min(lastEntryX + 6 * gTileSize * gWindowScale, pageWidth + gVariableListOffset);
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
