// The picture list of test play (F7).
#include <algorithm>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/coded_text.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "pictures/picture_list.h"
#include "pictures/picture_queries.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/text/text_drawing.h"
#include "presentation/text_codes.h"
#include "shell/info_screen_frame.h"
#include "shell/info_screens.h"
#include "shell/picture_list_rows.h"

int gPictureListPage = 0;

namespace {

// Once a key has been held for more than 12 polls it repeats. show resets the counters, so a held
// key turns a page every 13 polls.
constexpr int kHoldPolls = 12;
constexpr int kBarAlpha = 190;
constexpr int kMiniMapBoxAlpha = 120;

PictureEventLocation Location(int mapId, int mapEventId, int commonEventId, int line) {
  return {mapId, mapEventId, commonEventId, line};
}

// The pictures as the list shows them, in list order; with `underCursor`
// only those under the mouse cursor.
std::vector<PictureListEntry> CollectPictureEntries(bool underCursor) {
  std::vector<PictureListEntry> entries;
  for (Picture& p : gPictureList.pictures) {
    if (underCursor && GetPictureState(p, 8) != 1) continue;
    PictureListEntry e;
    e.number = p.number;
    // A text picture is always a string. Otherwise a shape with a negative shapeKind is a window,
    // and everything else is a file.
    e.kind = p.isText != 0                       ? PictureListKind::kString
             : p.isShape != 0 && p.shapeKind < 0 ? PictureListKind::kWindow
                                                 : PictureListKind::kFile;
    e.freeTransform = p.cornerMode != 0;
    e.anchor = p.anchor;
    e.fileName = p.sourceName;
    if (p.isText != 0) e.text = TextCodesToSource(StripTextCodes(p.textDrawer.sourceText));
    e.x = GetPictureState(p, 0);
    e.y = GetPictureState(p, 1);
    for (std::size_t i = 0; i < 4; ++i) {
      // Each corner takes two consecutive state codes starting at 13, so bottom-left (i = 2) reads
      // 17 and 18.
      const int code = 13 + static_cast<int>(i) * 2;
      e.corners[i] = {GetPictureState(p, code), GetPictureState(p, code + 1)};
    }
    e.width = GetPictureState(p, 2);
    e.height = GetPictureState(p, 3);
    e.opacity = GetPictureState(p, 5);
    e.angle = GetPictureState(p, 6);
    e.zoomX = GetPictureState(p, 11);
    e.zoomY = GetPictureState(p, 12);
    e.remainingFrames = std::max(p.tweenLeft, 0);
    // The delay is taken only when more than one delayed command is queued and the first one is
    // non-empty; otherwise it is 0.
    e.delay =
        p.delayedCommands.size() > 1 && !p.delayedCommands[0].empty() ? p.delayedCommands[0][0] : 0;
    e.shown = Location(p.shownMapId, p.shownMapEventId, p.shownCommonEventId, p.shownLine);
    e.moved = Location(p.movedMapId, p.movedMapEventId, p.movedCommonEventId, p.movedLine);
    e.drawn = {static_cast<int>(p.drawnLeft), static_cast<int>(p.drawnTop),
               static_cast<int>(p.drawnRight), static_cast<int>(p.drawnBottom)};
    entries.push_back(std::move(e));
  }
  return entries;
}

struct ListLayout {
  int rowHeight = 10;
  int perPage = 1;
  int count = 0;
  // With count 10 and perPage 4, page 1 has more (10 > 8) but page 2 does not (10 > 12 fails).
  bool HasMoreAfter(int page) const { return count > (page + 1) * perPage; }
};

void DrawMiniMap(const PictureListEntry& entry, int y) {
  // Screen pixels are divided by s to fit the mini map; 480 / 30 / 1 gives 16, which makes a
  // 480-high screen 30 pixels high.
  const int s = std::max(1, gScreenHeight / 30 / gWindowScale);
  const std::uint32_t frame = MakeColorValue(155, 155, 155);
  const std::uint32_t edge = MakeColorValue(255, 105, 105);
  if (entry.freeTransform) {
    (void)DrawRectangleShape(549, y - 1, 591, y + 31, frame, 0);
    const auto at = [&](int i) {
      const ScreenPoint& p = entry.corners[static_cast<std::size_t>(i)];
      return ScreenPoint{550 + p.x / s, y + p.y / s};
    };
    const ScreenPoint tl = at(0), tr = at(1), bl = at(2), br = at(3);
    const std::uint32_t fill = MakeColorValue(105, 55, 55);
    (void)DrawTriangleShape(tl.x, tl.y, tr.x, tr.y, bl.x, bl.y, fill, 1);
    (void)DrawTriangleShape(br.x, br.y, tr.x, tr.y, bl.x, bl.y, fill, 1);
    (void)DrawLineSegment(tl.x, tl.y, tr.x, tr.y, edge, 1);
    (void)DrawLineSegment(tr.x, tr.y, br.x, br.y, edge, 1);
    (void)DrawLineSegment(br.x, br.y, bl.x, bl.y, edge, 1);
    (void)DrawLineSegment(bl.x, bl.y, tl.x, tl.y, edge, 1);
    return;
  }
  const int x0 = gScreenWidth > 800 ? 630 : 500;
  (void)DrawRectangleShape(x0 - 1, y - 1, x0 + 1 + 30 * gScreenWidth / gScreenHeight, y + 31, frame,
                           0);
  const ScreenRect& r = entry.drawn;
  // min and max put the edges in order, so a picture drawn with swapped edges still gets a box.
  const int left = std::min(r.left, r.right) / s;
  const int right = std::max(r.left, r.right) / s;
  const int top = std::min(r.top, r.bottom) / s;
  const int bottom = std::max(r.top, r.bottom) / s;
  (void)SetBlendModeForDrawing(1, kMiniMapBoxAlpha);
  (void)DrawRectangleShape(x0 + left, y + top, x0 + 1 + right, y + 1 + bottom,
                           MakeColorValue(205, 105, 105), 1);
  (void)SetBlendModeForDrawing(0, 255);
  (void)DrawRectangleShape(x0 + left, y + top, x0 + 1 + right, y + 1 + bottom, edge, 0);
}

void DrawScrollBar(int start, int end, int total) {
  // Taking at least 1 keeps the divisions defined when there are no entries. Widths between 640
  // and 800 draw no bar at all.
  const int m = std::max(1, total);
  const std::uint32_t frame = MakeColorValue(225, 225, 255);
  const std::uint32_t thumb = MakeColorValue(125, 125, 255);
  (void)SetBlendModeForDrawing(1, kBarAlpha);
  if (gScreenWidth <= 640) {
    (void)DrawRectangleShape(620, 5, 636, 475, frame, 0);
    (void)DrawRectangleShape(620, 5 + start * 470 / m, 636, 5 + end * 470 / m, thumb, 1);
  } else if (gScreenWidth >= 800) {
    const int length = gScreenHeight - 10;
    (void)DrawRectangleShape(780, 5, 796, gScreenHeight - 5, frame, 0);
    (void)DrawRectangleShape(780, 5 + start * length / m, 796, 5 + end * length / m, thumb, 1);
  }
  (void)SetBlendModeForDrawing(0, 255);
}

void DrawPage(const InfoScreenFrame& frame, const std::vector<PictureListEntry>& entries,
              const ListLayout& layout, int page) {
  frame.DrawCaptured();
  InfoScreenFrame::DrawShade();
  (void)DrawFormattedText(
      0, 0, InfoHeadingColour(),
      TranslateTextUtf8(u"■ピクチャ詳細一覧 "
                        u"(上下キー・ホイールでページ切り替え / キャンセル･Ctrlで抜ける）"));
  const int h = layout.rowHeight;
  int y = 2 * h;
  int index = page * layout.perPage;
  const int first = index;
  // Stops at the last entry or at the same bottom limit that perPage was computed from, so a page
  // never draws more than perPage entries.
  for (; index < layout.count && y < gScreenHeight - 28; ++index) {
    const PictureListEntry& entry = entries[static_cast<std::size_t>(index)];
    const auto rows = PictureListRows(entry);
    (void)DrawFormattedText(0, y, InfoTextColour(), "%s", {rows[0]});
    DrawMiniMap(entry, y);
    (void)DrawFormattedText(0, y + h, MakeColorValue(220, 220, 220), "%s", {rows[1]});
    (void)DrawFormattedText(0, y + 2 * h, MakeColorValue(220, 220, 220), "%s", {rows[2]});
    const int lineY = y + 3 * h + 4;
    (void)DrawLineSegment(0, lineY, std::min(gScreenWidth - 30, 770), lineY,
                          MakeColorValue(127, 127, 255), 1);
    y += 4 * h;
  }
  (void)DrawFormattedText(0, y, InfoHeadingColour(), TranslateTextUtf8(u"■■■■  %d / %d ■■■■"),
                          {std::min((page + 1) * layout.perPage, layout.count), layout.count});
  // After the loop, index is one past the last entry drawn, which makes it the exclusive end of
  // the thumb.
  DrawScrollBar(first, index, layout.count);
  InfoScreenFrame::ShowPage();
}

}  // namespace

void ShowPictureList() {
  if (gTestPlay == 0) return;
  // The selection is fixed when the list opens.
  const bool underCursor = gInput.shiftHeld != 0 || gInput.mouseMiddle != 0;
  const std::vector<PictureListEntry> entries = CollectPictureEntries(underCursor);

  ListLayout layout;
  // Rows are 9 pixels high only for 16-pixel tiles at scale 1, and 10 otherwise.
  layout.rowHeight = gTileSize == 16 && gWindowScale == 1 ? 9 : 10;
  // At least one entry a page, however low the screen.
  layout.perPage = std::max(1, (gScreenHeight - 28) / (4 * layout.rowHeight));
  layout.count = static_cast<int>(entries.size());
  // With no entries and perPage 1 this is -1; show clamps it to page 0.
  const int lastPage = (layout.count - 1) / layout.perPage;

  InfoScreenFrame frame;
  // The saved page is cut back when fewer pictures are listed now.
  int page = std::min(gPictureListPage, lastPage);
  int forwardHeld = 0;
  int backHeld = 0;
  const auto show = [&](int newPage) {
    // Paging back from page 0 stays on page 0.
    page = std::max(0, newPage);
    forwardHeld = 0;
    backHeld = 0;
    DrawPage(frame, entries, layout, page);
  };
  show(page);
  for (;;) {
    if (!frame.Poll()) return;
    const InputState& in = gInput;
    const bool forward = in.dirPressed == 2 || in.wheel <= -1;
    // Down and the wheel only turn pages forward. Decide or a click on the last page closes the
    // list and resets the saved page.
    if (forward || in.decidePressed != 0 || in.mouseLeftPressed != 0) {
      if (layout.HasMoreAfter(page)) {
        show(page + 1);
      } else if (!forward) {
        gPictureListPage = 0;
        return;
      }
    }
    // A held down key on the last page just stays there, while held decide or click closes the
    // list.
    if (in.decide != 0 || in.mouseLeft != 0 || in.dir4 == 2) {
      if (++forwardHeld > kHoldPolls) {
        if (layout.HasMoreAfter(page)) {
          show(page + 1);
        } else if (in.dir4 != 2) {
          gPictureListPage = 0;
          return;
        }
      }
    } else {
      forwardHeld = 0;
    }
    if (in.dirPressed == 8 || in.wheel >= 1) {
      show(page - 1);
    } else if (in.dir4 == 8) {
      if (++backHeld > kHoldPolls) show(page - 1);
    } else {
      backHeld = 0;
    }
    // Closing this way saves the current page for the next opening. A closed window returns
    // earlier without saving it.
    if (in.ctrlPressed != 0 || in.cancel != 0 || in.mouseRight != 0) {
      gPictureListPage = page;
      return;
    }
    InfoScreenFrame::Wait();
  }
}
